/*
 * Groups sales and returns into day or month periods and derives the figures for one chosen
 * period. The mode decides the period key, so after setModo the periods stay keyed the old way
 * until build runs again. build holds the lists whose records the periods point at, sorts the
 * periods newest first and keeps the largest finite total for bar widths. actual picks the chosen
 * period by key, and every figure (percentages, payment methods, recent sales, printable data) is
 * read from it.
 */
#include "balance_state.h"

#include "model/catalogs.h"
#include "model/dia_negocio.h"
#include "ui/reports/finance.h"

#include <QHash>
#include <QLocale>
#include <algorithm>
#include <cmath>

namespace kelu {

namespace {

QString capitalized(QString s)
{
    // Guards the empty string, whose first character does not exist.
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    return s;
}

QString withoutDot(QString s)
{
    // Strips every trailing dot, so a short locale name ending in "." loses it; a name without
    // dots comes back unchanged.
    while (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    return s;
}

} // namespace

QString diaLabel(const QDate& d, const QDateTime& now, int finDia)
{
    const std::int64_t ms = now.toMSecsSinceEpoch();
    // Both checks use the business day: "Hoy" is now's, "Ayer" the one DIA_MS earlier; any other
    // day gets the weekday, day and month form.
    if (d == diaNegocio(ms, finDia))
        return QStringLiteral("Hoy");
    if (d == diaNegocio(ms - DIA_MS, finDia))
        return QStringLiteral("Ayer");
    const QLocale es(QLocale::Spanish);
    return capitalized(withoutDot(es.dayName(d.dayOfWeek(), QLocale::ShortFormat))) + QStringLiteral(", ") +
           QString::number(d.day()) + QLatin1Char(' ') + withoutDot(es.monthName(d.month(), QLocale::ShortFormat));
}

QString mesLabel(const QDate& d)
{
    const QLocale es(QLocale::Spanish);
    return capitalized(es.monthName(d.month(), QLocale::LongFormat)) + QStringLiteral(" de ") +
           QString::number(d.year());
}

QString itemsText(const Venta& v)
{
    QStringList parts;
    for (const auto& l : v.items)
        parts.append(QString::number(l.qty) + QStringLiteral("× ") + l.name);
    return parts.join(QStringLiteral(", "));
}

void BalanceState::setModo(Modo m)
{
    if (m == m_modo)
        return;
    m_modo = m;
    m_elegido.reset();
}

void BalanceState::build(const Lista<Venta>& ventas, const Lista<Devolucion>& devoluciones,
                         const QDateTime& now, int finDia)
{
    m_now = now;
    m_finDia = finDia;
    m_periodos.clear();
    // The periods point at these records: hold them for as long as the periods live.
    m_ventas = ventas;
    m_devoluciones = devoluciones;
    const bool dia = m_modo == Modo::Dia;
    const double nowMs = static_cast<double>(now.toMSecsSinceEpoch());
    QHash<int, int> index;
    DiasNegocio days(finDia);
    auto periodFor = [&](double ts) -> Periodo& {
        const QDate d = days.of(ts);
        // Numeric order matches date order: 3 Feb 2025 gives 20250203 by day and 202502 by month,
        // so sorting keys descending puts the newest first.
        const int key = dia ? d.year() * 10000 + d.month() * 100 + d.day() : d.year() * 100 + d.month();
        auto it = index.constFind(key);
        // The reference points into m_periodos and is used before the next call, since a later
        // append may move the list.
        if (it != index.constEnd())
            return m_periodos[*it];
        index.insert(key, static_cast<int>(m_periodos.size()));
        Periodo p;
        p.key = key;
        // In month mode this is whichever day of the month came first; mesLabel reads only its
        // month and year.
        p.date = d;
        m_periodos.append(p);
        return m_periodos.last();
    };
    for (const auto& v : ventas) {
        Periodo& p = periodFor(v->hasTs ? v->ts : nowMs);
        p.total += v->total;
        p.costo += v->cost;
        ++p.count;
        p.ventas.append(v.get());
    }
    for (const auto& d : devoluciones) {
        Periodo& p = periodFor(d->hasTs ? d->ts : nowMs);
        // Returns only add to devol, leaving count and ventas alone, so a period may hold returns
        // and no sales.
        p.devol += d->perdida();
    }
    std::sort(m_periodos.begin(), m_periodos.end(), [](const Periodo& a, const Periodo& b) { return a.key > b.key; });
    // Starts at 1 so barPct never divides by zero; with totals 250 and 100 the bars come out 100
    // and 40.
    m_maxTotal = 1;
    for (const auto& p : m_periodos)
        if (std::isfinite(p.total))
            m_maxTotal = std::max(m_maxTotal, p.total);
}

const Periodo& BalanceState::actual() const
{
    // A chosen key missing after a rebuild falls through to the newest period.
    if (m_elegido)
        for (const auto& p : m_periodos)
            if (p.key == *m_elegido)
                return p;
    if (!m_periodos.isEmpty())
        return m_periodos.first();
    return m_vacio;
}

QString BalanceState::label(const Periodo& p) const
{
    if (!p.date.isValid())
        return QStringLiteral("—");
    return m_modo == Modo::Dia ? diaLabel(p.date, m_now, m_finDia) : mesLabel(p.date);
}

QString BalanceState::actualLabel() const
{
    return label(actual());
}

QString BalanceState::keyText(const Periodo& p) const
{
    if (m_modo == Modo::Dia)
        return QStringLiteral("%1-%2-%3")
            .arg(p.key / 10000, 4, 10, QLatin1Char('0'))
            .arg(p.key / 100 % 100, 2, 10, QLatin1Char('0'))
            .arg(p.key % 100, 2, 10, QLatin1Char('0'));
    // 202502 splits into 2025 and 02, padded to four and two digits.
    return QStringLiteral("%1-%2").arg(p.key / 100, 4, 10, QLatin1Char('0')).arg(p.key % 100, 2, 10, QLatin1Char('0'));
}

int BalanceState::barPct(const Periodo& p) const
{
    if (!std::isfinite(p.total))
        return 0;
    // Negative totals clamp to 0 and a total above the maximum cannot pass 100.
    return static_cast<int>(std::clamp<long long>(pctRound(p.total / m_maxTotal * 100), 0, 100));
}

int BalanceState::costoPct() const
{
    const Periodo& p = actual();
    // A period with no sales gives 0 instead of dividing by zero.
    return p.total != 0 ? static_cast<int>(pctRound(p.costo / p.total * 100)) : 0;
}

int BalanceState::margenPct() const
{
    const Periodo& p = actual();
    return p.total != 0 ? static_cast<int>(pctRound(p.ganancia() / p.total * 100)) : 0;
}

QList<MetodoBalance> BalanceState::porMetodo() const
{
    const Periodo& p = actual();
    QList<MetodoBalance> out;
    for (const auto& m : PAY()) {
        double monto = 0;
        for (const Venta* v : p.ventas)
            if (v->method == QLatin1String(m.key))
                monto += v->total;
        // !(monto > 0) also drops a NaN sum; a method with 30 of a 120 total gets 25.
        if (!(monto > 0))
            continue;
        MetodoBalance mb;
        mb.key = QString::fromLatin1(m.key);
        mb.name = m.name;
        mb.monto = monto;
        mb.pct = p.total != 0 ? static_cast<int>(pctRound(monto / p.total * 100)) : 0;
        out.append(mb);
    }
    return out;
}

QList<const Venta*> BalanceState::recientes() const
{
    QList<const Venta*> all = actual().ventas;
    const double nowMs = static_cast<double>(m_now.toMSecsSinceEpoch());
    auto tsOf = [nowMs](const Venta* v) { return v->hasTs ? v->ts : nowMs; };
    // Stable, so equal times keep list order; sales without a time count as now and sort first.
    std::stable_sort(all.begin(), all.end(), [&](const Venta* a, const Venta* b) { return tsOf(a) > tsOf(b); });
    if (all.size() > 6)
        all.resize(6);
    return all;
}

BalanceData BalanceState::imprimible() const
{
    const Periodo& p = actual();
    BalanceData d;
    d.periodo = actualLabel();
    d.total = p.total;
    d.costo = p.costo;
    d.devol = p.devol;
    d.ganancia = p.ganancia();
    d.count = p.count;
    // Reuses porMetodo so the printout lists the same methods and amounts as the screen.
    for (const auto& m : porMetodo())
        d.porMetodo.append(MontoMetodo{m.name, m.monto});
    return d;
}

} // namespace kelu
