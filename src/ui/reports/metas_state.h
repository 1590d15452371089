#pragma once

#include "model/records/gasto_fijo.h"
#include "model/records/lista.h"
#include "model/records/settings.h"

#include <QString>
#include <optional>

namespace kelu {

// The goals and break-even section's figures and operations. The fixed costs and the finance
// settings come in as stored; operations hand back whole new values for the caller to store.
class MetasState
{
public:
    // From the report: sales and their cost over its range, this month's sales.
    struct Entradas
    {
        double ventasPeriodo = 0;
        double costoPeriodo = 0;
        double ventasMes = 0;
        int diasMes = 30;
        double bcv = 0;
    };

    Entradas in;
    Lista<GastoFijo> fijos;
    FinCfg fin;
    QString meta; // the desired-profit box

    double fijosTotal() const;
    std::optional<double> mReal() const;
    bool overridden() const;
    // The margin in force: the typed one (a text that reads no number gives NaN, which no formula
    // accepts), else the real one.
    std::optional<double> mUsado() const;
    std::optional<double> pe() const;
    double gDeseada() const;
    std::optional<double> ventasNec() const;
    std::optional<double> metaDiaria() const;
    int cobertura() const;
    bool cubierto() const;

    enum class Cuerpo
    {
        SinMargen,   // no margin at all
        MargenMalo,  // a margin of 0 or less
        Equilibrio,  // the break-even figures
    };
    Cuerpo cuerpo() const;

    // Texts.
    QString margenBox() const;   // what the margin box shows
    QString usarRealText() const; // "usar real (38%)", "usar real (—%)"
    QString progresoText() const; // the line under the bar
    QString leyenda() const;      // "Bajo 55% = 🔴 · 55–65% = 🟡 · sobre 65% = 🟢"
    QString totalBadge() const;   // "Total: $1.200.00/mes"

    // Operations. agregar gives none when the form is not complete.
    std::optional<Lista<GastoFijo>> agregar(const QString& desc, const QString& monto, std::int64_t nowMs) const;
    Lista<GastoFijo> quitar(std::int64_t id) const;
    FinCfg conMargen(const QString& text) const; // "" ends the override
    FinCfg usarReal() const;
    FinCfg conAmarillo(const QString& text) const; // empty or unreadable stores 0
    FinCfg conVerde(const QString& text) const;
};

QString thresholdText(double v); // as the box shows a threshold: 55, 62.5

} // namespace kelu
