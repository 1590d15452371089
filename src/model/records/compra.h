#pragma once

#include "model/json_view.h"

#include <QString>
#include <optional>

namespace kelu {

// A purchase of an ingredient ("ingrediente") or an operating expense ("funcionamiento").
struct Compra
{
    std::int64_t id = 0;
    double ts = 0;
    QString tipo;
    QString desc;
    double monto = 0;
    QString method;
    // Purchases only; expenses leave these out.
    std::optional<QString> ingId;
    std::optional<double> cantidad;
    std::optional<QString> unit;
    std::string src; // the stored text it was read from; "" for a record made here

    static Compra fromJson(const Json& j);
    static Compra fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

} // namespace kelu
