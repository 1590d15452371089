#pragma once

#include "model/json_view.h"

#include <QString>

namespace kelu {

// A dish taken back from a table after it was prepared: a loss, never returned to stock.
struct Devolucion
{
    QString id; // "<ms>-<dish id>"
    double ts = 0;
    bool hasTs = true; // false for a stored return without a readable "ts" (the closing counts it as
                       // the epoch, the period balance as now)
    QString name;
    QString emoji;
    std::int64_t qty = 1;
    double price = 0;
    double cost = 0;
    QString origen;
    std::string src; // the stored text it was read from; "" for a record made here

    double perdida() const { return cost * static_cast<double>(qty); }

    static Devolucion fromJson(const Json& j);
    static Devolucion fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

} // namespace kelu
