/*
 * Builds small model records for the report and balance tests: at() turns a local date and time
 * into epoch milliseconds, and venta, compra and devolucion take that timestamp both as the
 * record's time and as its id. Records made at the same millisecond therefore get the same id.
 * Each builder fills a default-constructed record and passes it to kelu::share.
 */
#pragma once

#include "model/records/compra.h"
#include "model/records/devolucion.h"
#include "model/records/lista.h"
#include "model/records/plato.h"
#include "model/records/venta.h"

#include <QDateTime>

// Small records for the reports and the balance, at local times.
inline double at(int y, int m, int d, int h = 12, int min = 0, int s = 0, int ms = 0)
{
    // The date and time are taken in local time, with noon as the default hour.
    return static_cast<double>(QDateTime(QDate(y, m, d), QTime(h, min, s, ms)).toMSecsSinceEpoch());
}

inline kelu::Ptr<kelu::Venta> venta(double ts, double total, double cost = 0, const char* method = "pm",
                                    QList<kelu::LineaVenta> items = {}, const char* origen = "Mesa 1")
{
    kelu::Venta v;
    // The id is the timestamp truncated to whole milliseconds.
    v.id = static_cast<std::int64_t>(ts);
    v.ts = ts;
    v.total = total;
    v.cost = cost;
    // The method is read as Latin-1 but the origin as UTF-8, so only the origin may carry accented
    // text.
    v.method = QString::fromLatin1(method);
    v.origen = QString::fromUtf8(origen);
    v.items = std::move(items);
    return kelu::share(std::move(v));
}

inline kelu::LineaVenta linea(const char* name, std::int64_t qty)
{
    kelu::LineaVenta l;
    l.name = QString::fromUtf8(name);
    l.qty = qty;
    return l;
}

inline kelu::Ptr<kelu::Compra> compra(double ts, const char* tipo, double monto)
{
    kelu::Compra c;
    c.id = static_cast<std::int64_t>(ts);
    c.ts = ts;
    c.tipo = QString::fromLatin1(tipo);
    c.desc = QStringLiteral("x");
    c.monto = monto;
    c.method = QStringLiteral("efectivo");
    return kelu::share(std::move(c));
}

inline kelu::Ptr<kelu::Plato> plato(std::int64_t id, const char* name, double price)
{
    kelu::Plato p;
    p.id = id;
    p.name = QString::fromUtf8(name);
    p.cat = QStringLiteral("Platos fuertes");
    p.emoji = QStringLiteral("🍛");
    p.price = price;
    return kelu::share(std::move(p));
}

inline kelu::Ptr<kelu::Devolucion> devolucion(double ts, double cost, std::int64_t qty = 1)
{
    kelu::Devolucion d;
    // The id is the whole milliseconds followed by "-1": a timestamp of 1000.0 gives "1000-1".
    d.id = QStringLiteral("%1-1").arg(static_cast<std::int64_t>(ts));
    d.ts = ts;
    d.name = QStringLiteral("Arepa");
    d.qty = qty;
    d.cost = cost;
    d.origen = QStringLiteral("Mesa 1");
    return kelu::share(std::move(d));
}
