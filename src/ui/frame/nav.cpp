/*
 * Holds the fixed table of navigation entries, built on the first call and kept for the whole
 * program, and a lookup of an entry by its id.
 */
#include "nav.h"

namespace kelu {

const std::array<NavEntry, 10>& NAV()
{
    // Each row is id, label, icon name (drawn only if it is in ICON_PATHS) and whether the screen
    // sits behind the owner lock; the last six are locked.
    static const std::array<NavEntry, 10> nav{{
        {"home", QStringLiteral("Inicio"), "home", false},
        {"comanda", QStringLiteral("Nueva comanda"), "receipt", false},
        {"mesas", QStringLiteral("Mesas"), "utensils", false},
        {"menu", QStringLiteral("Menú"), "book", false},
        {"inventario", QStringLiteral("Ingredientes"), "package", true},
        {"compras", QStringLiteral("Compras"), "cart", true},
        {"precios", QStringLiteral("Calcular precio"), "calculator", true},
        {"balance", QStringLiteral("Balance"), "chart", true},
        {"reportes", QStringLiteral("Reportes"), "trending", true},
        {"admin", QStringLiteral("Administrador"), "shield", true},
    }};
    return nav;
}

const NavEntry* navEntry(const QString& id)
{
    // A linear search over the ten rows; the pointer returned refers to the static table, and an
    // unknown id gives nullptr.
    for (const auto& e : NAV())
        if (id == QLatin1String(e.id))
            return &e;
    return nullptr;
}

} // namespace kelu
