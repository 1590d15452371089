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
    static NumOrBlank fromJson(const Json& j); // a number; text read as one; "" or anything else is 0
    Json toJson() const;
    bool operator==(const NumOrBlank&) const = default;
};

struct TaxCfg
{
    NumOrBlank ivaPct{16};
    bool ivaOn = true;
    NumOrBlank servPct{10};
    bool servOn = true;
    std::string src; // the stored text it was read from; "" for a record made here

    static TaxCfg fromJson(const Json& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

struct EmpaqueCfg
{
    QString modo = QStringLiteral("cobrar"); // "cobrar" or "costo"
    NumOrBlank precio{0.5};
    std::string src; // the stored text it was read from; "" for a record made here

    bool cobrar() const { return modo == QLatin1String("cobrar"); }
    // A stored mode that is neither (an odd value in edited data) charges and costs nothing.
    bool costo() const { return modo == QLatin1String("costo"); }
    static EmpaqueCfg fromJson(const Json& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

struct Perfil
{
    QString nombre, rif, dir, tel, logo;
    std::string src; // the stored text it was read from; "" for a record made here

    static Perfil fromJson(const Json& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

struct FinCfg
{
    std::optional<QString> margenManual; // null, or the typed text
    double amarillo = 55;
    double verde = 65;
    std::string src; // the stored text it was read from; "" for a record made here

    static FinCfg fromJson(const Json& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

} // namespace kelu
