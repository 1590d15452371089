#pragma once

#include "cierre_mesa.h"
#include "model/records/lista.h"
#include "model/records/mesa.h"

#include <QPointer>
#include <QWidget>
#include <functional>

namespace kelu {

class AppData;
class MesaGrid;
class PrintService;

// The table map: one card per table with its state and open account; from a card, a new order
// for the table or its check-out dialog.
class Mesas : public QWidget
{
    Q_OBJECT
public:
    using TomarComanda = std::function<void(const Ptr<Mesa>&)>;
    // overlayHost is the widget the check-out dialog is drawn over.
    Mesas(AppData& data, PrintService& print, TomarComanda tomar, bool narrow, QWidget* overlayHost,
          QWidget* parent = nullptr);

    MesaGrid* grid() const { return m_grid; }
    CierreMesa* cierre() const { return m_cierre.data(); }
    // Opens the check-out of the table (one dialog at a time).
    void abrirCierre(std::int64_t mesaId);

public slots:
    // Another terminal changed these keys: the cards follow.
    void datosCambiados(const QStringList& claves);

private:
    AppData& m_data;
    PrintService& m_print;
    bool m_narrow;
    QWidget* m_overlayHost;
    MesaGrid* m_grid;
    QPointer<CierreMesa> m_cierre;
};

} // namespace kelu
