#include "finance.h"

#include <cmath>

namespace kelu {

std::optional<double> fzMargenReal(double ventas, double costo)
{
    if (!(ventas > 0))
        return std::nullopt;
    return (ventas - costo) / ventas * 100;
}

std::optional<double> fzPuntoEquilibrio(double fijos, double margenPct)
{
    if (!(margenPct > 0))
        return std::nullopt;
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
    const QString nivel = m < cfg.amarillo ? QStringLiteral("rojo")
                          : m < cfg.verde  ? QStringLiteral("amarillo")
                                           : QStringLiteral("verde");
    return Semaforo{m, nivel};
}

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

long long pctRound(double pct)
{
    return std::isfinite(pct) ? static_cast<long long>(std::floor(pct + 0.5)) : 0;
}

QString semaforoText(const Semaforo& s)
{
    return QString::number(pctRound(s.m)) + QStringLiteral("% · ") + FZ_TXT(s.nivel);
}

} // namespace kelu
