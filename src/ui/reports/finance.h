#pragma once

#include <QString>
#include <optional>

namespace kelu {

// The system's financial reasoning; "none" results are nullopt, never a number.
std::optional<double> fzMargenReal(double ventas, double costo);
std::optional<double> fzPuntoEquilibrio(double fijos, double margenPct);
std::optional<double> fzVentasParaGanancia(double fijos, double gananciaDeseada, double margenPct);

struct SemaforoCfg
{
    double amarillo = 55;
    double verde = 65;
};

struct Semaforo
{
    double m;        // gross margin in percent, unrounded
    QString nivel;   // "rojo", "amarillo" or "verde"
};
std::optional<Semaforo> fzSemaforo(double precio, double costo, const SemaforoCfg& cfg);

const char* FZ_COLOR(const QString& nivel); // "#RRGGBB"
QString FZ_TXT(const QString& nivel);

// Whole percent: halves go up (59.5 -> 60, -2.5 -> -2). Saturates at the ends of long long;
// show a percentage with pctText, which is exact for any margin.
long long pctRound(double pct);
// The whole percent as text: "60", "-2"; beyond 1e21 in exponent form ("1e+23").
QString pctText(double pct);
// The pill text: "74% · margen sano".
QString semaforoText(const Semaforo& s);

} // namespace kelu
