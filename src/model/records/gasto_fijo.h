#pragma once

#include "model/json_view.h"

#include <QString>

namespace kelu {

// One monthly fixed cost (rent, wages).
struct GastoFijo
{
    std::int64_t id = 0;
    QString desc;
    double monto = 0;
    std::string src; // the stored text it was read from; "" for a record made here

    static GastoFijo fromJson(const Json& j);
    static GastoFijo fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

} // namespace kelu
