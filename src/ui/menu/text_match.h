#pragma once

#include <QString>

namespace kelu {

// The ingredient search: the lower-cased name contains the trimmed, lower-cased text; a blank
// text matches everything. Accents are not folded ("azucar" does not find "Azúcar").
bool matchesSearch(const QString& name, const QString& query);

// Lower-case, canonical decomposition, combining marks removed, runs of anything but a-z and 0-9
// as one "_", no "_" at the ends: "Ají dulce" -> "aji_dulce".
QString slug(const QString& name);

} // namespace kelu
