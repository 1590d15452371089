/*
 * Computes every number and text of the reports screen from the sales, purchases and dishes lists.
 * compute builds the month buckets with mesBuckets and fourteen business-day slots, then makes one
 * pass over the sales (month totals, the current month's payment methods and top dishes, daily
 * totals) and one over the purchases (operating costs and ingredient buys per month). The
 * ReporteFiguras accessors then derive margins, the positive streak and the reserve from the
 * filled buckets. The free functions turn figures into tile, axis, hover and CSV texts, and the
 * Escala builders give each chart its range and grid lines. All boundaries come from diaNegocio
 * and inicioDia, so months and days start where a business day starts.
 */
#include "reportes_figuras.h"

#include "model/catalogs.h"
#include "model/clock.h"
#include "model/dia_negocio.h"
#include "model/money.h"
#include "ui/reports/finance.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace kelu {

namespace {

// Halves toward +infinity, with no "-0".
double halfUp(double x)
{
    // Examples: -2.5 has floor -3 and a remainder of 0.5, so it gives -2; 2.4 gives 2. Adding 0.0
    // turns a -0 result, as from -0.0, into +0.
    const double f = std::floor(x);
    return (x - f >= 0.5 ? f + 1 : f) + 0.0;
}

// A sum that overflowed (or a stored figure beyond reason) draws as nothing rather than as a wall.
double drawable(double v)
{
    // NaN and both infinities become 0; every finite value passes unchanged.
    return std::isfinite(v) ? v : 0;
}

// Index of the bucket holding ts, or -1: one binary search over the months' starts.
int bucketOf(const QList<MesBucket>& meses, double ts)
{
    // The negated comparisons also reject a NaN ts, because any comparison with NaN is false. The
    // accepted range is half-open, from the first month's t0 up to but excluding the last month's
    // t1.
    if (meses.isEmpty() || !(ts >= static_cast<double>(meses.first().t0)) ||
        !(ts < static_cast<double>(meses.last().t1)))
        return -1;
    // upper_bound finds the first month starting after ts, and the one before it holds ts.
    // Example: starts 100, 200, 300 and ts 250 give the month at index 2, minus 1, so index 1.
    // This relies on each t1 equalling the next t0, which mesBuckets provides.
    const auto it = std::upper_bound(meses.begin(), meses.end(), ts,
                                     [](double t, const MesBucket& m) { return t < static_cast<double>(m.t0); });
    return static_cast<int>(it - meses.begin()) - 1;
}

} // namespace

QString MESES3(int month)
{
    static const std::array<const char*, 12> names{"Ene", "Feb", "Mar", "Abr", "May", "Jun",
                                                   "Jul", "Ago", "Sep", "Oct", "Nov", "Dic"};
    // Out-of-range months give an empty label rather than failing.
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[static_cast<std::size_t>(month - 1)]);
}

QList<MesBucket> mesBuckets(int range, const QDateTime& now, int finDia)
{
    // The current month is the month of now's business date, not of its calendar date.
    const QDate today = diaNegocio(now.toMSecsSinceEpoch(), finDia);
    const QDate first(today.year(), today.month(), 1);
    QList<MesBucket> out;
    out.reserve(range);
    // Counts i down to 0 so the list runs oldest first. Example: range 6 with a business date in
    // March gives Oct, Nov, Dec, Jan, Feb, Mar. Each t1 is computed from the same date as the next
    // month's t0, so the buckets leave no gap.
    for (int i = range - 1; i >= 0; --i) {
        const QDate d = first.addMonths(-i);
        MesBucket m;
        m.label = MESES3(d.month());
        m.t0 = inicioDia(d, finDia);
        m.t1 = inicioDia(d.addMonths(1), finDia);
        out.append(m);
    }
    return out;
}

std::optional<Cambio> cambio(double actual, double anterior)
{
    // There is no badge when the previous value is 0 or either value is not finite, which also
    // rules out a division by zero.
    if (anterior == 0 || !std::isfinite(anterior) || !std::isfinite(actual))
        return std::nullopt;
    // Dividing by the absolute previous value keeps the sign equal to the direction of change.
    // Example: from -20 to 10 gives +150; from -20 to -50 gives -150.
    const double pct = (actual - anterior) / std::fabs(anterior) * 100;
    const QString n = pctText(pct);
    Cambio c;
    // The '+' is chosen from the rounded percentage, while sube compares the raw values on the
    // next line.
    c.text = (halfUp(pct) >= 0 ? QStringLiteral("+") + n : n) + QLatin1Char('%');
    c.sube = actual >= anterior;
    return c;
}

double ReporteFiguras::margenPct() const
{
    // All three percentages give 0 when the current month has no sales, instead of dividing by
    // zero.
    return actual().ventas != 0 ? actual().neta() / actual().ventas * 100 : 0;
}

double ReporteFiguras::foodPct() const
{
    return actual().ventas != 0 ? actual().foodCost / actual().ventas * 100 : 0;
}

double ReporteFiguras::gastosPct() const
{
    return actual().ventas != 0 ? actual().gastosFunc / actual().ventas * 100 : 0;
}

int ReporteFiguras::mesesPositivos() const
{
    int n = 0;
    // Walks back from the current month and stops at the first month whose net is not above 0. A
    // current month at or below 0 gives 0.
    for (auto it = meses.crbegin(); it != meses.crend() && it->neta() > 0; ++it)
        ++n;
    return n;
}

double ReporteFiguras::reserva() const
{
    // Months before the business began are in the average as zeros.
    double salio = 0;
    for (const auto& m : meses)
        salio += m.salio();
    // The divisor is every bucket, 6 or 12. Example: range 6 with 1200 out in total gives an
    // average of 200, and 3 × 200 = 600.
    return halfUp(salio / static_cast<double>(meses.size()) * 3);
}

double ReporteFiguras::ventasPeriodo() const
{
    double s = 0;
    for (const auto& m : meses)
        s += m.ventas;
    return s;
}

double ReporteFiguras::costoPeriodo() const
{
    double s = 0;
    for (const auto& m : meses)
        s += m.foodCost;
    return s;
}

ReporteFiguras ReporteFiguras::compute(const Lista<Venta>& ventas, const Lista<Compra>& compras,
                                       const Lista<Plato>& platos, int range, const QDateTime& now,
                                       int finDia)
{
    ReporteFiguras f;
    // Any range other than 12 is treated as 6, so meses always holds at least two buckets for
    // actual() and anterior().
    f.range = range == 12 ? 12 : 6;
    f.meses = mesBuckets(f.range, now, finDia);
    const int cur = static_cast<int>(f.meses.size()) - 1;

    // Business days: a day the clocks change on is longer or shorter than DIA_MS.
    const QDate today = diaNegocio(now.toMSecsSinceEpoch(), finDia);
    // j runs from 13 down to 0, giving fourteen days, oldest first and ending today. Each start
    // comes from inicioDia rather than from adding a fixed length.
    for (int j = 13; j >= 0; --j) {
        DiaVenta d;
        d.date = today.addDays(-j);
        d.t0 = inicioDia(d.date, finDia);
        f.dias.append(d);
    }
    // The end of today's business day closes the daily window.
    const std::int64_t diasEnd = inicioDia(today.addDays(1), finDia);

    QHash<QString, double> precio;
    for (const auto& p : platos)
        precio.insert(p->name, p->price); // a later dish of the same name wins
    // One slot per PAY() entry, in PAY()'s order.
    std::array<double, 5> porMetodo{};
    QHash<QString, int> topIndex;
    QList<TopPlato> top;

    for (const auto& v : ventas) {
        const int b = bucketOf(f.meses, v->ts);
        if (b >= 0) {
            MesBucket& m = f.meses[b];
            m.ventas += v->total;
            m.foodCost += v->cost;
            ++m.nVentas;
            // Payment methods and top dishes are counted only for the current month. The month
            // totals above cover every bucket.
            if (b == cur) {
                // A sale whose method matches no key adds to no method, so the method shares can
                // sum to less than 100.
                for (std::size_t k = 0; k < PAY().size(); ++k)
                    if (v->method == QLatin1String(PAY()[k].key))
                        porMetodo[k] += v->total;
                for (const auto& l : v->items) {
                    auto it = topIndex.constFind(l.name);
                    int i;
                    // The first sighting of a name appends it, so top keeps the first-seen order.
                    // The stable sort below keeps that order for ties.
                    if (it == topIndex.constEnd()) {
                        i = static_cast<int>(top.size());
                        topIndex.insert(l.name, i);
                        top.append(TopPlato{l.name, 0, 0});
                    } else {
                        i = *it;
                    }
                    // A dish's value is its quantity times the current price of that name, not the
                    // amount the sale recorded. A name with no dish priced gives 0.
                    top[i].valor += precio.value(l.name, 0) * static_cast<double>(l.qty);
                    top[i].unidades += l.qty;
                }
            }
        }
        // This is the same upper_bound lookup as bucketOf. it - 1 is valid because ts is at least
        // the first day's t0.
        if (v->ts >= static_cast<double>(f.dias.first().t0) && v->ts < static_cast<double>(diasEnd)) {
            const auto later = [](double t, const DiaVenta& d) { return t < static_cast<double>(d.t0); };
            const auto it = std::upper_bound(f.dias.begin(), f.dias.end(), v->ts, later);
            (it - 1)->total += v->total;
        }
    }
    for (const auto& c : compras) {
        const int b = bucketOf(f.meses, c->ts);
        if (b < 0)
            continue;
        // A purchase of any other tipo is left out of every figure.
        if (c->tipo == QLatin1String("funcionamiento"))
            f.meses[b].gastosFunc += c->monto;
        else if (c->tipo == QLatin1String("ingrediente"))
            f.meses[b].comprasIng += c->monto;
    }

    const double ventasMes = f.meses[cur].ventas;
    for (std::size_t k = 0; k < PAY().size(); ++k) {
        // Methods with a zero total are left out of the list.
        if (porMetodo[k] == 0)
            continue;
        MetodoMonto mm;
        mm.key = QString::fromLatin1(PAY()[k].key);
        mm.monto = porMetodo[k];
        mm.pct = ventasMes != 0 ? static_cast<int>(pctRound(porMetodo[k] / ventasMes * 100)) : 0;
        f.metodos.append(mm);
    }
    std::stable_sort(f.metodos.begin(), f.metodos.end(),
                     [](const MetodoMonto& a, const MetodoMonto& b) { return a.monto > b.monto; });

    // Ties on value are broken by units sold. Full ties keep their first-seen order.
    std::stable_sort(top.begin(), top.end(), [](const TopPlato& a, const TopPlato& b) {
        if (a.valor != b.valor)
            return a.valor > b.valor;
        return a.unidades > b.unidades;
    });
    if (top.size() > 5)
        top.resize(5);
    f.top = top;
    return f;
}

QString montoText(double v)
{
    return QStringLiteral("$") + fmt(v);
}

QString flujoText(double flujo)
{
    // A negative flow uses the Unicode minus sign, and zero reads "+$".
    return (flujo >= 0 ? QStringLiteral("+$") : QStringLiteral("−$")) + fmt(std::fabs(flujo));
}

QString rKm(double amount)
{
    if (!std::isfinite(amount))
        amount = 0;
    const double r = halfUp(amount);
    // Examples: 999.6 rounds to 1000 and gives "$1k"; 1250 gives 12.5, which rounds to 13 and
    // reads "$1.3k". A negative amount never reaches 1000, so -1500 prints whole as "$-1500".
    if (r >= 1000) {
        if (std::fmod(r, 1000) == 0)
            return QStringLiteral("$") + QString::number(r / 1000, 'f', 0) + QLatin1Char('k');
        // r is whole, so r / 100 holds its halves exactly.
        return QStringLiteral("$") + QString::number(halfUp(r / 100) / 10, 'f', 1) + QLatin1Char('k');
    }
    return QStringLiteral("$") + QString::number(r, 'f', 0);
}

namespace {
// Gives lines values evenly spaced from lo to hi, both included. lines must be at least 2 because
// the step divides by lines - 1; the callers pass 5 and 4.
QList<double> steps(double lo, double hi, int lines)
{
    QList<double> out;
    for (int i = 0; i < lines; ++i)
        out.append(lo + (hi - lo) * i / (lines - 1));
    return out;
}
} // namespace

Escala escalaFlujo(const QList<MesBucket>& meses)
{
    double mx = 0;
    for (const auto& m : meses)
        mx = std::max({mx, drawable(m.entro()), drawable(m.salio())});
    Escala e;
    e.lo = 0;
    e.hi = std::max(1.12 * mx, 1.12);
    // A huge finite maximum can overflow 1.12 × mx to infinity, and this falls back to the
    // empty-report scale.
    if (!std::isfinite(e.hi))
        e.hi = 1.12;
    e.grid = steps(e.lo, e.hi, 5);
    return e;
}

Escala escalaNeta(const QList<MesBucket>& meses)
{
    // The scale always includes 0 and at least 1, with no headroom. Example: nets -200 and 500
    // give grid lines -200, -25, 150, 325 and 500.
    double lo = 0, hi = 1;
    for (const auto& m : meses) {
        lo = std::min(lo, drawable(m.neta()));
        hi = std::max(hi, drawable(m.neta()));
    }
    Escala e;
    e.lo = lo;
    e.hi = hi;
    e.grid = steps(lo, hi, 5);
    return e;
}

Escala escalaDiaria(const QList<DiaVenta>& dias)
{
    double mx = 0;
    for (const auto& d : dias)
        mx = std::max(mx, drawable(d.total));
    Escala e;
    e.lo = 0;
    e.hi = std::max(1.14 * mx, 1.14);
    if (!std::isfinite(e.hi))
        e.hi = 1.14;
    e.grid = steps(e.lo, e.hi, 4);
    return e;
}

QString tipFlujo(const MesBucket& m, bool entro)
{
    return m.label + (entro ? QStringLiteral(" · Entró $") : QStringLiteral(" · Salió $")) +
           fmt(entro ? m.entro() : m.salio());
}

QString tipNeta(const MesBucket& m)
{
    return m.label + QStringLiteral(" · Ganancia neta $") + fmt(m.neta());
}

QString tipDia(const DiaVenta& d)
{
    // Day and month print without padding or year.
    return QString::number(d.date.day()) + QLatin1Char('/') + QString::number(d.date.month()) +
           QStringLiteral(" · $") + fmt(d.total);
}

QString csvNumber(double v)
{
    // The check v == 0 also catches -0.
    if (!std::isfinite(v) || v == 0)
        return QStringLiteral("0"); // no "-0", and nothing a spreadsheet cannot read
    return fieldText(v);
}

QString reporteCsv(const QList<MesBucket>& meses)
{
    QStringList rows;
    rows.reserve(meses.size() + 1);
    rows.append(QStringLiteral("Mes,Ventas USD,Food cost USD,Gastos local USD,Compras ingredientes USD,"
                               "Ganancia neta USD,Entro USD,Salio USD"));
    for (const auto& m : meses) {
        const QStringList cells{m.label,
                                csvNumber(m.ventas),
                                csvNumber(m.foodCost),
                                csvNumber(m.gastosFunc),
                                csvNumber(m.comprasIng),
                                csvNumber(m.neta()),
                                csvNumber(m.entro()),
                                csvNumber(m.salio())};
        rows.append(cells.join(QLatin1Char(',')));
    }
    // Rows are joined with '\n', so the text has no trailing line feed.
    return rows.join(QLatin1Char('\n'));
}

QString reporteCsvName(int range)
{
    // Example: range 12 gives "KELU-comida-reportes-12meses.csv".
    return QStringLiteral("KELU-comida-reportes-") + QString::number(range) + QStringLiteral("meses.csv");
}

} // namespace kelu
