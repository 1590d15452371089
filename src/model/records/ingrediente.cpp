/*
 * Converts an ingredient between Ingrediente and JSON and decides, by unit, whether its stock is
 * low.
 */
#include "ingrediente.h"

#include "model/json_view.h"

namespace kelu {

namespace {
template <class J> Ingrediente readIngrediente(const J& j)
{
    Ingrediente i;
    i.id = strField(j, "id");
    i.name = strField(j, "name");
    i.emoji = strField(j, "emoji");
    i.unit = strField(j, "unit");
    // faltante is neither read nor written here, so every record read starts with it at 0.
    i.stock = numField(j, "stock");
    i.cost = numField(j, "cost");
    i.src = sourceText(j);
    return i;
}
} // namespace

Ingrediente Ingrediente::fromJson(const Json& j)
{
    return readIngrediente(j);
}

Ingrediente Ingrediente::fromJson(const JsonNode& j)
{
    return readIngrediente(j);
}

Json Ingrediente::fields() const
{
    Json j = Json::object();
    j["id"] = toStd(id);
    j["name"] = toStd(name);
    j["emoji"] = toStd(emoji);
    j["unit"] = toStd(unit);
    j["stock"] = jnum(stock);
    j["cost"] = jnum(cost);
    return j;
}

Json Ingrediente::toJson() const
{
    return storedJson(*this);
}

double lowStockLimit(const QString& unit)
{
    // Matching is exact and case-sensitive, so "ML" or an empty unit falls through to 600. For
    // example, 600 g is low and 600.5 g is not.
    if (unit == QLatin1String("und"))
        return 12;
    if (unit == QLatin1String("ml"))
        return 800;
    return 600;
}

bool isLow(const Ingrediente& ing)
{
    return ing.stock <= lowStockLimit(ing.unit);
}

} // namespace kelu
