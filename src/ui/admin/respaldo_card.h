#pragma once

class QWidget;

namespace kelu {

class App;

// The backup card of the administrator's "Copia de seguridad" section: export, import and the
// automatic copies with restore.
QWidget* makeRespaldoCard(App& app, QWidget* parent);

} // namespace kelu
