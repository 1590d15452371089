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
    Json extra; // unknown fields, kept in their order

    static Compra fromJson(const Json& j);
    static Compra fromJson(const JsonNode& j);
    Json toJson() const;
};

} // namespace kelu
