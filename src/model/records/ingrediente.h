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
    Json extra; // unknown fields, kept in their order

    static Ingrediente fromJson(const Json& j);
    static Ingrediente fromJson(const JsonNode& j);
    Json toJson() const;
};

// Low when the stock is at or below its unit's limit: 12 pieces, 800 ml, 600 g (and any other unit).
double lowStockLimit(const QString& unit);
bool isLow(const Ingrediente& ing);

} // namespace kelu
