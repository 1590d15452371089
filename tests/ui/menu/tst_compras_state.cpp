/*
 * Tests of ComprasState, the form state used to record two kinds of purchase. An expense is saved
 * through puedeFunc and guardarFunc. An ingredient purchase is saved through puedeIng and
 * guardarIng, which return new ingredient and purchase lists instead of changing the lists passed
 * in. Each test builds the state from the three-ingredient list and sets text fields as a user
 * would type them. It then saves and checks the records byte for byte through storedText, along
 * with the toast text and which fields were cleared. init fixes Clock at T so ids and timestamps
 * are known, and cleanup restores the system clock.
 */
#include "menu_fixture.h"
#include "model/clock.h"
#include "model/json.h"
#include "ui/menu/compras_state.h"
#include "ui/menu/picker_state.h"

#include <QTest>

using namespace kelu;

namespace {
// The fixed clock in milliseconds; the expected texts show saved records taking it as both id and
// ts.
constexpr std::int64_t T = 1765800000123;

// Builds a purchase whose id is also its timestamp. The description embeds the id, so history
// lines can be told apart.
Ptr<Compra> mkCompra(std::int64_t id, const char* tipo, double monto)
{
    Compra c;
    c.id = id;
    c.ts = static_cast<double>(id);
    c.tipo = QString::fromUtf8(tipo);
    c.desc = QStringLiteral("Compra %1").arg(id);
    c.monto = monto;
    c.method = QStringLiteral("pm");
    return share(c);
}

// Serialises through storedText, so comparisons are made against the exact stored bytes.
QString text(const Compra& c)
{
    return QString::fromStdString(storedText(c));
}
} // namespace

class TstComprasState : public QObject
{
    Q_OBJECT
    Lista<Ingrediente> ings{mkIng("harina", "Harina pan", "g", 200, 0.002, "🌽"),
                            mkIng("carne", "Carne molida", "g", 500, 0.01, "🥩"),
                            mkIng("huevos", "Huevos", "und", 12, 0.2, "🥚")};

    // Finds an ingredient by id. When none matches it returns a static default Ingrediente, so a
    // failed lookup shows as a field mismatch instead of a crash.
    const Ingrediente& ing(const Lista<Ingrediente>& list, const char* id)
    {
        for (const auto& i : list)
            if (i->id == QLatin1String(id))
                return *i;
        static Ingrediente none;
        return none;
    }

private slots:
    void init() { Clock::setFixed(T); }
    void cleanup() { Clock::useSystem(); }

    void startsOnAnExpenseWithTheFirstIngredient()
    {
        // A fresh state defaults to an expense paid in cash, with the first ingredient
        // preselected. Its unit appears in the quantity caption, and the new-ingredient icon has a
        // default of its own.
        ComprasState s(ings);
        QCOMPARE(s.tipo, QStringLiteral("funcionamiento"));
        QCOMPARE(s.method, QStringLiteral("efectivo"));
        QCOMPARE(s.ingSel, QStringLiteral("harina"));
        QVERIFY(!s.esNuevo());
        QCOMPARE(s.nUnit, QStringLiteral("g"));
        QCOMPARE(s.nEmoji, QStringLiteral("🥕"));
        QCOMPARE(s.cantidadCaption(ings), QStringLiteral("¿Cuánto compraste? (g)"));
        QVERIFY(s.toast.isEmpty());
    }

    void emptyIngredientListStartsOnANewIngredient()
    {
        // With nothing to choose, the selection is the NUEVO_INGREDIENTE marker, and unidad falls
        // back to the unit typed for the new ingredient.
        ComprasState s({});
        QCOMPARE(s.ingSel, NUEVO_INGREDIENTE);
        QVERIFY(s.esNuevo());
        s.nUnit = QStringLiteral("ml");
        QCOMPARE(s.unidad({}), QStringLiteral("ml"));
    }

    // The record of an expense, byte for byte, at the front; the method stays for the next one.
    void expenseIsStoredTrimmedAtTheFront()
    {
        ComprasState s(ings);
        s.desc = QStringLiteral("  Servilletas y jabón ");
        // A decimal comma is accepted: "12,5" is stored as 12.5 and shown in the toast as $12.50.
        s.monto = QStringLiteral("12,5");
        s.method = QStringLiteral("pm");
        const Lista<Compra> before{mkCompra(100, "ingrediente", 3)};
        // The new record goes in at index 0, and the earlier record keeps its very same shared
        // pointer at index 1.
        const auto out = s.guardarFunc(before);
        QVERIFY(out);
        QCOMPARE(out->size(), 2u);
        QCOMPARE(out->at(1), before[0]);
        QCOMPARE(text(*out->front()),
                 QStringLiteral(R"({"id":1765800000123,"ts":1765800000123,"tipo":"funcionamiento",)"
                                R"("desc":"Servilletas y jabón","monto":12.5,"method":"pm"})"));
        QCOMPARE(s.toast, QStringLiteral("Gasto registrado: Servilletas y jabón · $12.50"));
        QVERIFY(s.desc.isEmpty());
        QVERIFY(s.monto.isEmpty());
        QCOMPARE(s.method, QStringLiteral("pm"));
    }

    void expenseNeedsADescriptionAndAnAmount_data()
    {
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("monto");
        // Every row must be refused: a blank or empty description, a zero, empty, unreadable or
        // negative amount, or 1e400, which overflows a double.
        QTest::addRow("blank description") << "   " << "5";
        QTest::addRow("empty description") << "" << "5";
        QTest::addRow("zero") << "Agua" << "0";
        QTest::addRow("blank amount") << "Agua" << "";
        QTest::addRow("letters") << "Agua" << "abc";
        QTest::addRow("negative") << "Agua" << "-5";
        QTest::addRow("beyond any amount") << "Agua" << "1e400";
    }
    void expenseNeedsADescriptionAndAnAmount()
    {
        QFETCH(QString, desc);
        QFETCH(QString, monto);
        ComprasState s(ings);
        s.desc = desc;
        s.monto = monto;
        // Both the check and the save refuse; guardarFunc returns an empty result.
        QVERIFY(!s.puedeFunc());
        QVERIFY(!s.guardarFunc({}));
        QCOMPARE(s.desc, desc); // nothing cleared
        QVERIFY(s.toast.isEmpty());
    }

    // The examples: the new cost replaces the old one (never averaged), to 4 decimals, halves up.
    void purchaseAddsStockAndSetsTheCost_data()
    {
        // The cost is the total divided by the quantity, rounded to 4 decimals: 18 / 3000 = 0.006,
        // 1 / 7 = 0.142857… → 0.1429, 2.5 / 1000.5 ≈ 0.0024988 → 0.0025, 1250 / 1000.5 ≈ 1.24938 →
        // 1.2494. The stock adds the quantity, for example 500 + 3000 = 3500 and 12 + 7 = 19.
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<double>("stock");
        QTest::addColumn<double>("cost");
        QTest::addColumn<double>("monto");
        QTest::addColumn<QString>("desc");
        QTest::addColumn<QString>("toast");
        // Descriptions and toasts write amounts with points for both thousands and decimals, as in
        // +3.000.00. A missing, negative or unreadable total keeps the old cost and records a
        // monto of 0, and the toast then leaves out the price.
        QTest::addRow("3000 g for $18") << "carne" << "3000" << "18" << 3500.0 << 0.006 << 18.0
                                        << "Carne molida +3.000.00g" << "Carne molida: +3.000.00 g al inventario · $18.00";
        QTest::addRow("no total keeps the cost") << "carne" << "3000" << "" << 3500.0 << 0.01 << 0.0
                                                 << "Carne molida +3.000.00g"
                                                 << "Carne molida: +3.000.00 g al inventario";
        QTest::addRow("7 und for $1") << "huevos" << "7" << "1" << 19.0 << 0.1429 << 1.0 << "Huevos +7.00und"
                                      << "Huevos: +7.00 und al inventario · $1.00";
        QTest::addRow("decimal comma") << "harina" << "1000,5" << "2,5" << 1200.5 << 0.0025 << 2.5
                                       << "Harina pan +1.000.50g" << "Harina pan: +1.000.50 g al inventario · $2.50";
        // In "1.000,5" the point groups thousands and the comma marks the decimal, giving 1000.5.
        QTest::addRow("thousands and decimal comma") << "harina" << "1.000,5" << "1.250,00" << 1200.5 << 1.2494 << 1250.0
                                                     << "Harina pan +1.000.50g"
                                                     << "Harina pan: +1.000.50 g al inventario · $1.250.00";
        QTest::addRow("a cost below 0 is no cost") << "harina" << "1000" << "-5" << 1200.0 << 0.002 << 0.0
                                                    << "Harina pan +1.000.00g" << "Harina pan: +1.000.00 g al inventario";
        QTest::addRow("unreadable cost is no cost") << "harina" << "1000" << "abc" << 1200.0 << 0.002 << 0.0
                                                     << "Harina pan +1.000.00g" << "Harina pan: +1.000.00 g al inventario";
    }
    void purchaseAddsStockAndSetsTheCost()
    {
        QFETCH(QString, id);
        QFETCH(QString, cantidad);
        QFETCH(QString, costo);
        QFETCH(double, stock);
        QFETCH(double, cost);
        QFETCH(double, monto);
        QFETCH(QString, desc);
        QFETCH(QString, toast);
        ComprasState s(ings);
        // guardarIng works on the list passed to it, not on the list given to the constructor.
        s.tipo = QStringLiteral("ingrediente");
        s.ingSel = id;
        s.cantidad = cantidad;
        s.costoTotal = costo;
        QVERIFY(s.puedeIng());
        const auto out = s.guardarIng(ings, {});
        QVERIFY(out);
        QCOMPARE(out->ings.size(), ings.size());
        const Ingrediente& after = ing(out->ings, id.toLatin1().constData());
        QCOMPARE(after.stock, stock);
        QCOMPARE(after.cost, cost);
        // Nothing else of it, and no other ingredient, changes.
        for (std::size_t i = 0; i < ings.size(); ++i) {
            if (ings[i]->id == id) {
                QCOMPARE(after.name, ings[i]->name);
                QCOMPARE(after.unit, ings[i]->unit);
                QCOMPARE(after.emoji, ings[i]->emoji);
            } else {
                // Each untouched ingredient must be the very same shared pointer as before.
                QCOMPARE(out->ings[i], ings[i]);
            }
        }
        QCOMPARE(out->compras.size(), 1u);
        const Compra& c = *out->compras.front();
        QCOMPARE(c.desc, desc);
        QCOMPARE(c.monto, monto);
        // ingId is optional on a Compra; an ingredient purchase fills it with the chosen id.
        QCOMPARE(*c.ingId, id);
        QCOMPARE(s.toast, toast);
        QVERIFY(s.cantidad.isEmpty());
        QVERIFY(s.costoTotal.isEmpty());
        QCOMPARE(s.ingSel, id); // the choice stays
    }

    void purchaseRecordIsStoredByteForByte()
    {
        ComprasState s(ings);
        s.ingSel = QStringLiteral("carne");
        s.cantidad = QStringLiteral("3000");
        s.costoTotal = QStringLiteral("18");
        // tipo is left at its default expense value, yet guardarIng still writes an "ingrediente"
        // record. The method is the default "efectivo".
        const auto out = s.guardarIng(ings, {mkCompra(5, "funcionamiento", 2)});
        QVERIFY(out);
        QCOMPARE(out->compras.size(), 2u);
        QCOMPARE(text(*out->compras.front()),
                 QStringLiteral(R"({"id":1765800000123,"ts":1765800000123,"tipo":"ingrediente",)"
                                R"("desc":"Carne molida +3.000.00g","monto":18,"method":"efectivo",)"
                                R"("ingId":"carne","cantidad":3000,"unit":"g"})"));
        // The history shows what was paid, or "—" for nothing.
        s.cantidad = QStringLiteral("10");
        // The first save cleared costoTotal, so this second purchase of 10 g has no total. Its
        // monto is 0, and the history shows a dash for it.
        const auto again = s.guardarIng(out->ings, out->compras);
        // Lines come newest first: the two ingredient purchases, then the earlier expense.
        const auto lineas = ComprasState::recientes(again->compras);
        QCOMPARE(lineas.size(), 3);
        QCOMPARE(lineas[0].monto, QStringLiteral("—"));
        QCOMPARE(lineas[0].icon, QStringLiteral("🥘"));
        QCOMPARE(lineas[0].sub, QStringLiteral("al inventario"));
        QCOMPARE(lineas[1].monto, QStringLiteral("$18.00"));
        QCOMPARE(lineas[2].icon, QStringLiteral("🧴"));
        QCOMPARE(lineas[2].sub, QStringLiteral("gasto del local"));
    }

    // A stored ingredient keeps its other fields as stored; only stock and cost change.
    void purchaseRewritesOnlyStockAndCost()
    {
        // Here stock is stored as a string, and there is an extra key "nota". The rewrite writes
        // stock as the number 500 + 3000 = 3500 and keeps "nota" and the key order.
        const std::string stored = R"({"id":"carne","name":"Carne molida","emoji":"🥩","unit":"g","stock":"500","cost":0.01,"nota":"x"})";
        const Lista<Ingrediente> list{share(Ingrediente::fromJson(parseJson(stored)))};
        // Built from this one-element list, the state preselects carne, so ingSel is never set.
        ComprasState s(list);
        s.cantidad = QStringLiteral("3000");
        s.costoTotal = QStringLiteral("18");
        const auto out = s.guardarIng(list, {});
        QCOMPARE(QString::fromStdString(storedText(*out->ings.front())),
                 QStringLiteral(R"({"id":"carne","name":"Carne molida","emoji":"🥩","unit":"g","stock":3500,"cost":0.006,"nota":"x"})"));
    }

    void newIngredientIsAppended_data()
    {
        QTest::addColumn<QString>("costo");
        QTest::addColumn<double>("cost");
        // 3 / 300 = 0.01. Without a total, the new ingredient's cost is 0.
        QTest::addRow("with a cost") << "3" << 0.01;
        QTest::addRow("without a cost") << "" << 0.0;
    }
    void newIngredientIsAppended()
    {
        QFETCH(QString, costo);
        QFETCH(double, cost);
        ComprasState s(ings);
        s.tipo = QStringLiteral("ingrediente");
        s.ingSel = NUEVO_INGREDIENTE;
        s.nName = QStringLiteral("  Tocineta ");
        s.nUnit = QStringLiteral("g");
        s.nEmoji = QStringLiteral("🥓");
        s.cantidad = QStringLiteral("300");
        s.costoTotal = costo;
        const auto out = s.guardarIng(ings, {});
        QVERIFY(out);
        QCOMPARE(out->ings.size(), ings.size() + 1);
        const Ingrediente& n = *out->ings.back();
        // The new id is "ing_" followed by the fixed clock value, and the name is stored trimmed
        // of spaces.
        QCOMPARE(QString::fromStdString(storedText(n)),
                 QStringLiteral(R"({"id":"ing_1765800000123","name":"Tocineta","emoji":"🥓","unit":"g","stock":300,"cost":%1})")
                     .arg(cost == 0 ? QStringLiteral("0") : QStringLiteral("0.01")));
        QCOMPARE(*out->compras.front()->ingId, QStringLiteral("ing_1765800000123"));
        QCOMPARE(out->compras.front()->desc, QStringLiteral("Tocineta +300.00g"));
        // The form stays on a new ingredient, with an empty name, its unit and icon kept.
        QVERIFY(s.esNuevo());
        QVERIFY(s.nName.isEmpty());
        QCOMPARE(s.nEmoji, QStringLiteral("🥓"));
        QVERIFY(!s.puedeIng());
    }

    void sameNameMakesASecondIngredient()
    {
        ComprasState s(ings);
        s.ingSel = NUEVO_INGREDIENTE;
        s.nName = QStringLiteral("Carne molida");
        s.cantidad = QStringLiteral("100");
        const auto out = s.guardarIng(ings, {});
        QVERIFY(out);
        QCOMPARE(out->ings.size(), 4u);
        QCOMPARE(out->ings.back()->name, QStringLiteral("Carne molida"));
        QVERIFY(out->ings.back()->id != QStringLiteral("carne"));
        QCOMPARE(ing(out->ings, "carne").stock, 500.0);
    }

    void purchaseDoesNothingOnBadInput_data()
    {
        QTest::addColumn<QString>("sel");
        QTest::addColumn<QString>("nName");
        QTest::addColumn<QString>("cantidad");
        // The quantity may be unreadable, negative, zero, beyond a double or blank. A new
        // ingredient whose name is only spaces, or a selection missing from the list, is also
        // refused, even though the total of 10 is valid.
        QTest::addRow("letters") << "carne" << "" << "abc";
        QTest::addRow("negative") << "carne" << "" << "-5";
        QTest::addRow("zero") << "carne" << "" << "0";
        QTest::addRow("beyond any quantity") << "carne" << "" << "1e400";
        QTest::addRow("blank") << "carne" << "" << "";
        QTest::addRow("new without a name") << "__new__" << "   " << "5";
        QTest::addRow("ingredient deleted meanwhile") << "borrado" << "" << "5";
    }
    void purchaseDoesNothingOnBadInput()
    {
        QFETCH(QString, sel);
        QFETCH(QString, nName);
        QFETCH(QString, cantidad);
        ComprasState s(ings);
        s.ingSel = sel;
        s.nName = nName;
        s.cantidad = cantidad;
        s.costoTotal = QStringLiteral("10");
        QVERIFY(!s.guardarIng(ings, {}));
        QCOMPARE(s.cantidad, cantidad); // nothing cleared, no message
        QVERIFY(s.toast.isEmpty());
    }

    // Two purchases within one millisecond still get distinct ids (and ingredients distinct ids).
    void idsStayDistinctWithinOneMillisecond()
    {
        ComprasState s(ings);
        s.ingSel = NUEVO_INGREDIENTE;
        Lista<Ingrediente> list = ings;
        // The existing purchase already holds T + 1, so new ids must step past ids in use, not
        // only past each other.
        Lista<Compra> compras{mkCompra(T + 1, "funcionamiento", 1)}; // a stamp just ahead, too
        for (int i = 0; i < 3; ++i) {
            s.nName = QStringLiteral("Nuevo %1").arg(i);
            s.cantidad = QStringLiteral("1");
            const auto out = s.guardarIng(list, compras);
            QVERIFY(out);
            list = out->ings;
            compras = out->compras;
        }
        s.desc = QStringLiteral("Agua");
        s.monto = QStringLiteral("1");
        // The result is dereferenced directly; the save must succeed because desc and monto are
        // both valid.
        compras = *s.guardarFunc(compras);
        QSet<std::int64_t> ids;
        for (const auto& c : compras) {
            ids.insert(c->id);
            if (c != compras.back())
                QCOMPARE(c->ts, static_cast<double>(T)); // the time stays the time
        }
        // Four new records plus the seeded one give five distinct ids. The seeded record stays
        // last with its T + 1, and every new record keeps ts at T.
        QCOMPARE(ids.size(), 5);
        QCOMPARE(compras.back()->id, T + 1);
        QSet<QString> ingIds;
        for (const auto& i : list)
            ingIds.insert(i->id);
        // Three seeded ingredients plus three new ones, all with distinct ids even though the
        // clock never moved.
        QCOMPARE(ingIds.size(), 6);
    }

    void costLineNeedsBothFigures_data()
    {
        QTest::addColumn<QString>("cantidad");
        QTest::addColumn<QString>("costo");
        QTest::addColumn<double>("unit");
        // costoPorUnidad divides the total by the quantity: 18 / 3000 = 0.006 and 1,5 / 2 = 0.75.
        // A missing figure or a zero total gives no value, written as -1 here.
        QTest::addRow("both") << "3000" << "18" << 0.006;
        QTest::addRow("comma") << "2" << "1,5" << 0.75;
        QTest::addRow("no cost") << "3000" << "" << -1.0;
        QTest::addRow("no quantity") << "" << "18" << -1.0;
        QTest::addRow("zero cost") << "5" << "0" << -1.0;
    }
    void costLineNeedsBothFigures()
    {
        QFETCH(QString, cantidad);
        QFETCH(QString, costo);
        QFETCH(double, unit);
        ComprasState s(ings);
        s.cantidad = cantidad;
        s.costoTotal = costo;
        const auto u = s.costoPorUnidad();
        QCOMPARE(u.has_value(), unit >= 0);
        if (u)
            QCOMPARE(*u, unit);
    }

    void historyListsTheNewestTwelve()
    {
        Lista<Compra> compras;
        // Ids run from 100 down to 81, so the list is newest first. Odd rows are ingredient
        // purchases, and each row's monto is its index.
        for (int i = 0; i < 20; ++i)
            compras.push_back(mkCompra(100 - i, i % 2 ? "ingrediente" : "funcionamiento", i));
        const auto lineas = ComprasState::recientes(compras);
        QCOMPARE(lineas.size(), 12);
        // Only the newest 12 are kept, ids 100 down to 89.
        QCOMPARE(lineas.first().desc, QStringLiteral("Compra 100"));
        QCOMPARE(lineas.last().desc, QStringLiteral("Compra 89"));
        // Row 0 has monto 0 and shows a dash; row 1 has monto 1 and shows $1.00.
        QCOMPARE(lineas.first().monto, QStringLiteral("—"));
        QCOMPARE(lineas[1].monto, QStringLiteral("$1.00"));
        QVERIFY(ComprasState::recientes({}).isEmpty());
    }

    void round4HalvesUp_data()
    {
        QTest::addColumn<double>("v");
        QTest::addColumn<double>("r");
        // 1/7 = 0.142857… rounds to 0.1429, and 0.000149 lies below the half step, so it rounds
        // down to 0.0001.
        QTest::addRow("1/7") << 1.0 / 7 << 0.1429;
        QTest::addRow("exact") << 0.006 << 0.006;
        QTest::addRow("below half") << 0.000149 << 0.0001;
    }
    void round4HalvesUp()
    {
        QFETCH(double, v);
        QFETCH(double, r);
        // QCOMPARE on doubles uses Qt's fuzzy comparison, so the result only has to match within
        // that tolerance.
        QCOMPARE(round4(v), r);
    }
};

QTEST_GUILESS_MAIN(TstComprasState)
#include "tst_compras_state.moc"
