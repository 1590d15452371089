/*
 * Converts a table and the lines of its open account between structs and JSON. Mesa's reader fills
 * cuenta from the "cuenta" array through LineaCuenta's reader, and Mesa::fields writes each line
 * back through writeRecords. A table therefore carries its account lines whenever it is read or
 * written.
 */
#include "mesa.h"

#include "model/json_view.h"

namespace kelu {

namespace {
template <class J> LineaCuenta readLineaCuenta(const J& j)
{
    LineaCuenta l;
    l.id = intField(j, "id");
    l.name = strField(j, "name");
    l.emoji = strField(j, "emoji");
    l.price = numField(j, "price");
    l.qty = intField(j, "qty", 1);
    l.src = sourceText(j);
    return l;
}
} // namespace

LineaCuenta LineaCuenta::fromJson(const Json& j)
{
    return readLineaCuenta(j);
}

LineaCuenta LineaCuenta::fromJson(const JsonNode& j)
{
    return readLineaCuenta(j);
}

Json LineaCuenta::fields() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["emoji"] = toStd(emoji);
    j["price"] = jnum(price);
    j["qty"] = qty;
    return j;
}

Json LineaCuenta::toJson() const
{
    return storedJson(*this);
}

namespace {
template <class J> Mesa readMesa(const J& j)
{
    Mesa m;
    m.id = intField(j, "id");
    m.name = strField(j, "name");
    // seats and state fall back to 4 and "libre", the struct's own defaults, so a table read
    // without them looks like a new one.
    m.seats = intField(j, "seats", 4);
    m.state = strField(j, "state", QStringLiteral("libre"));
    readRecords<LineaCuenta>(j, "cuenta", m.cuenta);
    m.src = sourceText(j);
    return m;
}
} // namespace

Mesa Mesa::fromJson(const Json& j)
{
    return readMesa(j);
}

Mesa Mesa::fromJson(const JsonNode& j)
{
    return readMesa(j);
}

Json Mesa::fields() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["seats"] = seats;
    j["state"] = toStd(state);
    j["cuenta"] = writeRecords(cuenta);
    return j;
}

Json Mesa::toJson() const
{
    return storedJson(*this);
}

} // namespace kelu
