#include "venta.h"

#include "model/json_view.h"

#include <cmath>

namespace kelu {

namespace {
template <class J> LineaVenta readLineaVenta(const J& j)
{
    LineaVenta l;
    l.name = strField(j, "name", QStringLiteral("Plato"));
    l.qty = intField(j, "qty", 1);
    l.src = sourceText(j);
    return l;
}

// A line stored exactly as the program writes one ({"name":"…","qty":n}) keeps no text of its
// own: written back it gives the same text. Three years of sales hold half a million lines.
bool writtenAsIs(const LineaVenta& l)
{
    const std::string name = toStd(l.name);
    for (const char c : name)
        if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
            return false;
    const std::string qty = std::to_string(l.qty);
    constexpr std::string_view a = "{\"name\":\"", b = "\",\"qty\":";
    const std::string_view s = l.src;
    return s.size() == a.size() + name.size() + b.size() + qty.size() + 1 && s.substr(0, a.size()) == a &&
           s.substr(a.size(), name.size()) == name && s.substr(a.size() + name.size(), b.size()) == b &&
           s.substr(a.size() + name.size() + b.size(), qty.size()) == qty && s.back() == '}';
}
} // namespace

LineaVenta LineaVenta::fromJson(const Json& j)
{
    return readLineaVenta(j);
}

LineaVenta LineaVenta::fromJson(const JsonNode& j)
{
    LineaVenta l = readLineaVenta(j);
    if (writtenAsIs(l))
        l.src = std::string(); // clear() would keep the buffer
    return l;
}

Json LineaVenta::fields() const
{
    Json j = Json::object();
    j["name"] = toStd(name);
    j["qty"] = qty;
    return j;
}

Json LineaVenta::toJson() const
{
    return storedJson(*this);
}

namespace {
template <class J> Venta readVenta(const J& j)
{
    Venta v;
    v.id = intField(j, "id");
    const auto ts = optNumField(j, "ts");
    v.ts = ts.value_or(0);
    v.hasTs = ts.has_value();
    readRecords<LineaVenta>(j, "items", v.items);
    v.total = numField(j, "total");
    v.cost = numField(j, "cost");
    v.method = strField(j, "method");
    v.origen = strField(j, "origen");
    v.subtotal = optNumField(j, "subtotal");
    v.iva = numField(j, "iva");
    v.serv = numField(j, "serv");
    v.propina = optNumField(j, "propina");
    v.empaque = intField(j, "empaque");
    v.bcv = numField(j, "bcv");
    v.src = sourceText(j);
    return v;
}
} // namespace

Venta Venta::fromJson(const Json& j)
{
    return readVenta(j);
}

namespace {

// What the program writes for v (the text of fields()), built directly; nothing when a text in it
// would need escapes or a line keeps a text of its own. Reading three years of sales cannot
// afford building every sale as a JSON tree to compare.
std::optional<std::string> writtenText(const Venta& v)
{
    std::string out;
    out.reserve(v.src.size());
    bool plain = true;
    auto num = [&out](double x) {
        if (std::isfinite(x) && std::trunc(x) == x && std::fabs(x) < 9007199254740992.0)
            out += std::to_string(static_cast<std::int64_t>(x));
        else
            out += numberText(x);
    };
    auto str = [&out, &plain](const QString& s) {
        const std::string t = toStd(s);
        for (const char c : t)
            if (c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20)
                plain = false;
        out += '"';
        out += t;
        out += '"';
    };
    out += "{\"id\":" + std::to_string(v.id) + ",\"ts\":";
    num(v.ts);
    out += ",\"items\":[";
    for (qsizetype i = 0; i < v.items.size(); ++i) {
        const auto& l = v.items[i];
        if (!l.src.empty())
            return std::nullopt;
        out += i ? ",{\"name\":" : "{\"name\":";
        str(l.name);
        out += ",\"qty\":" + std::to_string(l.qty) + "}";
    }
    out += "],\"total\":";
    num(v.total);
    out += ",\"cost\":";
    num(v.cost);
    out += ",\"method\":";
    str(v.method);
    out += ",\"origen\":";
    str(v.origen);
    if (v.subtotal) {
        out += ",\"subtotal\":";
        num(*v.subtotal);
    }
    out += ",\"iva\":";
    num(v.iva);
    out += ",\"serv\":";
    num(v.serv);
    if (v.propina) {
        out += ",\"propina\":";
        num(*v.propina);
    }
    out += ",\"empaque\":" + std::to_string(v.empaque) + ",\"bcv\":";
    num(v.bcv);
    out += '}';
    if (!plain)
        return std::nullopt;
    return out;
}

} // namespace

std::string Venta::writtenForm() const
{
    return writtenText(*this).value_or(std::string());
}

Venta Venta::fromJson(const JsonNode& j)
{
    Venta v = readVenta(j);
    // A sale stored exactly as the program writes one keeps no copy of its text: written back it
    // gives the same text, and three years of sales would otherwise be held twice (here and in
    // the store).
    if (const auto t = writtenText(v); t && *t == v.src)
        v.src = std::string(); // clear() would keep the buffer
    return v;
}

Json Venta::fields() const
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
    return j;
}

Json Venta::toJson() const
{
    return storedJson(*this);
}

} // namespace kelu
