#pragma once

#include "model/json_view.h"

#include <QString>

namespace kelu {

// A dish taken back from a table after it was prepared: a loss, never returned to stock.
struct Devolucion
{
    QString id; // "<ms>-<dish id>"
    double ts = 0;
    QString name;
    QString emoji;
    std::int64_t qty = 1;
    double price = 0;
    double cost = 0;
    QString origen;
    Json extra; // unknown fields, kept in their order

    double perdida() const { return cost * static_cast<double>(qty); }

    static Devolucion fromJson(const Json& j);
    static Devolucion fromJson(const JsonNode& j);
    Json toJson() const;
};

} // namespace kelu
