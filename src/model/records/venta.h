#pragma once

#include "model/json_view.h"

#include <QList>
#include <QString>
#include <optional>

namespace kelu {

struct LineaVenta
{
    QString name = QStringLiteral("Plato");
    std::int64_t qty = 1;
    std::string src; // the stored text it was read from; "" for a record made here

    static LineaVenta fromJson(const Json& j);
    static LineaVenta fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
};

struct Venta
{
    std::int64_t id = 0;
    double ts = 0;
    bool hasTs = true; // false for a stored sale without a readable "ts" (home counts it as the epoch,
                       // the period balance as now)
    QList<LineaVenta> items;
    double total = 0;
    double cost = 0;
    QString method;
    QString origen;
    std::optional<double> subtotal; // older sales lack it: the closing reads total instead
    double iva = 0;
    double serv = 0;
    std::optional<double> propina; // only a table check-out writes it
    std::int64_t empaque = 0;      // a count of packages, never money
    double bcv = 0;
    std::string src; // the stored text it was read from; "" for a record made here

    double subtotalOrTotal() const { return subtotal.value_or(total); }
    double propinaOrZero() const { return propina.value_or(0); }

    static Venta fromJson(const Json& j);
    static Venta fromJson(const JsonNode& j);
    Json fields() const; // every field, as the program writes a new record
    Json toJson() const; // the stored form, with the fields the program changed
    // The text of fields() made without a JSON tree, or "" when a text in it needs escapes or a
    // line keeps a text of its own (then only the slow way gives it).
    std::string writtenForm() const;
};

} // namespace kelu
