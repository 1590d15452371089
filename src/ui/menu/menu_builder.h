#pragma once

#include "menu_builder_state.h"
#include "ui/frame/overlay.h"

#include <QList>

class QPushButton;

namespace kelu {

class App;
class MenuTicks;

// The printable-menu dialog: currency, title and the dishes to include; its print button hands
// the document back through generar.
class MenuBuilder : public Overlay
{
    Q_OBJECT
public:
    MenuBuilder(Perfil perfil, const Lista<Plato>& platos, double bcv, QWidget* over);

    MenuBuilderState& state() { return m_state; }
    // Every choice shown again from the state.
    void refresh();

signals:
    void generar(const MenuImprimible& doc);

private:
    void imprimir();

    Perfil m_perfil;
    double m_bcv;
    MenuBuilderState m_state;
    QList<QPushButton*> m_monedas;
    MenuTicks* m_ticks = nullptr;
    QPushButton* m_print = nullptr;
};

// The menu screen's "🖨️ Generar menú": opens the dialog over the frame and, when it prints,
// closes it and passes the document to the print service.
void abrirMenuBuilder(App& app);

} // namespace kelu
