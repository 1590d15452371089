#pragma once

#include "model/json_view.h"

#include <QString>

namespace kelu {

struct Ingrediente
{
    QString id;
    QString name;
    QString emoji;
    QString unit;
    double stock = 0;
    double cost = 0; // US$ per unit
    // What the last deduction could not take because the stock stopped at 0; never stored. On a
    // shared server another terminal may hold more stock than this one saw: the whole use goes.
    double faltante = 0;
    std::string src; // the stored text it was read from; "" for a record made here

    static Ingrediente fromJson(const Json& j);
    static Ingrediente fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

// Low when the stock is at or below its unit's limit: 12 pieces, 800 ml, 600 g (and any other unit).
double lowStockLimit(const QString& unit);
bool isLow(const Ingrediente& ing);

} // namespace kelu
