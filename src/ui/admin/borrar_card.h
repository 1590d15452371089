#pragma once

#include "ui/frame/widgets.h"

namespace kelu {

class App;

// The data reset: a copy of everything is written first; then the six lists are deleted in one
// write and the interface starts again from the store, the old lists never written back.
// Returns false, deleting nothing, when the copy could not be written.
bool borrarDatos(App& app);

// "Datos del negocio": the reset, behind an inline confirmation.
class BorrarCard : public Card
{
    Q_OBJECT
public:
    explicit BorrarCard(App& app, QWidget* parent = nullptr);

    bool confirmando() const { return m_borrar; }

private:
    void refresh();
    App& m_app;
    bool m_borrar = false; // the confirmation is open
    QPushButton* m_open;
    QWidget* m_confirm;
    QLabel* m_failed;
};

} // namespace kelu
