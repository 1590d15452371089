#pragma once

#include "model/json_view.h"

#include <QList>
#include <QString>

namespace kelu {

// One line of a table's open account; also a line of the order being composed.
struct LineaCuenta
{
    std::int64_t id = 0; // dish id
    QString name;
    QString emoji;
    double price = 0; // price when the line was created
    std::int64_t qty = 1;
    std::string src; // the stored text it was read from; "" for a record made here

    static LineaCuenta fromJson(const Json& j);
    static LineaCuenta fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

struct Mesa
{
    std::int64_t id = 0;
    QString name;
    std::int64_t seats = 4;
    QString state = QStringLiteral("libre");
    QList<LineaCuenta> cuenta;
    std::string src; // the stored text it was read from; "" for a record made here

    static Mesa fromJson(const Json& j);
    static Mesa fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

} // namespace kelu
