#include "venta.h"

namespace kelu {

LineaVenta LineaVenta::fromJson(const Json& j)
{
    LineaVenta l;
    l.name = strField(j, "name", QStringLiteral("Plato"));
    l.qty = intField(j, "qty", 1);
    l.extra = extraFields(j, {"name", "qty"});
    return l;
}

Json LineaVenta::toJson() const
{
    Json j = Json::object();
    j["name"] = toStd(name);
    j["qty"] = qty;
    appendExtra(j, extra);
    return j;
}

namespace {
std::optional<double> optNum(const Json& j, const char* key)
{
    const auto it = j.find(key);
    if (it == j.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}
} // namespace

Venta Venta::fromJson(const Json& j)
{
    Venta v;
    v.id = intField(j, "id");
    v.ts = numField(j, "ts");
    readRecords<LineaVenta>(j, "items", v.items);
    v.total = numField(j, "total");
    v.cost = numField(j, "cost");
    v.method = strField(j, "method");
    v.origen = strField(j, "origen");
    v.subtotal = optNum(j, "subtotal");
    v.iva = numField(j, "iva");
    v.serv = numField(j, "serv");
    v.propina = optNum(j, "propina");
    v.empaque = intField(j, "empaque");
    v.bcv = numField(j, "bcv");
    v.extra = extraFields(j, {"id", "ts", "items", "total", "cost", "method", "origen", "subtotal", "iva",
                              "serv", "propina", "empaque", "bcv"});
    return v;
}

Json Venta::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["ts"] = jnum(ts);
    j["items"] = writeRecords(items);
    j["total"] = jnum(total);
    j["cost"] = jnum(cost);
    j["method"] = toStd(method);
    j["origen"] = toStd(origen);
    if (subtotal)
        j["subtotal"] = jnum(*subtotal);
    j["iva"] = jnum(iva);
    j["serv"] = jnum(serv);
    if (propina)
        j["propina"] = jnum(*propina);
    j["empaque"] = empaque;
    j["bcv"] = jnum(bcv);
    appendExtra(j, extra);
    return j;
}

} // namespace kelu
