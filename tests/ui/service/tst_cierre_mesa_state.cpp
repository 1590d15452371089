/*
 * Tests CierreMesaState, the state behind closing a table's bill, along with the receipt and
 * table-card helpers. init fixes the clock at NOW and cleanup restores it, so sale ids, timestamps
 * and return ids are predictable. Every test starts from the same fixture: two dishes with
 * recipes, table 1 holding a 15.00 bill, table 2 free, the default TaxCfg and packaging charged at
 * 0.50. montos gives the amounts, cobrar stores a sale and frees the table, and devolver takes
 * back one unit. Both of the last two return nothing when there is nothing to do, and otherwise a
 * new table list.
 */
#include "../menu/menu_fixture.h"
#include "model/clock.h"
#include "ui/service/cierre_mesa_state.h"
#include "print/documento.h"
#include "ui/service/mesas_state.h"

#include <QTest>

using namespace kelu;

namespace {
// Also becomes the id and ts of the stored sale.
constexpr std::int64_t NOW = 1765800000000;

// A bill line with an icon and an empty last field.
LineaCuenta linea(std::int64_t id, const char* name, double price, std::int64_t qty)
{
    return LineaCuenta{id, QString::fromUtf8(name), QStringLiteral("🍽️"), price, qty, {}};
}

// Returns a shared table named "Mesa <id>". Seats keep the Mesa default, which the card tests show
// as 4.
Ptr<Mesa> mesa(QList<LineaCuenta> cuenta, const char* state = "ocupada", std::int64_t id = 1)
{
    Mesa m;
    m.id = id;
    m.name = QStringLiteral("Mesa %1").arg(id);
    m.state = QString::fromLatin1(state);
    m.cuenta = std::move(cuenta);
    return share(m);
}

EmpaqueCfg empaque(const char* modo, double precio)
{
    EmpaqueCfg e;
    e.modo = QString::fromLatin1(modo);
    e.precio = NumOrBlank{precio};
    return e;
}

// True if any text line of the document starts with start.
bool hasRow(const Documento& d, const QString& start)
{
    for (const auto& l : d.text())
        if (l.startsWith(start)) return true;
    return false;
}
} // namespace

class TstCierreMesaState : public QObject
{
    Q_OBJECT
    Lista<Ingrediente> ings{mkIng("maiz", "Maíz", "g", 5000, 0.01), mkIng("papelon", "Papelón", "g", 5000, 0.005)};
    // Unit recipe costs are Cachapa 100 g × 0.01 = 1.00 and Papelón 40 g × 0.005 = 0.20, so table
    // 1 costs 2 × 1 + 2 × 0.2 = 2.4.
    Lista<Plato> platos{mkPlato(1, "Cachapa", "Platos fuertes", 6, {{"maiz", 100}}),
                        mkPlato(2, "Papelón", "Bebidas", 1.5, {{"papelon", 40}})};
    // 2 × 6.00 + 2 × 1.50: a subtotal of 15.00.
    Lista<Mesa> mesas{mesa({linea(1, "Cachapa", 6, 2), linea(2, "Papelón", 1.5, 2)}),
                      mesa({}, "libre", 2)};
    TaxCfg tax; // IVA 16 % and service 10 %, both on
    // Packaging charged to the customer at 0.50 each.
    EmpaqueCfg cobrarCfg = empaque("cobrar", 0.5);

  private slots:
    // init and cleanup run before and after every test.
    void init() { Clock::setFixed(NOW); }
    void cleanup() { Clock::useSystem(); }

    void billWithTipAndSplit()
    {
        CierreMesaState s(1, tax);
        const Mesa& m = *mesas[0];
        s.propinaPreset(10, m);
        s.personas = 3;
        // IVA at 16 % and service at 10 % of 15 give 2.4 and 1.5. The 10 % preset tip is 1.5, so
        // the total is 20.4, and split by 3 it is 6.8.
        const auto x = s.montos(m, tax, cobrarCfg);
        QCOMPARE(x.subtotal, 15.0);
        QCOMPARE(x.ivaM, 2.4);
        QCOMPARE(x.servM, 1.5);
        QCOMPARE(x.propN, 1.5);
        QCOMPARE(x.total, 20.4);
        QCOMPARE(x.porPersona, 6.8);
        // Only the preset that matches the current tip shows as active.
        QVERIFY(s.presetActivo(10, m));
        QVERIFY(!s.presetActivo(0, m));
        QVERIFY(!s.presetActivo(15, m));
    }

    // The stored sale of a table charge, byte for byte: field order, the tip present, packages
    // as a count, integral numbers without ".0".
    void chargeStoresTheSaleAndFreesTheTable()
    {
        CierreMesaState s(1, tax);
        s.propinaPreset(10, *mesas[0]);
        s.personas = 3;
        s.method = QStringLiteral("pm");
        // The last argument is the exchange rate, stored with the sale as bcv.
        const auto r = s.cobrar(mesas, platos, ings, tax, cobrarCfg, 92.47);
        QVERIFY(r);
        // The cost is 2.4 from the recipes, packaging is stored as a count of 0, and the subtotal
        // of 15 has no decimals.
        QCOMPARE(QString::fromStdString(storedText(*r->venta)),
                 QStringLiteral("{\"id\":1765800000000,\"ts\":1765800000000,\"items\":[{\"name\":\"Cachapa\",\"qty\":2},"
                                "{\"name\":\"Papelón\",\"qty\":2}],\"total\":20.4,\"cost\":2.4,\"method\":\"pm\","
                                "\"origen\":\"Mesa 1\",\"subtotal\":15,\"iva\":2.4,\"serv\":1.5,\"propina\":1.5,"
                                "\"empaque\":0,\"bcv\":92.47}"));
        QCOMPARE(r->mesas[0]->state, QStringLiteral("libre"));
        QVERIFY(r->mesas[0]->cuenta.isEmpty());
        // Compares pointers: the untouched table is shared, not rebuilt.
        QCOMPARE(r->mesas[1], mesas[1]); // the other tables are the very same records

        QVERIFY(s.hecho());
        // reciboData keeps the charged bill so it can be printed after the table is cleared.
        const ReciboVentaData& d = *s.reciboData;
        QCOMPARE(d.total, 20.4);
        QCOMPARE(d.method, QStringLiteral("pm"));
        QVERIFY(d.pagado);
        QCOMPARE(d.personas, 3);
        // The receipt repeats the split: 20.4 / 3 = 6.80 each.
        const Documento doc = reciboVenta(d, Perfil{}, 92.47);
        QCOMPARE(doc.titulo, QStringLiteral("Recibo de consumo"));
        QVERIFY(doc.text().contains(QStringLiteral("TOTAL | $20.40")));
        QVERIFY(doc.text().contains(QStringLiteral("Dividir entre 3 | $6.80 c/u")));
    }

    // A second press, quick or while the first is still being stored, records nothing.
    void chargeHappensOnce()
    {
        CierreMesaState s(1, tax);
        s.method = QStringLiteral("efectivo");
        const auto first = s.cobrar(mesas, platos, ings, tax, cobrarCfg, 92.47);
        QVERIFY(first);
        // The same state refuses after its first charge, whether given the old table list or the
        // new one.
        QVERIFY(!s.cobrar(mesas, platos, ings, tax, cobrarCfg, 92.47));
        QVERIFY(!s.cobrar(first->mesas, platos, ings, tax, cobrarCfg, 92.47));
        // Another dialog on the freed table has nothing to charge.
        CierreMesaState other(1, tax);
        other.method = QStringLiteral("efectivo");
        // A fresh state finds table 1 empty, so it has nothing to charge.
        QVERIFY(!other.cobrar(first->mesas, platos, ings, tax, cobrarCfg, 92.47));
    }

    void noMethodNoCharge()
    {
        CierreMesaState s(1, tax);
        // With no method chosen nothing is charged, and the state does not count as done.
        QVERIFY(!s.cobrar(mesas, platos, ings, tax, cobrarCfg, 92.47));
        QVERIFY(!s.hecho());
    }

    void ivaOffForThisBillOnly()
    {
        CierreMesaState s(1, tax);
        s.iva = false;
        s.method = QStringLiteral("pdv");
        const Mesa& m = *mesas[0];
        s.propinaPreset(10, m);
        // Without IVA the total is 15 + 1.5 service + 1.5 tip = 18.
        QCOMPARE(s.montos(m, tax, cobrarCfg).total, 18.0);
        const auto unpaid = reciboVenta(s.cuenta(m, tax, cobrarCfg), Perfil{}, 92.47);
        QVERIFY(!hasRow(unpaid, QStringLiteral("IVA")));
        // Before the charge, the receipt is marked as unpaid.
        QVERIFY(unpaid.text().contains(QStringLiteral("[ — PENDIENTE DE PAGO — ]")));
        const auto r = s.cobrar(mesas, platos, ings, tax, cobrarCfg, 92.47);
        QVERIFY(r);
        QCOMPARE(r->venta->iva, 0.0);
        QCOMPARE(r->venta->total, 18.0);
        QVERIFY(!hasRow(reciboVenta(*s.reciboData, Perfil{}, 92.47), QStringLiteral("IVA")));
        QVERIFY(CierreMesaState(1, tax).iva); // the next bill starts from the settings again
    }

    void packagingByMode()
    {
        const Mesa& m = *mesas[0];
        CierreMesaState costo(1, tax);
        costo.masEmpaque();
        costo.method = QStringLiteral("zelle");
        const EmpaqueCfg costoCfg = empaque("costo", 0.5);
        // In "costo" mode the package is not charged, so the total is 15 + 2.4 + 1.5 = 18.9 with
        // no tip. Its 0.50 goes into the cost instead.
        QCOMPARE(costo.montos(m, tax, costoCfg).total, 15.0 + 2.4 + 1.5);
        QCOMPARE(costo.costo(m, platos, ings, costoCfg), 2.4 + 0.5);
        QVERIFY(!hasRow(reciboVenta(costo.cuenta(m, tax, costoCfg), Perfil{}, 1), QStringLiteral("Empaque")));
        const auto r = costo.cobrar(mesas, platos, ings, tax, costoCfg, 92.47);
        QVERIFY(r);
        const Venta& v = *r->venta;
        QCOMPARE(v.total, 18.9);
        QCOMPARE(v.cost, 2.9);
        // The stored sale counts packages and lists them as a final line, but the customer receipt
        // leaves that line out.
        QCOMPARE(v.empaque, 1);
        QCOMPARE(v.items.last().name, QStringLiteral("Empaque (costo interno)"));
        QCOMPARE(v.items.last().qty, 1);
        QVERIFY(!hasRow(reciboVenta(*costo.reciboData, Perfil{}, 1), QStringLiteral("Empaque")));

        CierreMesaState cobrar(1, tax);
        cobrar.masEmpaque();
        cobrar.masEmpaque();
        cobrar.method = QStringLiteral("zelle");
        // In "cobrar" mode two packages charge 2 × 0.50 = 1.00 and add nothing to the cost.
        QCOMPARE(cobrar.montos(m, tax, cobrarCfg).empCobrado, 1.0);
        const auto r2 = cobrar.cobrar(mesas, platos, ings, tax, cobrarCfg, 92.47);
        QCOMPARE(r2->venta->items.last().name, QStringLiteral("Empaque para llevar"));
        QCOMPARE(r2->venta->empaque, 2);
        QCOMPARE(r2->venta->cost, 2.4);
        QVERIFY(reciboVenta(*cobrar.reciboData, Perfil{}, 1).text().contains(QStringLiteral("Empaque | $1.00")));
        // Three decrements from two stop at zero.
        cobrar.menosEmpaque();
        cobrar.menosEmpaque();
        cobrar.menosEmpaque();
        QCOMPARE(cobrar.emp, 0);
    }

    // A mode that is neither "cobrar" nor "costo" was named an internal cost and costed as nothing.
    void packagingOfAnOddModeIsNamedAsItCounts_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("item");
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("cost");
        // The mode must match "cobrar" or "costo" exactly to change anything: 18.9 + 0.5 = 19.4
        // charged, or 2.4 + 0.5 = 2.9 costed. "Costo" and an empty mode change neither and get
        // their own item name.
        QTest::addRow("cobrar") << "cobrar" << "Empaque para llevar" << 19.4 << 2.4;
        QTest::addRow("costo") << "costo" << "Empaque (costo interno)" << 18.9 << 2.9;
        QTest::addRow("neither") << "Costo" << "Empaque (sin cobro ni costo)" << 18.9 << 2.4;
        QTest::addRow("empty") << "" << "Empaque (sin cobro ni costo)" << 18.9 << 2.4;
    }
    void packagingOfAnOddModeIsNamedAsItCounts()
    {
        QFETCH(QString, modo);
        QFETCH(QString, item);
        QFETCH(double, total);
        QFETCH(double, cost);
        const EmpaqueCfg cfg = empaque(modo.toLatin1().constData(), 0.5);
        CierreMesaState s(1, tax);
        s.masEmpaque();
        s.method = QStringLiteral("efectivo");
        const auto r = s.cobrar(mesas, platos, ings, tax, cfg, 92.47);
        QVERIFY(r);
        QCOMPARE(r->venta->items.last().name, item);
        QCOMPARE(r->venta->total, total);
        QCOMPARE(r->venta->cost, cost);
    }

    void tipText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("tip");
        // Only the first comma becomes a point. Text that does not read as a finite, non-negative
        // number counts as no tip, but the typed text is kept as it is.
        QTest::addRow("comma") << "2,5" << "2.5" << 2.5;
        QTest::addRow("point") << "3.25" << "3.25" << 3.25;
        QTest::addRow("only first comma") << "1,5,0" << "1.5,0" << 0.0;
        QTest::addRow("letters") << "abc" << "abc" << 0.0;
        QTest::addRow("negative") << "-3" << "-3" << 0.0;
        QTest::addRow("overflow") << "1e309" << "1e309" << 0.0;
        QTest::addRow("blank") << "" << "" << 0.0;
    }
    void tipText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(double, tip);
        CierreMesaState s(1, tax);
        s.setPropinaTexto(typed);
        QCOMPARE(s.propina, stored);
        QCOMPARE(s.propN(), tip);
        const auto x = s.montos(*mesas[0], tax, cobrarCfg);
        // The bill is 18.9 without a tip, and the total stays finite for every row.
        QCOMPARE(x.total, 18.9 + tip);
        QVERIFY(std::isfinite(x.total));
        QCOMPARE(s.presetActivo(0, *mesas[0]), tip == 0);
    }

    void presetRoundsToTheCentAndShowsActive()
    {
        const auto m = mesa({linea(1, "Cachapa", 13.33, 1)});
        CierreMesaState s(1, tax);
        s.propinaPreset(15, *m);
        // 15 % of 13.33 is 1.9995, which rounds to 2.00.
        QCOMPARE(s.propN(), 2.0);
        QVERIFY(s.presetActivo(15, *m));
        QVERIFY(!s.presetActivo(10, *m));
        QVERIFY(!s.presetActivo(20, *m));
        QVERIFY(!s.presetActivo(0, *m));
        s.propinaPreset(0, *m);
        QCOMPARE(s.propN(), 0.0);
        QVERIFY(s.presetActivo(0, *m));
    }

    // 15 % of $10.10 gave $1.51 where a calculator gives $1.52.
    void tipPresetRoundsLikeACalculator_data()
    {
        QTest::addColumn<double>("price");
        QTest::addColumn<int>("pct");
        QTest::addColumn<QString>("propina");
        // Rounded half up to the cent, so 1.515 gives 1.52 and 0.495 gives 0.5. The stored text
        // drops trailing zeros.
        QTest::addRow("15 pct of 10.10") << 10.10 << 15 << "1.52";
        QTest::addRow("15 pct of 3.30") << 3.30 << 15 << "0.5";
        QTest::addRow("20 pct of 10.10") << 10.10 << 20 << "2.02";
        QTest::addRow("10 pct of 15.00") << 15.0 << 10 << "1.5";
        QTest::addRow("15 pct of 13.33") << 13.33 << 15 << "2";
    }
    void tipPresetRoundsLikeACalculator()
    {
        QFETCH(double, price);
        QFETCH(int, pct);
        QFETCH(QString, propina);
        const auto m = mesa({linea(1, "Cachapa", price, 1)});
        CierreMesaState s(1, tax);
        s.propinaPreset(pct, *m);
        QCOMPARE(s.propina, propina);
        QVERIFY(s.presetActivo(pct, *m));
    }

    void splitNeverBelowOne()
    {
        CierreMesaState s(1, tax);
        // Decreasing leaves at least one person, who pays the full 18.9; adding one more halves
        // it.
        s.menosPersona();
        QCOMPARE(s.personas, 1);
        QCOMPARE(s.montos(*mesas[0], tax, cobrarCfg).porPersona, 18.9);
        s.masPersona();
        QCOMPARE(s.montos(*mesas[0], tax, cobrarCfg).porPersona, 9.45);
    }

    void blankRatesCountAsZero()
    {
        TaxCfg blank;
        blank.ivaPct = NumOrBlank{};
        blank.servPct = NumOrBlank{};
        CierreMesaState s(1, blank);
        // Blank rates count as 0, and the receipt drops their rows.
        const auto x = s.montos(*mesas[0], blank, cobrarCfg);
        QCOMPARE(x.ivaM, 0.0);
        QCOMPARE(x.servM, 0.0);
        QCOMPARE(x.total, 15.0);
        const auto doc = reciboVenta(s.cuenta(*mesas[0], blank, cobrarCfg), Perfil{}, 1);
        QVERIFY(!hasRow(doc, QStringLiteral("IVA")));
        QVERIFY(!hasRow(doc, QStringLiteral("Servicio")));
    }

    void returnOneOfTwoThenTheRest()
    {
        CierreMesaState s(1, tax);
        // The arguments are the dish id, the tables, the dishes, the ingredients and the returns
        // so far.
        auto r = s.devolver(1, mesas, platos, ings, {});
        QVERIFY(r);
        QCOMPARE(r->mesas[0]->cuenta[0].qty, 1);
        QCOMPARE(r->mesas[0]->state, QStringLiteral("ocupada"));
        QCOMPARE(r->mesas[1], mesas[1]);
        const Devolucion& d = *r->devolucion;
        // The id is the time in milliseconds followed by "-1", and ts is that same time.
        QCOMPARE(d.id, QStringLiteral("1765800000000-1"));
        QCOMPARE(d.ts, double(NOW));
        QCOMPARE(d.name, QStringLiteral("Cachapa"));
        QCOMPARE(d.qty, 1);
        QCOMPARE(d.price, 6.0);
        QCOMPARE(d.cost, 1.0); // the unit recipe cost
        QCOMPARE(d.origen, QStringLiteral("Mesa 1"));
        // One Cachapa is left on the bill: 6 + 2 × 1.5 = 9.
        QCOMPARE(s.montos(*r->mesas[0], tax, cobrarCfg).subtotal, 9.0);

        // The rest, one press at a time: the table is freed with the last one.
        Lista<Mesa> now = r->mesas;
        Lista<Devolucion> devs{r->devolucion};
        // Returns the remaining Cachapa and both Papelón, moving the clock 5 ms each time, and
        // puts each new return first.
        for (const std::int64_t dish : {1, 2, 2}) {
            Clock::advance(5);
            auto next = s.devolver(dish, now, platos, ings, devs);
            QVERIFY(next);
            now = next->mesas;
            devs.insert(devs.begin(), next->devolucion);
        }
        QVERIFY(now[0]->cuenta.isEmpty());
        QCOMPARE(now[0]->state, QStringLiteral("libre"));
        QCOMPARE(devs.size(), std::size_t(4));
        // The newest return, a Papelón, costs its unit recipe cost of 0.20.
        QCOMPARE(devs[0]->cost, 0.2);
        QCOMPARE(mesaCard(*now[0]).label, QStringLiteral("Libre"));
        // A second quick press on the line already gone returns nothing more.
        QVERIFY(!s.devolver(2, now, platos, ings, devs));
    }

    void returnsWithinOneMillisecondGetDistinctIds()
    {
        const auto m = mesa({linea(1, "Cachapa", 6, 3)});
        CierreMesaState s(1, tax);
        Lista<Mesa> now{m};
        Lista<Devolucion> devs;
        QStringList ids;
        // The clock does not move. Each new id takes the next millisecond not already used by
        // earlier ids, while ts stays at NOW.
        for (int i = 0; i < 3; ++i) {
            auto r = s.devolver(1, now, platos, ings, devs);
            QVERIFY(r);
            now = r->mesas;
            devs.insert(devs.begin(), r->devolucion);
            ids.append(devs[0]->id);
            QCOMPARE(devs[0]->ts, double(NOW));
        }
        QCOMPARE(ids, (QStringList{"1765800000000-1", "1765800000001-1", "1765800000002-1"}));
    }

    void deletedDishChargesAtItsPriceWithCostZero()
    {
        const auto m = mesa({linea(9, "Plato viejo", 4.25, 2)});
        CierreMesaState s(1, tax);
        // Dish 9 is not on the menu. With IVA and service off, the sale is 2 × 4.25 = 8.5 at a
        // cost of 0.
        s.iva = s.serv = false;
        s.method = QStringLiteral("binance");
        const auto r = s.cobrar({m}, platos, ings, tax, cobrarCfg, 92.47);
        QVERIFY(r);
        QCOMPARE(r->venta->total, 8.5);
        QCOMPARE(r->venta->cost, 0.0);

        CierreMesaState ret(1, tax);
        // A return of that dish keeps the bill price and costs 0.
        const auto d = ret.devolver(9, {m}, platos, ings, {});
        QVERIFY(d);
        QCOMPARE(d->devolucion->cost, 0.0);
        QCOMPARE(d->devolucion->price, 4.25);
    }

    // "Imprimir recibo" after the charge prints from the kept data, though the table is free.
    void receiptAfterTheTableIsFree()
    {
        CierreMesaState s(1, tax);
        s.method = QStringLiteral("pm");
        const auto r = s.cobrar(mesas, platos, ings, tax, cobrarCfg, 92.47);
        QVERIFY(r && r->mesas[0]->cuenta.isEmpty());
        const auto doc = reciboVenta(*s.reciboData, Perfil{}, 92.47);
        QCOMPARE(doc.titulo, QStringLiteral("Recibo de consumo"));
        // Without a tip the total is 15 + 2.4 + 1.5.
        QVERIFY(doc.text().contains(QStringLiteral("2x Cachapa | 12.00")));
        QVERIFY(doc.text().contains(QStringLiteral("TOTAL | $18.90")));
        // Refused even though this list still holds the bill, because the state has already
        // charged.
        QVERIFY(!s.devolver(1, mesas, platos, ings, {})); // nothing more is done to a charged bill
    }

    void storedTableWithoutAccount()
    {
        const Mesa m = Mesa::fromJson(parseJson(R"({"id":4,"name":"Mesa 4","seats":4,"state":"por_cobrar"})"));
        CierreMesaState s(4, tax);
        s.method = QStringLiteral("pm");
        // A stored table with no account reads as an empty bill: the total is 0, and there is
        // nothing to charge or return.
        QCOMPARE(s.montos(m, tax, cobrarCfg).total, 0.0);
        QVERIFY(!s.cobrar({share(m)}, platos, ings, tax, cobrarCfg, 92.47));
        QVERIFY(!s.devolver(1, {share(m)}, platos, ings, {}));
    }

    void outOfRangeAccountIsNotOffered()
    {
        const auto m = mesa({linea(1, "Cachapa", 1e308, 2)});
        CierreMesaState s(1, tax);
        s.method = QStringLiteral("pm");
        // 2 × 1e308 overflows a double, so the bill is not offered for charging, and cobrar
        // refuses it.
        QVERIFY(!s.cobrable(*m, platos, ings, tax, cobrarCfg));
        QVERIFY(!s.cobrar({m}, platos, ings, tax, cobrarCfg, 92.47));
    }

    void cardCountsTakeTheSingularForOne_data()
    {
        QTest::addColumn<int>("seats");
        QTest::addColumn<int>("qty");
        QTest::addColumn<QString>("text");
        // One seat or one dish takes the singular, and with no dishes only the seats are shown.
        QTest::addRow("one of each") << 1 << 1 << "1 puesto · 1 plato";
        QTest::addRow("many") << 2 << 3 << "2 puestos · 3 platos";
        QTest::addRow("one seat, empty") << 1 << 0 << "1 puesto";
    }
    void cardCountsTakeTheSingularForOne()
    {
        QFETCH(int, seats);
        QFETCH(int, qty);
        QFETCH(QString, text);
        // The table is copied so its seats can be set.
        auto m = mesa(qty ? QList<LineaCuenta>{linea(1, "Cachapa", 6, qty)} : QList<LineaCuenta>{}, "ocupada");
        auto copy = *m;
        copy.seats = seats;
        QCOMPARE(puestosText(copy, mesaCard(copy)), text);
    }

    void cardRules_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("withLines");
        QTest::addColumn<QString>("shown");
        // The label depends on both the stored state and the lines. With no lines, each of the
        // three known states shows Libre. With lines, "por_cobrar" shows Por cobrar and the other
        // tested states show Ocupada.
        QTest::addRow("libre, empty") << "libre" << false << "Libre";
        QTest::addRow("ocupada, empty") << "ocupada" << false << "Libre";
        QTest::addRow("por_cobrar, empty") << "por_cobrar" << false << "Libre";
        QTest::addRow("libre with lines") << "libre" << true << "Ocupada";
        QTest::addRow("ocupada with lines") << "ocupada" << true << "Ocupada";
        QTest::addRow("por_cobrar with lines") << "por_cobrar" << true << "Por cobrar";
        QTest::addRow("unknown with lines") << "cerrada" << true << "Ocupada";
    }
    void cardRules()
    {
        QFETCH(QString, stored);
        QFETCH(bool, withLines);
        QFETCH(QString, shown);
        const auto m = mesa(withLines ? QList<LineaCuenta>{linea(1, "Cachapa", 6, 2), linea(7, "Papelón", 1.5, 1)}
                                      : QList<LineaCuenta>{},
                            stored.toLatin1().constData());
        const MesaCard c = mesaCard(*m);
        QCOMPARE(c.label, shown);
        QCOMPARE(c.abierta, withLines);
        // 4 seats by default and 2 + 1 dishes, for a total of 2 × 6 + 1.5 = 13.5.
        QCOMPARE(puestosText(*m, c), withLines ? QStringLiteral("4 puestos · 3 platos") : QStringLiteral("4 puestos"));
        QCOMPARE(c.total, withLines ? 13.5 : 0.0);
    }
};

QTEST_GUILESS_MAIN(TstCierreMesaState)
#include "tst_cierre_mesa_state.moc"
