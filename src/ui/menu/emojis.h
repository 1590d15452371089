#pragma once

#include <QStringList>

namespace kelu {

// The icon grids of the dish editor, in order; three keep their U+FE0F selector.
const QStringList& EMOJIS_PLATO();       // 70
const QStringList& EMOJIS_INGREDIENTE(); // 69

} // namespace kelu
