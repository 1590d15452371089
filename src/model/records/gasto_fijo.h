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
    Json extra; // unknown fields, kept in their order

    static GastoFijo fromJson(const Json& j);
    static GastoFijo fromJson(const JsonNode& j);
    Json toJson() const;
};

} // namespace kelu
