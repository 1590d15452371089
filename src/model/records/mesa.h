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
    Json extra; // unknown fields, kept in their order

    static LineaCuenta fromJson(const Json& j);
    static LineaCuenta fromJson(const JsonNode& j);
    Json toJson() const;
};

struct Mesa
{
    std::int64_t id = 0;
    QString name;
    std::int64_t seats = 4;
    QString state = QStringLiteral("libre");
    QList<LineaCuenta> cuenta;
    Json extra; // unknown fields, kept in their order

    static Mesa fromJson(const Json& j);
    static Mesa fromJson(const JsonNode& j);
    Json toJson() const;
};

} // namespace kelu
