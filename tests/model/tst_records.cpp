/*
 * Tests how each stored record type is read from JSON text and written back, through parseJson,
 * the type's fromJson and toJson, then dumpJson. Table-driven slots feed sample texts tagged by
 * kind. Other slots check the defaults for absent fields, the fallbacks for wrong types, number
 * formatting, the return-loss arithmetic and the per-unit low-stock thresholds.
 */
#include "model/money.h"
#include "model/records/compra.h"
#include "model/records/devolucion.h"
#include "model/records/gasto_fijo.h"
#include "model/records/ingrediente.h"
#include "model/records/mesa.h"
#include "model/records/plato.h"
#include "model/records/settings.h"
#include "model/records/venta.h"

#include <QTest>

using namespace kelu;

namespace {
// Reads text with the full JSON reader into T and writes it straight back, so any field T drops,
// reorders or reformats shows as a difference.
template <class T> std::string roundTrip(const std::string& text)
{
    return dumpJson(T::fromJson(parseJson(text)).toJson());
}
} // namespace

class TstRecords : public QObject
{
    Q_OBJECT
private slots:
    // Stored text read and written back is the same text: field order, numbers, UTF-8.
    void storedTextSurvivesRoundTrip_data()
    {
        // Each row gives a kind, which the test slot maps to a record type, and a text that must
        // come back identical, including emoji and accented UTF-8, fractions such as 80.5, and
        // optional fields like propina both present and absent.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addRow("plato") << "plato"
                               << R"({"id":3,"name":"Arepa reina pepiada","cat":"Entradas","emoji":"🫓","price":4.5,"recipe":[{"i":"harina","q":120},{"i":"pollo","q":80.5}]})";
        QTest::addRow("ingrediente") << "ing"
                                     << R"({"id":"aji_dulce","name":"Ají dulce","emoji":"🌶️","unit":"g","stock":1500,"cost":0.0015})";
        QTest::addRow("venta directa sin propina")
            << "venta"
            << R"({"id":1765760000000,"ts":1765760000001,"items":[{"name":"Cachapa","qty":2},{"name":"Empaque para llevar","qty":2}],"total":11,"cost":3.2,"method":"pm","origen":"Para llevar","subtotal":10,"iva":0,"serv":0,"empaque":2,"bcv":92.47})";
        QTest::addRow("venta de mesa con propina")
            << "venta"
            << R"({"id":1,"ts":2,"items":[],"total":12.6,"cost":1,"method":"zelle","origen":"Mesa 1","subtotal":10,"iva":1.6,"serv":1,"propina":0,"empaque":0,"bcv":40})";
        QTest::addRow("compra") << "compra"
                                << R"({"id":5,"ts":5,"tipo":"ingrediente","desc":"Harina +1.000.00g","monto":2.5,"method":"efectivo","ingId":"harina","cantidad":1000,"unit":"g"})";
        QTest::addRow("gasto") << "compra"
                               << R"({"id":6,"ts":6,"tipo":"funcionamiento","desc":"Gas","monto":12,"method":"pm"})";
        QTest::addRow("mesa") << "mesa"
                              << R"({"id":1,"name":"Mesa 1","seats":4,"state":"ocupada","cuenta":[{"id":2,"name":"Tequeños","emoji":"🧀","price":5,"qty":3}]})";
        QTest::addRow("devolucion") << "dev"
                                    << R"({"id":"1700-2","ts":1700,"name":"Tequeños","emoji":"🧀","qty":1,"price":5,"cost":1.25,"origen":"Mesa 1"})";
        // A return holding only id and cost must not gain ts, qty or other fields on the way out.
        QTest::addRow("devolucion without ts") << "dev" << R"({"id":"1700-2","cost":1.25})";
        QTest::addRow("gasto fijo") << "gf" << R"({"id":9,"desc":"Alquiler","monto":300})";
        // An empty-string percentage and a null margin are kept as written rather than turned into
        // 0.
        QTest::addRow("taxcfg cleared") << "tax" << R"({"ivaPct":"","ivaOn":true,"servPct":10,"servOn":false})";
        QTest::addRow("empaque") << "emp" << R"({"modo":"costo","precio":0.5})";
        QTest::addRow("perfil") << "perfil" << R"({"nombre":"Doña Rosa","rif":"J-1","dir":"","tel":"","logo":""})";
        QTest::addRow("finanzas") << "fin" << R"({"margenManual":null,"semaforo":{"amarillo":55,"verde":65}})";
        QTest::addRow("finanzas manual") << "fin" << R"({"margenManual":"38","semaforo":{"amarillo":0,"verde":70}})";
    }
    void storedTextSurvivesRoundTrip()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        std::string out;
        // A kind not listed here leaves out empty, so the comparison below fails for it.
        if (kind == "plato") out = roundTrip<Plato>(t);
        else if (kind == "ing") out = roundTrip<Ingrediente>(t);
        else if (kind == "venta") out = roundTrip<Venta>(t);
        else if (kind == "compra") out = roundTrip<Compra>(t);
        else if (kind == "mesa") out = roundTrip<Mesa>(t);
        else if (kind == "dev") out = roundTrip<Devolucion>(t);
        else if (kind == "gf") out = roundTrip<GastoFijo>(t);
        else if (kind == "tax") out = roundTrip<TaxCfg>(t);
        else if (kind == "emp") out = roundTrip<EmpaqueCfg>(t);
        else if (kind == "perfil") out = roundTrip<Perfil>(t);
        else if (kind == "fin") out = roundTrip<FinCfg>(t);
        QCOMPARE(QString::fromStdString(out), text);
    }

    void unknownFieldsSurvive()
    {
        const std::string in =
            R"({"id":1,"name":"Café","cat":"Bebidas","emoji":"☕","price":1,"recipe":[{"i":"cafe","q":10,"nota":"fuerte"}],"vegano":true,"tags":["x",2.0]})";
        // Unknown keys, at the top and inside a recipe line, keep their place; the one change is
        // 2.0 in the unknown array, written as 2.
        const std::string out = roundTrip<Plato>(in);
        QCOMPARE(QString::fromStdString(out),
                 QString::fromUtf8(
                     R"({"id":1,"name":"Café","cat":"Bebidas","emoji":"☕","price":1,"recipe":[{"i":"cafe","q":10,"nota":"fuerte"}],"vegano":true,"tags":["x",2]})"));
    }

    void absentFieldsReadAsDefaults()
    {
        // An empty item object reads as one "Plato". A missing ts reads as 0 with hasTs false,
        // while an explicit 0 sets hasTs, so the flag tells absence from zero.
        const Venta v = Venta::fromJson(parseJson(R"({"id":7,"items":[{}],"method":"pm"})"));
        QCOMPARE(v.ts, 0.0);
        QVERIFY(!v.hasTs);
        QVERIFY(Venta::fromJson(parseJson(R"({"ts":0})")).hasTs);
        QCOMPARE(v.total, 0.0);
        QCOMPARE(v.items.size(), 1);
        QCOMPARE(v.items[0].name, QStringLiteral("Plato"));
        QCOMPARE(v.items[0].qty, 1);
        QVERIFY(!v.propina);
        // With propina absent the accessor gives 0, and with no subtotal the subtotal accessor
        // falls back to total.
        QCOMPARE(v.propinaOrZero(), 0.0);
        QCOMPARE(v.subtotalOrTotal(), v.total);
        QCOMPARE(v.empaque, 0);

        const Devolucion d = Devolucion::fromJson(parseJson(R"({"id":"1-2","name":"X"})"));
        // A return without qty counts as one portion, and with no cost its loss is 0.
        QCOMPARE(d.qty, 1.0);
        QCOMPARE(d.perdida(), 0.0);
        QCOMPARE(d.ts, 0.0);
        QVERIFY(!d.hasTs);
        QVERIFY(Devolucion::fromJson(parseJson(R"({"ts":0})")).hasTs);

        // A stored setting reads a missing or non-number field as 0 and a missing switch as off; the
        // catalogue's defaults belong to a setting that is not stored at all.
        const TaxCfg t = TaxCfg::fromJson(parseJson(R"({"ivaPct":null,"servOn":"si"})"));
        // Null reads as 0, the string "si" turns servOn on, and the missing ivaOn stays off.
        QCOMPARE(t.ivaPct.value(), 0.0);
        QCOMPARE(t.servPct.value(), 0.0);
        QVERIFY(!t.ivaOn && t.servOn);
        QCOMPARE(TaxCfg::fromJson(parseJson(R"({"ivaPct":""})")).ivaPct.value(), 0.0);
        // Text percentages are parsed with a comma accepted as the decimal mark, so 12,5 reads as
        // 12.5; an empty string reads as 0.
        QCOMPARE(TaxCfg::fromJson(parseJson(R"({"ivaPct":"12,5"})")).ivaPct.value(), 12.5);
        // Default-constructed settings carry 16 and 0.5, unlike the zeros read from stored text
        // above.
        QCOMPARE(TaxCfg{}.ivaPct.value(), 16.0);
        const EmpaqueCfg e = EmpaqueCfg::fromJson(parseJson(R"({"modo":"costo"})"));
        QCOMPARE(e.precio.value(), 0.0);
        QVERIFY(!e.cobrar());
        QCOMPARE(EmpaqueCfg{}.precio.value(), 0.5);

        // Unlike the tax fields, an empty object here leaves margenManual unset and still gives
        // thresholds of 55 and 65 rather than 0.
        const FinCfg f = FinCfg::fromJson(parseJson("{}"));
        QVERIFY(!f.margenManual);
        QCOMPARE(f.amarillo, 55.0);
        QCOMPARE(f.verde, 65.0);
    }

    // A fractional qty (edited or imported data) was rounded before it was multiplied.
    void returnLossIsCostTimesStoredQty_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<double>("perdida");
        // Loss is cost times qty with no rounding: 1.4 × 10 gives 14, not the 10 a rounded qty
        // would give, and 0.5 × 3 gives 1.5.
        QTest::addRow("one") << R"({"qty":1,"cost":2.5})" << 2.5;
        QTest::addRow("half a portion") << R"({"qty":0.5,"cost":3})" << 1.5;
        QTest::addRow("two and a half") << R"({"qty":2.5,"cost":2})" << 5.0;
        QTest::addRow("below a half") << R"({"qty":1.4,"cost":10})" << 14.0;
        QTest::addRow("absent qty is one") << R"({"cost":4})" << 4.0;
    }
    void returnLossIsCostTimesStoredQty()
    {
        QFETCH(QString, stored);
        QFETCH(double, perdida);
        const Devolucion d = Devolucion::fromJson(parseJson(stored.toStdString()));
        // The written qty must match shortestText of the value read, so 2.5 stays 2.5 on output.
        QCOMPARE(d.perdida(), perdida);
        // and written back as it was read
        QVERIFY(QString::fromStdString(dumpJson(d.fields())).contains(QStringLiteral("\"qty\":") + shortestText(d.qty)));
    }

    void wrongTypesFallBack()
    {
        // Each wrong-typed field falls back to its empty value: a numeric id gives an empty
        // string, while the text doce and a boolean both give 0.
        const Ingrediente i = Ingrediente::fromJson(parseJson(R"({"id":5,"name":null,"stock":"doce","cost":true})"));
        QCOMPARE(i.id, QString());
        QCOMPARE(i.stock, 0.0);
        QCOMPARE(i.cost, 0.0);
        // A number kept as text is still that number where it is used.
        const Plato p = Plato::fromJson(parseJson(R"({"price":"4.5","recipe":[{"i":"a","q":" 100 "}]})"));
        QCOMPARE(p.price, 4.5);
        QCOMPARE(p.recipe[0].q, 100.0);
    }

    void numbersAreShortestAndIntegral()
    {
        Venta v;
        // 0.1 + 0.2 needs 17 significant digits to read back as the same double, so the shortest
        // form keeps them all; 16.0 must print as 16 and 92.47 without noise.
        v.total = 0.1 + 0.2;
        v.bcv = 16.0;
        v.cost = 92.47;
        const std::string out = dumpJson(v.toJson());
        QVERIFY(out.find("\"total\":0.30000000000000004") != std::string::npos);
        QVERIFY(out.find("\"bcv\":16,") != std::string::npos || out.find("\"bcv\":16}") != std::string::npos);
        QVERIFY(out.find("\"cost\":92.47") != std::string::npos);
        // An unset optional propina writes no key at all.
        QVERIFY(out.find("propina") == std::string::npos);
    }

    void lowStockRule_data()
    {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("stock");
        QTest::addColumn<bool>("low");
        // The threshold is inclusive and depends on the unit: 12 for und, 800 for ml, and 600 for
        // g and any other unit, so 12 und is low while 12.5 is not.
        QTest::addRow("12 und") << "und" << 12.0 << true;
        QTest::addRow("12.5 und") << "und" << 12.5 << false;
        QTest::addRow("800 ml") << "ml" << 800.0 << true;
        QTest::addRow("801 ml") << "ml" << 801.0 << false;
        QTest::addRow("600 g") << "g" << 600.0 << true;
        QTest::addRow("601 g") << "g" << 601.0 << false;
        QTest::addRow("other unit uses 600") << "kg" << 600.0 << true;
    }
    void lowStockRule()
    {
        QFETCH(QString, unit);
        QFETCH(double, stock);
        QFETCH(bool, low);
        Ingrediente i;
        i.unit = unit;
        i.stock = stock;
        QCOMPARE(isLow(i), low);
    }
};

QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
