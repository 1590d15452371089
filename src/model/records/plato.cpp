#include "plato.h"

namespace kelu {

LineaReceta LineaReceta::fromJson(const Json& j)
{
    LineaReceta r;
    r.i = strField(j, "i");
    r.q = numField(j, "q");
    r.extra = extraFields(j, {"i", "q"});
    return r;
}

Json LineaReceta::toJson() const
{
    Json j = Json::object();
    j["i"] = toStd(i);
    j["q"] = jnum(q);
    appendExtra(j, extra);
    return j;
}

Plato Plato::fromJson(const Json& j)
{
    Plato p;
    p.id = intField(j, "id");
    p.name = strField(j, "name");
    p.cat = strField(j, "cat");
    p.emoji = strField(j, "emoji");
    p.price = numField(j, "price");
    readRecords<LineaReceta>(j, "recipe", p.recipe);
    p.extra = extraFields(j, {"id", "name", "cat", "emoji", "price", "recipe"});
    return p;
}

Json Plato::toJson() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["cat"] = toStd(cat);
    j["emoji"] = toStd(emoji);
    j["price"] = jnum(price);
    j["recipe"] = writeRecords(recipe);
    appendExtra(j, extra);
    return j;
}

} // namespace kelu
