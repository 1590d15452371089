/*
 * Works out the goals and break-even figures from the report's sales, the stored fixed costs, the
 * finance settings and the typed profit goal, and builds the texts the section shows. The margin
 * in force comes from mUsado, which prefers a typed margin over the real one. The break-even
 * point, the sales needed and the daily goal all build on that margin and on fijosTotal. cobertura
 * and cubierto measure this month's sales against the break-even point. The operations change
 * nothing: each returns a new list or config for the caller to store, then the state is rebuilt
 * from it.
 */
#include "metas_state.h"

#include "model/money.h"
#include "ui/reports/finance.h"

#include <QSet>
#include <cmath>
#include <limits>

namespace kelu {

// Sums every fixed cost's monto; with no fixed costs the total is 0.
double MetasState::fijosTotal() const
{
    double s = 0;
    for (const auto& g : fijos)
        s += g->monto;
    return s;
}

std::optional<double> MetasState::mReal() const
{
    return fzMargenReal(in.ventasPeriodo, in.costoPeriodo);
}

bool MetasState::overridden() const
{
    // An empty stored text counts as no override, the same as no text at all.
    return fin.margenManual.has_value() && !fin.margenManual->isEmpty();
}

std::optional<double> MetasState::mUsado() const
{
    if (!overridden())
        return mReal();
    // A typed text that reads no number still yields a value here, so cuerpo moves past SinMargen.
    return readField(*fin.margenManual).value_or(std::numeric_limits<double>::quiet_NaN());
}

std::optional<double> MetasState::pe() const
{
    const auto m = mUsado();
    if (!m)
        return std::nullopt;
    // The break-even point needs a margin; with one, the result is whatever fzPuntoEquilibrio
    // gives for the fixed total.
    return fzPuntoEquilibrio(fijosTotal(), *m);
}

double MetasState::gDeseada() const
{
    // Any leading number; only one too long for a double (an infinity) counts as none.
    const auto n = leadingNumber(meta);
    return n && std::isfinite(*n) ? *n : 0;
}

std::optional<double> MetasState::ventasNec() const
{
    const auto m = mUsado();
    const double g = gDeseada();
    // !(g > 0) turns away a goal of 0 or below, so a missing or unreadable goal gives no sales
    // figure.
    if (!m || !(g > 0))
        return std::nullopt;
    return fzVentasParaGanancia(fijosTotal(), g, *m);
}

std::optional<double> MetasState::metaDiaria() const
{
    const auto v = ventasNec();
    if (!v)
        return std::nullopt;
    // Spreads the needed sales over the month's days, e.g. 9000 over 30 days gives 300 a day.
    return *v / in.diasMes;
}

int MetasState::cobertura() const
{
    const auto p = pe();
    // The negated test also turns away NaN, and it leaves 0% when there is no positive break-even
    // point.
    if (!p || !(*p > 0))
        return 0;
    // Worked example: sales of 1500 against a break-even of 2000 give 75; sales of 3000 against
    // 2000 give 150, which is capped at 100.
    return static_cast<int>(std::min<long long>(100, pctRound(in.ventasMes / *p * 100)));
}

bool MetasState::cubierto() const
{
    const auto p = pe();
    // Sales equal to the break-even point count as covered; with no break-even point, nothing is
    // covered.
    return p && in.ventasMes >= *p;
}

MetasState::Cuerpo MetasState::cuerpo() const
{
    // The order matters: a missing margin is checked before a margin that yields no break-even
    // point.
    if (!mUsado())
        return Cuerpo::SinMargen;
    if (!pe())
        return Cuerpo::MargenMalo;
    return Cuerpo::Equilibrio;
}

QString MetasState::margenBox() const
{
    // An override is shown exactly as typed, not reformatted.
    if (overridden())
        return *fin.margenManual;
    const auto m = mReal();
    // With no real margin the box is left empty.
    return m ? pctText(*m) : QString();
}

QString MetasState::usarRealText() const
{
    const auto m = mReal();
    return QStringLiteral("usar real (") + (m ? pctText(*m) : QStringLiteral("—")) + QStringLiteral("%)");
}

QString MetasState::progresoText() const
{
    const double p = pe().value_or(0);
    // The cushion is the amount over the break-even point, e.g. 2500 against 2000 shows +$500.
    if (cubierto())
        return QStringLiteral("✅ Ya cubriste tu punto de equilibrio (+$") + fmt(in.ventasMes - p) +
               QStringLiteral(" de colchón)");
    return QStringLiteral("Llevas $") + fmt(in.ventasMes) + QStringLiteral(" este mes · te faltan $") +
           fmt(p - in.ventasMes);
}

QString thresholdText(double v)
{
    return shortestText(v);
}

QString MetasState::leyenda() const
{
    // Each threshold is formatted once and appears twice in the legend.
    const QString a = thresholdText(fin.amarillo), v = thresholdText(fin.verde);
    return QStringLiteral("Bajo ") + a + QStringLiteral("% = 🔴 · ") + a + QStringLiteral("–") + v +
           QStringLiteral("% = 🟡 · sobre ") + v + QStringLiteral("% = 🟢");
}

QString MetasState::totalBadge() const
{
    return QStringLiteral("Total: $") + fmt(fijosTotal()) + QStringLiteral("/mes");
}

std::optional<Lista<GastoFijo>> MetasState::agregar(const QString& desc, const QString& monto,
                                                    std::int64_t nowMs) const
{
    const QString d = desc.trimmed();
    const auto m = readField(monto);
    // The description is trimmed, so a description of only spaces is refused; the amount must read
    // as a number above 0.
    if (d.isEmpty() || !m || !(*m > 0))
        return std::nullopt;
    // Two added within one millisecond would share an id, and removing one would remove both:
    // the next free millisecond instead.
    QSet<std::int64_t> taken;
    for (const auto& f : fijos)
        taken.insert(f->id);
    // Worked example: if ids 1000 and 1001 are taken and nowMs is 1000, the new id is 1002.
    std::int64_t id = nowMs;
    while (taken.contains(id))
        ++id;
    GastoFijo g;
    g.id = id;
    g.desc = d;
    g.monto = *m;
    // A copy: the stored list stays as it was until the caller stores the result.
    Lista<GastoFijo> next = fijos;
    next.push_back(share(std::move(g)));
    return next;
}

Lista<GastoFijo> MetasState::quitar(std::int64_t id) const
{
    Lista<GastoFijo> next;
    next.reserve(fijos.size());
    // Every entry with that id is dropped; an unknown id gives back an equal copy.
    for (const auto& g : fijos)
        if (g->id != id)
            next.push_back(g);
    return next;
}

FinCfg MetasState::conMargen(const QString& text) const
{
    FinCfg f = fin;
    // The text is stored as typed, an empty one included, and overridden() reads an empty one as
    // no override.
    f.margenManual = text;
    return f;
}

FinCfg MetasState::usarReal() const
{
    FinCfg f = fin;
    // Reset, rather than set to empty: both read as no override.
    f.margenManual.reset();
    return f;
}

FinCfg MetasState::conAmarillo(const QString& text) const
{
    FinCfg f = fin;
    // A text that reads no number stores 0.
    f.amarillo = readField(text).value_or(0);
    return f;
}

FinCfg MetasState::conVerde(const QString& text) const
{
    FinCfg f = fin;
    f.verde = readField(text).value_or(0);
    return f;
}

} // namespace kelu
