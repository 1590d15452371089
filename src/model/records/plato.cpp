/*
 * Converts a dish and its recipe lines between structs and JSON. Each recipe line holds an
 * ingredient id and a quantity per portion, which platoCost and maxPreparable resolve against the
 * ingredient list. The dish reader fills recipe from the "recipe" array through LineaReceta's
 * reader, and fields() writes it back through writeRecords.
 */
#include "plato.h"

#include "model/json_view.h"

namespace kelu {

namespace {
template <class J> LineaReceta readLineaReceta(const J& j)
{
    LineaReceta r;
    r.i = strField(j, "i");
    // A q of 0 adds no cost and is skipped by maxPreparable, so such a line neither costs anything
    // nor limits portions.
    r.q = numField(j, "q");
    r.src = sourceText(j);
    return r;
}
} // namespace

LineaReceta LineaReceta::fromJson(const Json& j)
{
    return readLineaReceta(j);
}

LineaReceta LineaReceta::fromJson(const JsonNode& j)
{
    return readLineaReceta(j);
}

Json LineaReceta::fields() const
{
    Json j = Json::object();
    j["i"] = toStd(i);
    j["q"] = jnum(q);
    return j;
}

Json LineaReceta::toJson() const
{
    return storedJson(*this);
}

namespace {
template <class J> Plato readPlato(const J& j)
{
    Plato p;
    p.id = intField(j, "id");
    p.name = strField(j, "name");
    p.cat = strField(j, "cat");
    p.emoji = strField(j, "emoji");
    p.price = numField(j, "price");
    readRecords<LineaReceta>(j, "recipe", p.recipe);
    p.src = sourceText(j);
    return p;
}
} // namespace

Plato Plato::fromJson(const Json& j)
{
    return readPlato(j);
}

Plato Plato::fromJson(const JsonNode& j)
{
    return readPlato(j);
}

Json Plato::fields() const
{
    Json j = Json::object();
    j["id"] = id;
    j["name"] = toStd(name);
    j["cat"] = toStd(cat);
    j["emoji"] = toStd(emoji);
    j["price"] = jnum(price);
    j["recipe"] = writeRecords(recipe);
    return j;
}

Json Plato::toJson() const
{
    return storedJson(*this);
}

} // namespace kelu
