/*
 * Holds the fixed lists the program picks from: payment methods, dish categories, order origins,
 * ingredient units and table states. Each is a function-local static built on first call and
 * returned by reference, so pointers and references into it stay valid for the program's life.
 * Lookups compare a key with each entry's key in list order.
 */
#include "catalogs.h"

namespace kelu {

const std::array<PayMethod, 5>& PAY()
{
    static const std::array<PayMethod, 5> pay{{
        {"pm", QStringLiteral("Pago Móvil"), "phone", "#2ED8A3"},
        {"pdv", QStringLiteral("Punto de venta"), "card", "#0984E3"},
        {"zelle", QStringLiteral("Zelle"), "banknote", "#6C5CE7"},
        {"binance", QStringLiteral("Binance"), "coin", "#F0B90B"},
        {"efectivo", QStringLiteral("Efectivo $"), "dollar", "#00B894"},
    }};
    return pay;
}

const PayMethod* payMethod(const QString& key)
{
    for (const auto& p : PAY())
        if (key == QLatin1String(p.key))
            return &p;
    // An unknown key gives null, so every caller must check the result.
    return nullptr;
}

const QStringList& CATS()
{
    static const QStringList cats{QStringLiteral("Entradas"), QStringLiteral("Platos fuertes"),
                                  QStringLiteral("Postres"), QStringLiteral("Bebidas")};
    return cats;
}

const QStringList& ORIGENES()
{
    static const QStringList o{QStringLiteral("Para llevar"), QStringLiteral("Delivery")};
    return o;
}

const QStringList& UNIDADES()
{
    static const QStringList u{QStringLiteral("g"), QStringLiteral("ml"), QStringLiteral("und")};
    return u;
}

const std::array<MesaState, 3>& MESA_STATE()
{
    static const std::array<MesaState, 3> s{{
        {"libre", QStringLiteral("Libre"), "#2ED8A3"},
        {"ocupada", QStringLiteral("Ocupada"), "#F5A623"},
        {"por_cobrar", QStringLiteral("Por cobrar"), "#E1663F"},
    }};
    return s;
}

const MesaState& mesaState(const QString& key)
{
    for (const auto& s : MESA_STATE())
        if (key == QLatin1String(s.key))
            return s;
    // An unknown state key reads as the first entry, "libre", rather than failing.
    return MESA_STATE()[0];
}

} // namespace kelu
