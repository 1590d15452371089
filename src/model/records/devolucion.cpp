/*
 * Converts a returned dish between Devolucion and JSON, with both fromJson overloads sharing one
 * reader template.
 */
#include "devolucion.h"

#include "model/json_view.h"

namespace kelu {

namespace {
template <class J> Devolucion readDevolucion(const J& j)
{
    Devolucion d;
    d.id = strField(j, "id");
    // optNumField tells a missing or unreadable ts from a real 0; hasTs records that difference
    // while ts falls back to 0.
    const auto ts = optNumField(j, "ts");
    d.ts = ts.value_or(0);
    d.hasTs = ts.has_value();
    d.name = strField(j, "name");
    d.emoji = strField(j, "emoji");
    d.qty = numField(j, "qty", 1); // kept as stored: an edited 0.5 is half a portion lost
    d.price = numField(j, "price");
    d.cost = numField(j, "cost");
    d.origen = strField(j, "origen");
    d.src = sourceText(j);
    return d;
}
} // namespace

Devolucion Devolucion::fromJson(const Json& j)
{
    return readDevolucion(j);
}

Devolucion Devolucion::fromJson(const JsonNode& j)
{
    return readDevolucion(j);
}

Json Devolucion::fields() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    // ts is written even when hasTs is false, so such a record gets a ts of 0 in fields().
    j["ts"] = jnum(ts);
    j["name"] = toStd(name);
    j["emoji"] = toStd(emoji);
    j["qty"] = jnum(qty);
    j["price"] = jnum(price);
    j["cost"] = jnum(cost);
    j["origen"] = toStd(origen);
    return j;
}

Json Devolucion::toJson() const
{
    return storedJson(*this);
}

} // namespace kelu
