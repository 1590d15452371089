#pragma once

#include "model/records/compra.h"
#include "model/records/devolucion.h"
#include "model/records/lista.h"
#include "model/records/venta.h"
#include "print/documento.h"
#include "ui/frame/guardado.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>
#include <optional>

namespace kelu {

// The day's closing ("Z"): the figures of one business day (the calendar day when it ends at
// midnight), read from the lists as they are.
struct Cierre
{
    QDate dia;
    QString fecha; // "lunes, 15 de enero de 2024"
    double tVentas = 0, tSub = 0, tIva = 0, tServ = 0, tCogs = 0, tDevol = 0, gFunc = 0, invIng = 0, neta = 0;
    QList<CierreMetodo> porMetodo; // catalogue order, only methods above 0
    int nComandas = 0;

    static Cierre compute(const Lista<Venta>& ventas, const Lista<Compra>& compras,
                          const Lista<Devolucion>& devoluciones, const QDate& today, int finDia = 0);
    // The record the printed closing takes.
    CierreData data() const;
    bool netaNegativa() const { return neta < 0; }
};

// The long Spanish date, in lower case, as the Spanish locale writes it.
QString fechaLarga(const QDate& d);
// The first letter in capitals ("Lunes, 15 de enero de 2024"), as the screen shows it.
QString capitalizar(const QString& text);
// "21:05".
QString horaCierre(const QTime& t);

// The closing on the administrator screen: open until the day is closed on this visit.
class CierreState
{
public:
    const std::optional<QString>& zHora() const { return m_zHora; }
    bool cerrado() const { return m_zHora.has_value(); }
    bool zModal() const { return m_zModal; }

    // "Cerrar día y generar Z" and "Regenerar cierre Z": the time of now, and the summary opens;
    // the closing is being saved.
    void cerrar(const QTime& now);
    // Where the save of this closing stands: none once it is on disk.
    const std::optional<Guardado>& guardado() const { return m_guardado; }
    // The store's answer for the closing (ignored when none was asked for).
    void guardadoEn(bool ok);
    // The refused closing is stored again, unchanged.
    void reintentando() { m_guardado = Guardado::Guardando; }
    void cerrarModal() { m_zModal = false; }
    QString botonTexto() const;
    QString badgeTexto(int nComandas) const;

private:
    std::optional<QString> m_zHora;
    bool m_zModal = false;
    std::optional<Guardado> m_guardado;
};

} // namespace kelu
