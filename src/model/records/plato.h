#pragma once

#include "model/json_view.h"

#include <QList>
#include <QString>

namespace kelu {

struct LineaReceta
{
    QString i; // ingredient id
    double q = 0;
    std::string src; // the stored text it was read from; "" for a record made here

    static LineaReceta fromJson(const Json& j);
    static LineaReceta fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

struct Plato
{
    std::int64_t id = 0;
    QString name;
    QString cat;
    QString emoji;
    double price = 0;
    QList<LineaReceta> recipe;
    std::string src; // the stored text it was read from; "" for a record made here

    static Plato fromJson(const Json& j);
    static Plato fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

} // namespace kelu
