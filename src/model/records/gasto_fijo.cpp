#include "gasto_fijo.h"

namespace kelu {

GastoFijo GastoFijo::fromJson(const Json& j)
{
    GastoFijo g;
    g.id = intField(j, "id");
    g.desc = strField(j, "desc");
    g.monto = numField(j, "monto");
    g.extra = extraFields(j, {"id", "desc", "monto"});
    return g;
}

Json GastoFijo::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["desc"] = toStd(desc);
    j["monto"] = jnum(monto);
    appendExtra(j, extra);
    return j;
}

} // namespace kelu
