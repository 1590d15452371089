/*
 * Converts a monthly fixed cost between GastoFijo and JSON: both fromJson overloads use one
 * reader, fields() writes id, desc and monto, and toJson defers to storedJson.
 */
#include "gasto_fijo.h"

#include "model/json_view.h"

namespace kelu {

namespace {
template <class J> GastoFijo readGastoFijo(const J& j)
{
    GastoFijo g;
    g.id = intField(j, "id");
    g.desc = strField(j, "desc");
    g.monto = numField(j, "monto");
    g.src = sourceText(j);
    return g;
}
} // namespace

GastoFijo GastoFijo::fromJson(const Json& j)
{
    return readGastoFijo(j);
}

GastoFijo GastoFijo::fromJson(const JsonNode& j)
{
    return readGastoFijo(j);
}

Json GastoFijo::fields() const
{
    Json j = Json::object();
    j["id"] = id;
    j["desc"] = toStd(desc);
    j["monto"] = jnum(monto);
    return j;
}

Json GastoFijo::toJson() const
{
    return storedJson(*this);
}

} // namespace kelu
