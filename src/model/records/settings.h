#pragma once

#include "model/json.h"

#include <QString>
#include <optional>

namespace kelu {

// A number field the owner may clear: stored as a number, or as "" while cleared (read as 0).
struct NumOrBlank
{
    std::optional<double> n;

    double value() const { return n.value_or(0); }
    static NumOrBlank fromJson(const Json& j, double fallback);
    Json toJson() const;
    bool operator==(const NumOrBlank&) const = default;
};

struct TaxCfg
{
    NumOrBlank ivaPct{16};
    bool ivaOn = true;
    NumOrBlank servPct{10};
    bool servOn = true;
    Json extra; // unknown fields, kept in their order

    static TaxCfg fromJson(const Json& j);
    Json toJson() const;
};

struct EmpaqueCfg
{
    QString modo = QStringLiteral("cobrar"); // "cobrar" or "costo"
    NumOrBlank precio{0.5};
    Json extra; // unknown fields, kept in their order

    bool cobrar() const { return modo == QLatin1String("cobrar"); }
    static EmpaqueCfg fromJson(const Json& j);
    Json toJson() const;
};

struct Perfil
{
    QString nombre, rif, dir, tel, logo;
    Json extra; // unknown fields, kept in their order

    static Perfil fromJson(const Json& j);
    Json toJson() const;
};

struct FinCfg
{
    std::optional<QString> margenManual; // null, or the typed text
    double amarillo = 55;
    double verde = 65;
    Json extra; // unknown fields, kept in their order
    Json semaforoExtra;

    static FinCfg fromJson(const Json& j);
    Json toJson() const;
};

} // namespace kelu
