/*
 * Computes the day's Z closing from sales, purchases and returns, and tracks the closing's save
 * for the page. compute keeps the records stamped within the business day derived from finDia and
 * adds up the figures. data copies those figures into the record that gets saved. CierreState
 * enters a saving state in cerrar, which guardadoEn resolves, and the button and badge texts are
 * derived from that state.
 */
#include "cierre.h"

#include "model/catalogs.h"
#include "model/clock.h"
#include "model/conteo.h"
#include "model/dia_negocio.h"

#include <QLocale>
#include <array>
#include <type_traits>

namespace kelu {

namespace {
// Records of a day: from its start to the next day's. A missing stamp reads 0 (the epoch).
struct Dia
{
    // The interval is half open: a record stamped exactly at to belongs to the next day.
    double from, to;
    bool has(double ts) const { return ts >= from && ts < to; }
};

Dia diaDe(const QDate& d, int finDia)
{
    // Both ends come from inicioDia, so the day runs from this date's start to the next date's
    // start, wherever finDia puts that boundary.
    return {static_cast<double>(inicioDia(d, finDia)), static_cast<double>(inicioDia(d.addDays(1), finDia))};
}
} // namespace

Cierre Cierre::compute(const Lista<Venta>& ventas, const Lista<Compra>& compras,
                       const Lista<Devolucion>& devoluciones, const QDate& today, int finDia)
{
    Cierre c;
    c.dia = today;
    c.fecha = fechaLarga(today);
    const Dia d = diaDe(today, finDia);
    const auto& pay = PAY();
    // Holds one running total per entry of PAY(), in the same order, with the size taken from that
    // array's type at compile time.
    std::array<double, std::tuple_size_v<std::decay_t<decltype(pay)>>> porMetodo{};
    for (const auto& p : ventas) {
        const Venta& v = *p;
        if (!d.has(v.ts))
            continue;
        ++c.nComandas;
        c.tVentas += v.total;
        c.tSub += v.subtotalOrTotal();
        c.tIva += v.iva;
        c.tServ += v.serv;
        c.tCogs += v.cost;
        // A sale is added to the first method whose key matches; a sale that matches no key still
        // counts in the totals but appears in no method row.
        for (std::size_t i = 0; i < pay.size(); ++i)
            if (v.method == QLatin1String(pay[i].key)) {
                porMetodo[i] += v.total;
                break;
            }
    }
    for (const auto& p : compras) {
        if (!d.has(p->ts))
            continue;
        // Only the two known purchase types are counted; any other type is skipped.
        if (p->tipo == QLatin1String("funcionamiento"))
            c.gFunc += p->monto;
        else if (p->tipo == QLatin1String("ingrediente"))
            c.invIng += p->monto;
    }
    for (const auto& p : devoluciones)
        if (d.has(p->ts))
            c.tDevol += p->perdida();
    // Ingredient purchases are reported but not subtracted: sales of 100, cost of 40, returns of 5
    // and running expenses of 10 give a net of 45.
    c.neta = c.tVentas - c.tCogs - c.tDevol - c.gFunc;
    for (std::size_t i = 0; i < pay.size(); ++i)
        if (porMetodo[i] > 0)
            c.porMetodo.append({QString::fromLatin1(pay[i].key), pay[i].name, QString::fromLatin1(pay[i].icon),
                                QString::fromLatin1(pay[i].color), porMetodo[i]});
    return c;
}

CierreData Cierre::data() const
{
    CierreData d;
    d.fecha = fecha;
    d.nComandas = nComandas;
    d.tVentas = tVentas;
    d.tSub = tSub;
    d.tIva = tIva;
    d.tServ = tServ;
    d.tCogs = tCogs;
    d.tDevol = tDevol;
    d.gFunc = gFunc;
    d.neta = neta;
    d.porMetodo = porMetodo;
    return d;
}

QString fechaLarga(const QDate& d)
{
    // Returns the long date in Spanish, entirely lowercase.
    return QLocale(QLocale::Spanish).toString(d, QLocale::LongFormat).toLower();
}

QString capitalizar(const QString& text)
{
    QString out = text;
    // Empty text is returned unchanged.
    if (!out.isEmpty())
        out[0] = out[0].toUpper();
    return out;
}

QString horaCierre(const QTime& t)
{
    return t.toString(QStringLiteral("HH:mm"));
}

void CierreState::cerrar(const QTime& now)
{
    m_zHora = horaCierre(now);
    m_zModal = true;
    // Opens the modal and marks the save as in progress; the outcome arrives later through
    // guardadoEn.
    m_guardado = Guardado::Guardando;
}

void CierreState::guardadoEn(bool ok)
{
    // A result that arrives with no save in progress is ignored, so a late or repeated answer
    // cannot change the state.
    if (m_guardado != Guardado::Guardando)
        return;
    // Success clears the saving state; failure leaves Rechazado, which turns the button into the
    // retry text.
    m_guardado = ok ? std::nullopt : std::optional(Guardado::Rechazado);
}

QString CierreState::botonTexto() const
{
    // A pending or failed save takes precedence over the closed and open texts.
    if (m_guardado)
        return m_guardado == Guardado::Guardando ? GUARDANDO_TEXT : REINTENTAR_TEXT;
    return cerrado() ? QStringLiteral("Regenerar cierre Z") : QStringLiteral("Cerrar día y generar Z");
}

QString CierreState::badgeTexto(int nComandas) const
{
    // Closed once the closing is on disk.
    if (m_guardado == Guardado::Guardando)
        return GUARDANDO_TEXT;
    // After a failed save the badge falls back to the comanda count, even though the closing hour
    // is set.
    return cerrado() && !m_guardado ? QStringLiteral("✓ Día cerrado · ") + *m_zHora
                                    : conteo(nComandas, QStringLiteral("comanda"), QStringLiteral("comandas"));
}

} // namespace kelu
