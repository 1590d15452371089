/*
 * Builds receipts as Documento values. Each public builder starts from wrap, which fills the
 * shared header (logo, business name, RIF/address/phone lines, title and footer). It then appends
 * DocLine elements to cuerpo with row, text and rule. Documento::text flattens the result to one
 * string per element for tests. Money goes through usd and rf, and times through fechaHora.
 */
#include "print/documento.h"

#include "model/catalogs.h"
#include "model/clock.h"
#include "model/money.h"

#include <QDateTime>
#include <cmath>

namespace kelu {

namespace {

// Dashed unless asked otherwise; the solid rule only sits above a total.
DocLine rule(bool solid = false)
{
    DocLine d;
    d.kind = solid ? DocLine::Kind::SolidRule : DocLine::Kind::DashedRule;
    return d;
}

DocLine text(const QString& t, bool bold = false, DocLine::Kind kind = DocLine::Kind::Text)
{
    DocLine d;
    d.kind = kind;
    d.left = t;
    d.bold = bold;
    return d;
}

QString usd(double v)
{
    return QStringLiteral("$") + rf(v);
}

QString qtyText(double q)
{
    return shortestText(q);
}

// The frame every receipt shares.
Documento wrap(const Perfil& perfil, const QString& fallback, const QString& titulo)
{
    Documento doc;
    doc.logo = perfil.logo;
    // The business name falls back to the caller's fallback, then to "KELU", so the header never
    // has an empty name.
    doc.nombre = !perfil.nombre.isEmpty() ? perfil.nombre : !fallback.isEmpty() ? fallback : QStringLiteral("KELU");
    if (!perfil.rif.isEmpty())
        doc.datos << QStringLiteral("RIF: ") + perfil.rif;
    if (!perfil.dir.isEmpty())
        doc.datos << perfil.dir;
    if (!perfil.tel.isEmpty())
        doc.datos << perfil.tel;
    doc.titulo = titulo;
    doc.footer = QStringLiteral("Hecho con KELU");
    return doc;
}

// Works for any element with name and monto (MontoMetodo, CierreMetodo); an empty list adds
// nothing, not even the rule or heading.
template <class Metodo> void porMetodo(Documento& doc, const QList<Metodo>& list)
{
    if (list.isEmpty())
        return;
    doc.cuerpo << rule() << text(QStringLiteral("Por método de pago"), true);
    for (const auto& m : list)
        doc.cuerpo << row(m.name, usd(m.monto));
}

} // namespace

DocLine row(const QString& l, const QString& r, bool bold, bool big)
{
    DocLine d;
    d.kind = DocLine::Kind::Row;
    d.left = l;
    d.right = r;
    d.bold = bold;
    d.big = big;
    return d;
}

QString fechaHora(double ts)
{
    // Flooring drops fractions of a millisecond; day and month are not padded, so 3 February shows
    // as "3/2/2025".
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(ts)));
    const QDate d = t.date();
    return QStringLiteral("%1/%2/%3 · %4").arg(d.day()).arg(d.month()).arg(d.year()).arg(t.toString(QStringLiteral("HH:mm")));
}

QStringList Documento::text() const
{
    QStringList out;
    if (!logo.isEmpty())
        out << QStringLiteral("[logo]");
    // Each datos entry is its own line, and the title is added even when empty, so the line count
    // does not depend on the profile.
    out << nombre << datos << titulo;
    for (const auto& l : cuerpo) {
        switch (l.kind) {
        case DocLine::Kind::Text:
        case DocLine::Kind::Centered:
            out << l.left;
            break;
        case DocLine::Kind::Row:
            out << l.left + QStringLiteral(" | ") + l.right;
            break;
        case DocLine::Kind::DashedRule:
            out << QStringLiteral("-----");
            break;
        case DocLine::Kind::SolidRule:
            out << QStringLiteral("=====");
            break;
        case DocLine::Kind::Box:
            out << QStringLiteral("[ ") + l.left + QStringLiteral(" ]");
            break;
        case DocLine::Kind::Labeled:
            out << l.left + l.right;
            break;
        }
    }
    // The closing rule and footer are always the last two lines.
    out << QStringLiteral("-----") << footer;
    return out;
}

Documento reciboVenta(const ReciboVentaData& d, const Perfil& perfil, double bcv)
{
    Documento doc = wrap(perfil, {}, d.pagado ? QStringLiteral("Recibo de consumo") : QStringLiteral("Cuenta"));
    doc.footer = d.pagado ? QStringLiteral("¡Gracias por su compra!") : QStringLiteral("Esta es su cuenta · ¡Gracias!");
    auto& b = doc.cuerpo;
    // A receipt with no stored time is stamped with the current time.
    b << rule() << text(fechaHora(d.ts.value_or(static_cast<double>(Clock::nowMs())))) << text(d.origen, true)
      << rule();
    for (const auto& it : d.items)
        b << row(qtyText(it.qty) + QStringLiteral("x ") + it.name, rf(it.price * it.qty));
    b << rule();
    b << row(QStringLiteral("Subtotal"), usd(d.subtotal));
    // IVA, service, packaging and tip each print only when above zero.
    if (d.iva > 0)
        b << row(QStringLiteral("IVA (") + rf(d.ivaPct) + QStringLiteral("%)"), usd(d.iva));
    if (d.serv > 0)
        b << row(QStringLiteral("Servicio (") + rf(d.servPct) + QStringLiteral("%)"), usd(d.serv));
    if (d.empaque > 0)
        b << row(QStringLiteral("Empaque"), usd(d.empaque));
    if (d.propina > 0)
        b << row(QStringLiteral("Propina"), usd(d.propina));
    b << rule(true) << row(QStringLiteral("TOTAL"), usd(d.total), true, true);
    // A rate of zero or below counts as 1, so a total of 10 then prints "Bs " with rf(10).
    const double rate = bcv > 0 ? bcv : 1;
    b << row(QStringLiteral("En bolívares"), QStringLiteral("Bs ") + rf(d.total * rate));
    // Splitting shows only for two or more people: a total of 30 among 3 shows usd(10) followed by
    // " c/u".
    if (d.personas > 1)
        b << row(QStringLiteral("Dividir entre ") + QString::number(d.personas),
                 usd(d.total / d.personas) + QStringLiteral(" c/u"));
    if (d.pagado) {
        // The method key is looked up in the catalogue; an unknown key prints as stored, an empty
        // one as "—".
        const auto* pm = payMethod(d.method);
        const QString name = pm ? pm->name : (d.method.isEmpty() ? QStringLiteral("—") : d.method);
        DocLine pay = row(QStringLiteral("Forma de pago: "), name);
        // row fills label and value; the kind then becomes Labeled so the printer puts the value
        // in bold right after the label.
        pay.kind = DocLine::Kind::Labeled;
        b << pay;
    } else {
        DocLine box;
        box.kind = DocLine::Kind::Box;
        box.left = QStringLiteral("— PENDIENTE DE PAGO —");
        box.bold = true;
        b << box;
    }
    return doc;
}

Documento comandaCocina(const ComandaData& d)
{
    // An empty Perfil gives no logo or data lines, and the fallback supplies the name.
    Documento doc = wrap(Perfil{}, QStringLiteral("COMANDA"), QStringLiteral("Para cocina"));
    doc.nombre = QStringLiteral("COMANDA");
    // The footer holds the ticket's time in place of a thank-you line.
    doc.footer = fechaHora(d.ts.value_or(static_cast<double>(Clock::nowMs())));
    DocLine origen;
    origen.kind = DocLine::Kind::Box;
    origen.left = d.origen;
    origen.bold = true;
    origen.big = true;
    doc.cuerpo << origen;
    for (const auto& it : d.items) {
        DocLine l = text(qtyText(it.qty) + QStringLiteral("x ") + it.name, true);
        l.huge = true;
        doc.cuerpo << l << rule();
    }
    return doc;
}

Documento reciboCierre(const CierreData& d, const Perfil& perfil)
{
    Perfil p = perfil;
    // The saved header replaces the four text fields only; the logo stays the one from the given
    // profile.
    if (d.cabecera) {
        p.nombre = d.cabecera->nombre;
        p.rif = d.cabecera->rif;
        p.dir = d.cabecera->dir;
        p.tel = d.cabecera->tel;
    }
    Documento doc = wrap(p, {}, QStringLiteral("Cierre del día (Z)"));
    auto& b = doc.cuerpo;
    b << rule() << text(d.fecha) << text(QStringLiteral("Comandas del día: ") + QString::number(d.nComandas)) << rule();
    b << row(QStringLiteral("Total ventas"), usd(d.tVentas), true);
    b << row(QStringLiteral("Subtotal"), usd(d.tSub)) << row(QStringLiteral("IVA cobrado"), usd(d.tIva))
      << row(QStringLiteral("Servicio cobrado"), usd(d.tServ));
    b << rule() << row(QStringLiteral("- Costo ingredientes"), usd(d.tCogs));
    // Returns appear only when there were any.
    if (d.tDevol > 0)
        b << row(QStringLiteral("- Devoluciones"), usd(d.tDevol));
    b << row(QStringLiteral("- Gastos de func."), usd(d.gFunc));
    b << rule(true) << row(QStringLiteral("Ganancia neta"), usd(d.neta), true, true);
    porMetodo(doc, d.porMetodo);
    return doc;
}

Documento reciboBalance(const BalanceData& d, const Perfil& perfil)
{
    Documento doc = wrap(perfil, {}, QStringLiteral("Balance"));
    auto& b = doc.cuerpo;
    b << rule() << text(d.periodo, true) << text(QStringLiteral("Comandas: ") + QString::number(d.count)) << rule();
    b << row(QStringLiteral("Ventas"), usd(d.total), true) << row(QStringLiteral("Costo ingredientes"), usd(d.costo));
    if (d.devol > 0)
        b << row(QStringLiteral("Devoluciones"), usd(d.devol));
    b << rule(true) << row(QStringLiteral("Ganancia"), usd(d.ganancia), true, true);
    porMetodo(doc, d.porMetodo);
    return doc;
}

} // namespace kelu
