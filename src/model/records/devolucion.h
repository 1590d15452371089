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
    double qty = 1; // each return records 1; edited or imported data may hold a fraction
    double price = 0;
    double cost = 0;
    QString origen;
    std::string src; // the stored text it was read from; "" for a record made here

    double perdida() const { return cost * qty; }

    static Devolucion fromJson(const Json& j);
    static Devolucion fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

} // namespace kelu
