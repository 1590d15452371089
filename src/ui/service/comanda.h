#pragma once

#include "comanda_state.h"
#include "pick_grid.h"

#include <QPointer>
#include <QWidget>

class QVBoxLayout;

namespace kelu {

class AppData;
class PrintService;
class PickGrid;

// The order screen: origin, dishes, the order, and either the table account or the charge.
class Comanda : public QWidget
{
    Q_OBJECT
public:
    // toastHost is the widget the notice after adding to a table is drawn over; the notice goes
    // away by itself, or with this screen.
    Comanda(AppData& data, PrintService& print, const Ptr<Mesa>& mesa, bool narrow, QWidget* toastHost,
            QWidget* parent = nullptr);

    ComandaState& state() { return m_state; }
    PickGrid* grid() const { return m_grid.data(); }
    void agregarAMesa();
    // Charges the order, or stores again a charge the store refused.
    void cobrar();
    // Puts the cards side by side or one over the other, keeping the order being taken.
    void setNarrow(bool narrow);

public slots:
    void rebuild();
    // Another terminal changed these keys: the dishes, their availability, the tables and the
    // figures follow; the order being taken stays as it is.
    void datosCambiados(const QStringList& claves);

private:
    void rebuildLater();
    QWidget* orderView();
    QWidget* orderCard();
    QWidget* doneView();
    void showToast(const AvisoMesa& aviso);
    void guardado(bool ok);

    AppData& m_data;
    PrintService& m_print;
    bool m_narrow;
    QWidget* m_toastHost;
    ComandaState m_state;
    QVBoxLayout* m_box;
    QPointer<PickGrid> m_grid;
};

} // namespace kelu
