/*
 * Pure money and percentage functions: margin, break-even, the sales needed for a desired profit,
 * a price traffic light, and whole-percent rounding and text. Each guard is written as !(x > 0),
 * so a NaN as well as a zero or negative divisor gives nullopt.
 */
#include "finance.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace kelu {

std::optional<double> fzMargenReal(double ventas, double costo)
{
    if (!(ventas > 0))
        return std::nullopt;
    // Sales 200 with cost 150 give 25.
    return (ventas - costo) / ventas * 100;
}

std::optional<double> fzPuntoEquilibrio(double fijos, double margenPct)
{
    if (!(margenPct > 0))
        return std::nullopt;
    // Fixed costs of 1000 at a 25% margin need 4000 in sales.
    return fijos / (margenPct / 100);
}

std::optional<double> fzVentasParaGanancia(double fijos, double gananciaDeseada, double margenPct)
{
    if (!(margenPct > 0))
        return std::nullopt;
    return (fijos + gananciaDeseada) / (margenPct / 100);
}

std::optional<Semaforo> fzSemaforo(double precio, double costo, const SemaforoCfg& cfg)
{
    if (!(precio > 0))
        return std::nullopt;
    const double m = (precio - costo) / precio * 100;
    // With the defaults, price 100 and cost 40 give 60, which is at least 55 but below 65, so
    // "amarillo".
    const QString nivel = m < cfg.amarillo ? QStringLiteral("rojo")
                          : m < cfg.verde  ? QStringLiteral("amarillo")
                                           : QStringLiteral("verde");
    return Semaforo{m, nivel};
}

// Any unknown level gets the green colour, and FZ_TXT gives it the healthy text.
const char* FZ_COLOR(const QString& nivel)
{
    if (nivel == QLatin1String("rojo"))
        return "#E5484D";
    if (nivel == QLatin1String("amarillo"))
        return "#E8A93B";
    return "#2ED8A3";
}

QString FZ_TXT(const QString& nivel)
{
    if (nivel == QLatin1String("rojo"))
        return QStringLiteral("pierdes o casi");
    if (nivel == QLatin1String("amarillo"))
        return QStringLiteral("ajustado");
    return QStringLiteral("margen sano");
}

namespace {
// Halves toward +infinity. floor(x + 0.5) would turn 0.49999999999999994 into 1.
double halfUp(double x)
{
    const double f = std::floor(x);
    // −2.5 floors to −3 with a remainder of exactly 0.5, so it goes up to −2.
    return (x - f >= 0.5 ? f + 1 : f) + 0.0; // + 0.0: no "-0"
}
} // namespace

long long pctRound(double pct)
{
    if (!std::isfinite(pct))
        return 0;
    const double r = halfUp(pct);
    // A margin of a tiny price can lie beyond long long; converting that would be undefined.
    constexpr double limit = 9223372036854775808.0; // 2^63
    if (r >= limit)
        return std::numeric_limits<long long>::max();
    // A value from −2^63 up to below 2^63 converts exactly; beyond that it saturates.
    if (r < -limit)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(r);
}

QString pctText(double pct)
{
    if (std::isnan(pct))
        return QStringLiteral("0");
    if (std::isinf(pct))
        return pct > 0 ? QStringLiteral("∞") : QStringLiteral("-∞");
    const double r = halfUp(pct);
    // Below 1e21 the fixed form gives plain digits; larger values use the shortest exponent form.
    if (std::fabs(r) < 1e21)
        return QString::number(r, 'f', 0);
    return QString::number(r, 'g', QLocale::FloatingPointShortest);
}

QString semaforoText(const Semaforo& s)
{
    return pctText(s.m) + QStringLiteral("% · ") + FZ_TXT(s.nivel);
}

} // namespace kelu
