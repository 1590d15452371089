#pragma once

#include "model/json_view.h"

#include <QList>
#include <QString>

namespace kelu {

struct LineaReceta
{
    QString i; // ingredient id
    double q = 0;
    Json extra; // unknown fields, kept in their order

    static LineaReceta fromJson(const Json& j);
    static LineaReceta fromJson(const JsonNode& j);
    Json toJson() const;
};

struct Plato
{
    std::int64_t id = 0;
    QString name;
    QString cat;
    QString emoji;
    double price = 0;
    QList<LineaReceta> recipe;
    Json extra; // unknown fields, kept in their order

    static Plato fromJson(const Json& j);
    static Plato fromJson(const JsonNode& j);
    Json toJson() const;
};

} // namespace kelu
