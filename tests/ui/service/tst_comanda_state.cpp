/*
 * Exercises ComandaState without a GUI: building a cart, totals, packaging modes, stock
 * deductions, charging with its save-confirmation cycle, and adding to a table account. A fixed
 * clock makes a sale's id predictable. The shared fixtures are three ingredients and four dishes;
 * "Fantasma" names an ingredient, "borrado", that is not in the list. Several tests feed amounts
 * near the double limit to check that overflowing totals, costs and accounts are refused and leave
 * the order untouched.
 */
#include "../menu/menu_fixture.h"
#include "model/clock.h"
#include "model/recipe.h"
#include "ui/service/comanda_state.h"

#include <QTest>

using namespace kelu;

namespace {
// Builds a shared table with an optional account and a state that defaults to "libre".
Ptr<Mesa> mesa(std::int64_t id, const char* name, QList<LineaCuenta> cuenta = {}, const char* state = "libre")
{
    Mesa m;
    m.id = id;
    m.name = QString::fromLatin1(name);
    m.cuenta = cuenta;
    m.state = QString::fromLatin1(state);
    return share(m);
}
// Builds a packaging config; passing std::nullopt as the price gives a blank price.
EmpaqueCfg empaque(const char* modo, std::optional<double> precio)
{
    EmpaqueCfg e;
    e.modo = QString::fromLatin1(modo);
    e.precio = NumOrBlank{precio};
    return e;
}
} // namespace

class TstComandaState : public QObject
{
    Q_OBJECT
    Lista<Ingrediente> ings{mkIng("queso", "Queso", "g", 150, 0.01),
                            mkIng("harina", "Harina", "g", 1000, 0.002),
                            mkIng("huevo", "Huevo", "und", 10, 0.2)};
    Lista<Plato> platos{mkPlato(1, "Tequeños", "Entradas", 5, {{"queso", 100}, {"harina", 50}}),
                        mkPlato(2, "Arepa", "Platos fuertes", 2.5, {{"harina", 120}, {"queso", 30}}),
                        mkPlato(3, "Agua", "Bebidas", 1, {}),
                        mkPlato(4, "Fantasma", "Postres", 3, {{"borrado", 10}, {"huevo", 1}})};

  private slots:
    // A fixed clock lets tests compare a new sale's id exactly, since the id equals the current
    // time.
    void init() { Clock::setFixed(1765800000000); }
    // Restores the real clock so later tests are unaffected.
    void cleanup() { Clock::useSystem(); }

    void cartLines()
    {
        ComandaState s;
        s.agregar(*platos[0]);
        s.agregar(*platos[0]);
        s.agregar(*platos[0]); // one portion left in stock, three in the cart: allowed
        s.agregar(*platos[2]);
        QCOMPARE(s.cart.size(), 2);
        QCOMPARE(s.cart[0].qty, 3);
        // 3 × 5 for Tequeños plus 1 × 1 for Agua gives 16.
        QCOMPARE(s.total(), 16.0);
        // Decrementing a line at qty 1 removes it, leaving only Tequeños.
        s.menos(1);
        QCOMPARE(s.cart.size(), 1);
        s.mas(0);
        QCOMPARE(s.cart[0].qty, 4);
    }

    void sharedIngredientDeductsOnceClamped()
    {
        ComandaState s;
        s.agregar(*platos[0]);
        s.agregar(*platos[0]);
        s.agregar(*platos[0]);
        s.agregar(*platos[1]);
        // Sums each ingredient across all cart lines before subtracting, so cheese shared by both
        // dishes is deducted once as a total.
        const auto [next, deducciones] = ComandaState::deducir(s.cart, platos, ings);
        QCOMPARE(next[0]->stock, 0.0);   // queso: 150 - (300 + 30), clamped
        QCOMPARE(next[1]->stock, 730.0); // harina: 1000 - (150 + 120)
        QCOMPARE(next[2], ings[2]);      // untouched records stay the same objects
        // Only cheese and flour are touched, and the egg record is not.
        QCOMPARE(deducciones.size(), 2);
        QCOMPARE(deducciones[0].name, QStringLiteral("Queso"));
        QCOMPARE(deducciones[0].qty, 330.0);
        QCOMPARE(deducciones[1].qty, 270.0);
        // With cheese at 0, no further portion of Tequeños can be made.
        QCOMPARE(maxPreparable(*platos[0], next), Porciones(0));
    }

    void deductionTiesKeepOrderAndMissingIngredientIsSkipped()
    {
        ComandaState s;
        s.agregar(*platos[3]);
        const auto [next, deducciones] = ComandaState::deducir(s.cart, platos, ings);
        QCOMPARE(deducciones.size(), 1); // "borrado" is not in the list
        // Egg goes from 10 to 9; the missing ingredient is skipped rather than failing the
        // deduction.
        QCOMPARE(next[2]->stock, 9.0);
        // Equal 5 g amounts of each ingredient; the deductions follow the recipe's order (flour,
        // then cheese), not the ingredient list's order.
        const Lista<Plato> tie{mkPlato(9, "T", "Entradas", 1, {{"harina", 5}, {"queso", 5}})};
        ComandaState t;
        t.agregar(*tie[0]);
        const auto d = ComandaState::deducir(t.cart, tie, ings).second;
        QCOMPARE(d[0].name, QStringLiteral("Harina"));
        QCOMPARE(d[1].name, QStringLiteral("Queso"));
    }

    void directChargeWithPackagingCharged()
    {
        ComandaState s(QStringLiteral("Para llevar"));
        s.agregar(*platos[0]);
        s.agregar(*platos[0]); // 10.00 of dishes
        s.masEmpaque();
        s.masEmpaque();
        const auto cfg = empaque("cobrar", 0.5);
        // 10.00 for the dishes plus 2 × 0.50 charged packaging gives 11.00.
        QCOMPARE(s.totalCobrar(cfg, false), 11.0);
        // Charging is refused until a payment method is set.
        QVERIFY(!s.cobrar(platos, ings, {}, {}, cfg, 40)); // no method yet
        s.method = QStringLiteral("pm");
        const Lista<Venta> before{share(Venta{})};
        // The new sale is placed first and the earlier sales follow as the same objects.
        const auto r = s.cobrar(platos, ings, before, {}, cfg, 40);
        QVERIFY(r);
        QCOMPARE(r->ventas.size(), 2u);
        QCOMPARE(r->ventas[1], before[0]);
        const Venta& v = *r->ventas[0];
        QCOMPARE(v.total, 11.0);
        QCOMPARE(*v.subtotal, 10.0);
        QCOMPARE(v.empaque, 2);
        QCOMPARE(v.items.size(), 2);
        QCOMPARE(v.items[1].name, QStringLiteral("Empaque para llevar"));
        QCOMPARE(v.items[1].qty, 2);
        // The exchange rate passed in (40) is stored on the sale.
        QCOMPARE(v.bcv, 40.0);
        QCOMPARE(v.origen, QStringLiteral("Para llevar"));
        // The id equals the fixed clock time set in init().
        QCOMPARE(v.id, 1765800000000);
        const std::string json = dumpJson(v.toJson());
        QVERIFY(json.find("propina") == std::string::npos);
        // Tax and service are written as 0, and no tip key appears at all.
        QVERIFY(json.find("\"iva\":0,\"serv\":0,\"empaque\":2,\"bcv\":40") != std::string::npos);
        // Until the store has it on disk the order stays as charged and cannot change or be charged again.
        QVERIFY(!s.done && s.pendiente && s.guardado == Guardado::Guardando);
        QCOMPARE(s.cart.size(), 1);
        s.agregar(*platos[0]);
        s.masEmpaque();
        QCOMPARE(s.cart[0].qty, 2);
        QCOMPARE(s.emp, 2);
        QVERIFY(!s.cobrar(platos, ings, before, {}, cfg, 40));
        // A retry is not possible while the save is still in progress.
        QVERIFY(!s.reintentar());
        // A failed save marks the sale rejected; retrying is then allowed, but a second charge
        // still is not.
        s.confirmar(false);
        QVERIFY(!s.done && s.guardado == Guardado::Rechazado);
        QVERIFY(s.reintentar());
        QVERIFY(!s.cobrar(platos, ings, before, {}, cfg, 40));
        // A successful save fills the done view and clears the cart, method and packaging count.
        s.confirmar(true);
        // The receipt carries the charged packaging; the screen is reset for the next order.
        QCOMPARE(s.done->recibo.items.last().name, QStringLiteral("Empaque para llevar"));
        // 2 packages × 0.50 gives 1.00 of packaging on the receipt.
        QCOMPARE(s.done->recibo.empaque, 1.0);
        QCOMPARE(s.done->total, 11.0);
        QVERIFY(s.cart.isEmpty());
        QVERIFY(!s.method);
        QCOMPARE(s.emp, 0);
        // The origin survives until nuevaComanda() clears it along with the done view.
        QCOMPARE(*s.origen, QStringLiteral("Para llevar"));
        s.nuevaComanda();
        QVERIFY(!s.done && !s.origen);
    }

    // Charging for the frame to put the sale first gives the very sale, stock and done view that
    // charging into a whole new list gives.
    void chargeGivingOnlyTheNewSaleMatchesTheWholeList()
    {
        const auto cfg = empaque("cobrar", 0.5);
        auto fill = [this](ComandaState& s) {
            s.agregar(*platos[0]);
            s.agregar(*platos[1]);
            s.masEmpaque();
            s.method = QStringLiteral("pm");
        };
        ComandaState a(QStringLiteral("Delivery")), b(QStringLiteral("Delivery"));
        fill(a);
        fill(b);
        const Lista<Venta> before{share(Venta{})};
        const auto whole = a.cobrar(platos, ings, before, {}, cfg, 40);
        // This overload takes no sale list and returns only the new sale, for the caller to put
        // first.
        const auto only = b.cobrar(platos, ings, {}, cfg, 40);
        QVERIFY(whole && only);
        a.confirmar(true);
        b.confirmar(true);
        // Compared by stored text, so every saved field must match.
        QCOMPARE(storedText(*only->venta), storedText(*whole->ventas[0]));
        QCOMPARE(only->ings.size(), whole->ings.size());
        for (std::size_t i = 0; i < ings.size(); ++i)
            QCOMPARE(only->ings[i]->stock, whole->ings[i]->stock);
        QCOMPARE(only->ings[2], ings[2]); // untouched stock stays the same object
        QCOMPARE(b.done->total, a.done->total);
        QCOMPARE(b.done->deducciones.size(), a.done->deducciones.size());
        QVERIFY(b.cart.isEmpty() && !b.method && b.emp == 0);
        QVERIFY(!b.cobrar(platos, ings, {}, cfg, 40)); // nothing left to charge
    }

    void directChargeWithPackagingAsCost()
    {
        ComandaState s(QStringLiteral("Delivery"));
        s.agregar(*platos[0]);
        s.agregar(*platos[0]);
        s.masEmpaque();
        s.masEmpaque();
        s.method = QStringLiteral("efectivo");
        const auto cfg = empaque("costo", 0.5);
        // The recipe cost of the dishes alone, before any packaging.
        const double costoPlatos = s.costo(platos, ings);
        const auto r = s.cobrar(platos, ings, {}, {}, cfg, 40);
        const Venta& v = *r->ventas[0];
        // In "costo" mode the customer pays only the dishes (2 × 5), while 2 × 0.50 = 1.00 is
        // added to the cost.
        QCOMPARE(v.total, 10.0);
        QCOMPARE(v.cost, costoPlatos + 1.0);
        QCOMPARE(v.items.last().name, QStringLiteral("Empaque (costo interno)"));
        s.confirmar(true);
        QCOMPARE(s.done->recibo.items.size(), 1); // never on the receipt
        QCOMPARE(s.done->recibo.empaque, 0.0);
    }

    // Only "cobrar" charges the customer and only "costo" counts as a cost; anything else stored
    // there does neither.
    void oddPackagingModeChargesNothing()
    {
        ComandaState s(QStringLiteral("Para llevar"));
        s.agregar(*platos[2]);
        s.masEmpaque();
        // The match is exact and case-sensitive, so "Cobrar" and the empty string count as neither
        // mode.
        for (const char* modo : {"", "Cobrar", "gratis"}) {
            const auto e = s.empaque(empaque(modo, 0.5), false);
            QCOMPARE(e.cobrado, 0.0);
            QCOMPARE(e.costo, 0.0);
            // Only the 1.00 for Agua is charged.
            QCOMPARE(s.totalCobrar(empaque(modo, 0.5), false), 1.0);
        }
    }

    void blankPackagingPriceCountsZero()
    {
        ComandaState s(QStringLiteral("Para llevar"));
        s.agregar(*platos[2]);
        s.masEmpaque();
        // A blank price counts as 0, so only Agua's 1.00 is charged.
        QCOMPARE(s.totalCobrar(empaque("cobrar", std::nullopt), false), 1.0);
        // Decrementing from 1 twice stops at 0 instead of going negative.
        s.menosEmpaque();
        s.menosEmpaque();
        QCOMPARE(s.emp, 0);
    }

    void addToTableMergesKeepingPrice()
    {
        const Lista<Mesa> mesas{mesa(1, "Mesa 1"),
                                mesa(2, "Mesa 2", {LineaCuenta{1, "Tequeños", "🧀", 4, 2, {}}})};
        ComandaState s(QStringLiteral("Mesa 2"));
        s.masEmpaque();        // ignored for a table
        s.agregar(*platos[0]); // the menu price is 5 now
        s.agregar(*platos[2]);
        QVERIFY(s.mesa(mesas));
        // For a table, packaging is left out: 5 + 1 = 6.
        QCOMPARE(s.totalCobrar(empaque("cobrar", 0.5), true), 6.0);
        const auto r = s.agregarAMesa(platos, ings, mesas);
        QVERIFY(r);
        const Mesa& m = *r->mesas[1];
        QCOMPARE(m.cuenta.size(), 2);
        // The new portion merges into the existing line by dish, keeping the line's price of 4.
        QCOMPARE(m.cuenta[0].qty, 3);
        QCOMPARE(m.cuenta[0].price, 4.0);
        QCOMPARE(m.cuenta[1].name, QStringLiteral("Agua"));
        QCOMPARE(m.state, QStringLiteral("ocupada"));
        // A table that is not changed stays the same shared object.
        QCOMPARE(r->mesas[0], mesas[0]);
        QCOMPARE(r->aviso.mesa, QStringLiteral("Mesa 2"));
        // The prior account (2 × 4 = 8) plus this cart's 6.
        QCOMPARE(r->aviso.cuenta, 8.0 + 6.0);
        QVERIFY(s.cart.isEmpty());
        QCOMPARE(*s.origen, QStringLiteral("Mesa 2"));
        // The packaging count is kept; only the cart is cleared.
        QCOMPARE(s.emp, 1);
        // 150 − 100 g of cheese for the one Tequeños gives 50.
        QCOMPARE(r->ings[0]->stock, 50.0);
        // A table order cannot be charged directly.
        s.agregar(*platos[2]);
        s.method = QStringLiteral("pm");
        // An order whose origin is a table cannot be charged directly.
        QVERIFY(!s.cobrar(platos, ings, {}, mesas, empaque("cobrar", 0.5), 40));
    }

    void originNamingNoTable()
    {
        ComandaState s(QStringLiteral("Mesa 9")); // removed meanwhile
        s.agregar(*platos[2]);
        // The table is looked up by name, so a removed table yields nothing and nothing can be
        // added.
        QVERIFY(!s.mesa({mesa(1, "Mesa 1")}));
        QVERIFY(!s.agregarAMesa(platos, ings, {mesa(1, "Mesa 1")}));
    }

    void deletedDishCostsZero()
    {
        ComandaState s(QStringLiteral("Para llevar"));
        // Dish id 77 is not on the menu, so it has no recipe cost and deducts no stock, yet its
        // line still charges 3 × 2 = 6.
        s.cart.append(LineaCuenta{77, QStringLiteral("Viejo"), QStringLiteral("🍲"), 3, 2, {}});
        QCOMPARE(s.costo(platos, ings), 0.0);
        s.method = QStringLiteral("zelle");
        const auto r = s.cobrar(platos, ings, {}, {}, empaque("cobrar", 0.5), 40);
        QVERIFY(r);
        s.confirmar(true);
        QVERIFY(s.done->deducciones.isEmpty());
        QCOMPARE(r->ventas[0]->total, 6.0);
    }

    // A dish priced 1e308 sold twice made an infinite total, stored as "total":null.
    void infiniteChargeIsRefused_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("portions");
        QTest::addColumn<double>("costPerGram"); // of the dish's 100 g of cheese
        QTest::addColumn<double>("packagePrice");
        QTest::addColumn<QString>("modo");
        QTest::addColumn<bool>("finiteWithoutPackages");
        // 2 × 1e308 overflows the total.
        QTest::addRow("price sold twice") << 1e308 << 2 << 0.01 << 0.5 << "cobrar" << false;
        // 100 g × 1e307 per gram overflows the recipe cost.
        QTest::addRow("recipe cost") << 5.0 << 1 << 1e307 << 0.5 << "cobrar" << false;
        // 2 packages × 1e308 overflow; without packages, the dish alone is finite.
        QTest::addRow("packaging charged") << 5.0 << 1 << 0.01 << 1e308 << "cobrar" << true;
        QTest::addRow("packaging as cost") << 5.0 << 1 << 0.01 << 1e308 << "costo" << true;
    }
    void infiniteChargeIsRefused()
    {
        QFETCH(double, price);
        QFETCH(int, portions);
        QFETCH(double, costPerGram);
        QFETCH(double, packagePrice);
        QFETCH(QString, modo);
        QFETCH(bool, finiteWithoutPackages);
        const Lista<Ingrediente> stock{mkIng("queso", "Queso", "g", 5000, costPerGram)};
        const Lista<Plato> menu{mkPlato(9, "Caro", "Platos fuertes", price, {{"queso", 100}})};
        const auto cfg = empaque(modo.toLatin1().constData(), packagePrice);
        ComandaState s(QStringLiteral("Para llevar"));
        for (int i = 0; i < portions; ++i)
            s.agregar(*menu[0]);
        s.masEmpaque();
        s.masEmpaque();
        s.method = QStringLiteral("efectivo");
        // cobrable() is the same check the charge applies, so it can disable the button before any
        // attempt.
        QVERIFY(!s.cobrable(menu, stock, cfg));
        QVERIFY(!s.cobrar(menu, stock, {}, {}, cfg, 40));
        QVERIFY(!s.done); // nothing charged, the order stays as it was
        QCOMPARE(s.cart.size(), 1);
        QCOMPARE(s.cart[0].qty, portions);
        QCOMPARE(s.method, QStringLiteral("efectivo"));
        QCOMPARE(s.emp, 2);

        // Dropping the packages isolates the dishes' own total and cost.
        s.emp = 0; // without the packages, only the dishes' own figures count
        QCOMPARE(s.cobrable(menu, stock, cfg), finiteWithoutPackages);
        QCOMPARE(s.cobrar(menu, stock, {}, {}, cfg, 40).has_value(), finiteWithoutPackages);
    }

    // A table account that would add up to an infinite amount could never be charged.
    void infiniteTableAccountIsRefused()
    {
        const Lista<Plato> menu{mkPlato(9, "Caro", "Platos fuertes", 1e308, {{"queso", 100}})};
        const Lista<Mesa> mesas{mesa(1, "Mesa 1", {LineaCuenta{9, "Caro", "🍲", 1e308, 1, {}}}, "ocupada")};
        ComandaState s(QStringLiteral("Mesa 1"));
        s.agregar(*menu[0]);
        // The existing 1e308 plus another 1e308 overflows the account, so nothing is added and the
        // cart is kept.
        QVERIFY(!s.cabeEnCuenta(mesas));
        QVERIFY(!s.agregarAMesa(menu, ings, mesas));
        QCOMPARE(s.cart.size(), 1);
        const Lista<Mesa> libre{mesa(1, "Mesa 1")};
        // A free table with an empty account holds a single 1e308 line without overflow.
        QVERIFY(s.cabeEnCuenta(libre));
        QVERIFY(s.agregarAMesa(menu, ings, libre));
    }

    void gridByCategory()
    {
        ComandaState s;
        // With no category chosen there is one group per category, four here.
        QCOMPARE(s.grid(platos).size(), 4);
        s.cat = QStringLiteral("Bebidas");
        const auto g = s.grid(platos);
        QCOMPARE(g.size(), 1);
        QCOMPARE(g[0].second.size(), 1u);
        // An empty menu still yields one group, which holds no dishes.
        QCOMPARE(s.grid({}).first().second.size(), 0u);
    }
};

// No widgets are used, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstComandaState)
#include "tst_comanda_state.moc"
