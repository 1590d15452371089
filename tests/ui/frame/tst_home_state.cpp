/*
 * Checks HomeFigures::compute directly, on hand-built lists of ingredients, sales and tables and
 * an explicit today, so no clock or window is involved. venta and ing build minimal records. A
 * sale's id and timestamp come from its local time in milliseconds, and each quantity becomes one
 * line of the sale.
 */
#include "model/money.h"
#include "ui/frame/home_state.h"

#include <QTest>

using namespace kelu;

namespace {
Ptr<Venta> venta(const QDateTime& at, double total, double cost, std::initializer_list<int> qtys)
{
    Venta v;
    v.id = at.toMSecsSinceEpoch();
    v.ts = static_cast<double>(v.id);
    v.total = total;
    v.cost = cost;
    for (int q : qtys)
        v.items.append(LineaVenta{QStringLiteral("x"), q, {}});
    return share(v);
}
Ptr<Ingrediente> ing(const char* name, const char* unit, double stock)
{
    Ingrediente i;
    i.id = QString::fromLatin1(name);
    i.name = i.id;
    i.unit = QString::fromLatin1(unit);
    i.stock = stock;
    return share(i);
}
} // namespace

class TstHomeState : public QObject
{
    Q_OBJECT
private slots:
    void todayOnLocalDate()
    {
        const QDate today(2026, 12, 15);
        // Only the first two sales fall on today. Sales total 10 + 5 = 15, profit is (10 − 4) + (5
        // − 1) = 10, there are 2 orders, and dishes add up to 2 + 2 + 1 = 5. The sales one
        // millisecond before today and at the next midnight are left out.
        const Lista<Venta> ventas{
            venta(QDateTime(today, QTime(0, 0)), 10, 4, {2, 2}),                  // 2 dishes + 2 packages
            venta(QDateTime(today, QTime(23, 59, 59)), 5, 1, {1}),
            venta(QDateTime(today.addDays(-1), QTime(23, 59, 59, 999)), 100, 1, {9}), // yesterday
            venta(QDateTime(today.addDays(1), QTime(0, 0)), 100, 1, {9}),              // tomorrow
        };
        Venta noTs;
        noTs.total = 50;
        Lista<Venta> all = ventas;
        all.push_back(share(noTs)); // no ts: the epoch, never today
        const auto f = HomeFigures::compute({}, all, {}, today);
        QCOMPARE(f.ventasHoy, 15.0);
        QCOMPARE(f.gananciaHoy, 10.0);
        QCOMPARE(f.comandasHoy, 2);
        QCOMPARE(f.platosVendidos, 5);
        QCOMPARE(f.mesasTotal, 0);
        QCOMPARE(f.mesasActivas, 0);
    }

    void negativeProfitKeepsSign()
    {
        const QDate today(2026, 12, 15);
        // A total of 1 against a cost of 3.5 gives −2.5, which fmt must print with its minus sign.
        const auto f = HomeFigures::compute({}, {venta(QDateTime(today, QTime(12, 0)), 1, 3.5, {1})}, {}, today);
        QCOMPARE(QStringLiteral("$") + fmt(f.gananciaHoy), QStringLiteral("$-2.50"));
    }

    void activeTablesByStoredState()
    {
        Lista<Mesa> mesas;
        for (const char* st : {"libre", "ocupada", "por_cobrar", "libre"}) {
            Mesa m;
            m.state = QString::fromLatin1(st);
            mesas.push_back(share(m));
        }
        // Only ocupada and por_cobrar count as active and libre does not, giving 2 active tables
        // out of 4.
        const auto f = HomeFigures::compute({}, {}, mesas, QDate(2026, 1, 1));
        QCOMPARE(f.mesasActivas, 2);
        QCOMPARE(f.mesasTotal, 4);
    }

    void lowIngredientsInListOrder()
    {
        // Six of the seven come back, in list order; only b, at 5000 g, is missing, while d, at
        // 800 ml, is listed.
        const Lista<Ingrediente> ings{ing("a", "g", 10),   ing("b", "g", 5000), ing("c", "und", 12),
                                      ing("d", "ml", 800), ing("e", "g", 0),    ing("f", "und", 1),
                                      ing("g", "ml", 1)};
        const auto f = HomeFigures::compute(ings, {}, {}, QDate(2026, 1, 1));
        QCOMPARE(f.bajos.size(), 6);
        QCOMPARE(f.bajos[0]->id, QStringLiteral("a"));
        QCOMPARE(f.bajos[1]->id, QStringLiteral("c"));
        QCOMPARE(f.bajos[5]->id, QStringLiteral("g"));
    }
};

QTEST_GUILESS_MAIN(TstHomeState)
#include "tst_home_state.moc"
