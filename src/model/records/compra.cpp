/*
 * Reads and writes a purchase or operating-expense record as JSON, with both fromJson overloads
 * sharing one reader template.
 */
#include "compra.h"

#include "model/json_view.h"

namespace kelu {

namespace {
template <class J> Compra readCompra(const J& j)
{
    Compra c;
    c.id = intField(j, "id");
    c.ts = numField(j, "ts");
    c.tipo = strField(j, "tipo");
    c.desc = strField(j, "desc");
    c.monto = numField(j, "monto");
    c.method = strField(j, "method");
    // The three ingredient fields are set only when their key exists. An expense therefore leaves
    // them empty, and fields() leaves those keys out, matching what was read.
    if (hasField(j, "ingId"))
        c.ingId = strField(j, "ingId");
    if (hasField(j, "cantidad"))
        c.cantidad = numField(j, "cantidad");
    if (hasField(j, "unit"))
        c.unit = strField(j, "unit");
    c.src = sourceText(j);
    return c;
}
} // namespace

Compra Compra::fromJson(const Json& j)
{
    return readCompra(j);
}

Compra Compra::fromJson(const JsonNode& j)
{
    return readCompra(j);
}

Json Compra::fields() const
{
    Json j = Json::object();
    j["id"] = id;
    j["ts"] = jnum(ts);
    j["tipo"] = toStd(tipo);
    j["desc"] = toStd(desc);
    j["monto"] = jnum(monto);
    j["method"] = toStd(method);
    if (ingId)
        j["ingId"] = toStd(*ingId);
    if (cantidad)
        j["cantidad"] = jnum(*cantidad);
    if (unit)
        j["unit"] = toStd(*unit);
    return j;
}

Json Compra::toJson() const
{
    return storedJson(*this);
}

} // namespace kelu
