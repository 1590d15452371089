/*
 * Tests that stored records come back byte for byte through two readers: the fast JsonDoc view and
 * the full parseJson tree, each followed by storedText. Fixed odd records come first, then seeded
 * random records and random edits. Together they check that unknown fields, numbers kept as text,
 * nulls and key order survive, and that a change rewrites only the changed field. Sales get extra
 * checks on writtenForm, the text built without a JSON tree, and on the src copy a record or line
 * keeps when its stored text differs from what the program would write.
 */
#include "model/json_view.h"
#include "model/records/compra.h"
#include "model/records/devolucion.h"
#include "model/records/gasto_fijo.h"
#include "model/records/ingrediente.h"
#include "model/records/mesa.h"
#include "model/records/plato.h"
#include "model/records/settings.h"
#include "model/records/venta.h"

#include <QRandomGenerator>
#include <cmath>
#include <iterator>
#include <QTest>

using namespace kelu;

namespace {

// Read the way start-up reads (the fast view) and the way a restore reads (the full reader), then
// write back as the store does.
template <class T> std::pair<std::string, std::string> bothWays(const std::string& text)
{
    const JsonDoc doc(text);
    const std::string viaFull = storedText(T::fromJson(parseJson(text)));
    // The requires-expression picks, at compile time, the types with a fromJson that takes the
    // view's root; for the others the full-reader result fills both halves, so callers compare
    // every kind the same way.
    if constexpr (requires { T::fromJson(doc.root()); })
        return {storedText(T::fromJson(doc.root())), viaFull};
    else
        return {viaFull, viaFull}; // settings are only read whole
}

std::pair<std::string, std::string> roundTrip(const QString& kind, const std::string& t)
{
    // Maps the short kind names used in the test data to record types; an unknown kind yields two
    // empty strings, which cannot equal any non-empty text.
    if (kind == u"plato") return bothWays<Plato>(t);
    if (kind == u"ing") return bothWays<Ingrediente>(t);
    if (kind == u"venta") return bothWays<Venta>(t);
    if (kind == u"compra") return bothWays<Compra>(t);
    if (kind == u"mesa") return bothWays<Mesa>(t);
    if (kind == u"dev") return bothWays<Devolucion>(t);
    if (kind == u"gf") return bothWays<GastoFijo>(t);
    if (kind == u"tax") return bothWays<TaxCfg>(t);
    if (kind == u"emp") return bothWays<EmpaqueCfg>(t);
    if (kind == u"perfil") return bothWays<Perfil>(t);
    if (kind == u"fin") return bothWays<FinCfg>(t);
    return {};
}

// Every kind that roundTrip knows, so a random record can be tried as each type in turn.
const char* const kKinds[] = {"plato", "ing", "venta", "compra", "mesa", "dev", "gf", "tax", "emp", "perfil", "fin"};

// A random value of any JSON kind, shallow, numbers in their shortest form.
Json randomValue(QRandomGenerator& g, int depth)
{
    // Below depth 3 all seven choices are open; from depth 3 only the five scalar kinds remain,
    // which caps nesting. Arrays and objects get 0 to 2 members.
    switch (g.bounded(depth > 2 ? 5 : 7)) {
    case 0: return Json(nullptr);
    case 1: return Json(g.bounded(2) == 1);
    case 2: return Json(static_cast<std::int64_t>(g.bounded(-1000, 100000)));
    // Eighths from 0 to 124.875 plus a random fraction in [0,1) give doubles with many digits.
    case 3: return Json(g.bounded(1000) / 8.0 + g.generateDouble());
    case 4: {
        // Strings cover the empty string, numeric-looking text with and without spaces, non-ASCII
        // text, emoji, and characters that need escaping.
        static const char* const words[] = {"", "Arepa", "ñame", "4.5", " 12 ", "🧀", "a\"b", "x\\ny"};
        return Json(std::string(words[g.bounded(8)]));
    }
    case 5: {
        Json a = Json::array();
        for (int i = g.bounded(3); i > 0; --i)
            a.push_back(randomValue(g, depth + 1));
        return a;
    }
    default: {
        Json o = Json::object();
        for (int i = g.bounded(3); i > 0; --i)
            o["k" + std::to_string(g.bounded(5))] = randomValue(g, depth + 1);
        return o;
    }
    }
}

} // namespace

class TstStoredRecords : public QObject
{
    Q_OBJECT
private slots:
    // What is stored comes back byte for byte: absent stays absent, text stays text, null stays
    // null, fractions stay fractions, unknown fields stay where they were.
    void oddRecordsComeBackUnchanged_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        // Each row is a record shape the program itself may not write: missing fields, numbers as
        // text, fractional counts, nulls, a wrong container type and extra keys.
        QTest::addRow("venta without most fields") << "venta" << R"({"id":1,"total":5,"items":[{"qty":2}]})";
        QTest::addRow("venta numbers as text") << "venta" << R"({"id":"7","ts":"1700000000000","total":"12.5"})";
        QTest::addRow("venta fractional count") << "venta" << R"({"id":1,"empaque":1.5,"items":[{"name":"X","qty":0.5}]})";
        QTest::addRow("venta null propina") << "venta" << R"({"id":1,"propina":null,"subtotal":null})";
        QTest::addRow("plato price as text") << "plato" << R"({"id":3,"name":"Arepa","price":"4.5","recipe":[{"i":"harina","q":"100"}]})";
        QTest::addRow("plato no recipe") << "plato" << R"({"id":3,"name":"Jugo"})";
        QTest::addRow("plato recipe not a list") << "plato" << R"({"id":3,"recipe":{"i":"x"}})";
        QTest::addRow("ingrediente odd") << "ing" << R"({"id":5,"stock":"12","cost":true,"extra":[1,{"a":null}]})";
        QTest::addRow("mesa fractional qty") << "mesa" << R"({"id":1,"name":"Mesa 1","cuenta":[{"id":2,"name":"Tequeños","price":5,"qty":2.5}]})";
        QTest::addRow("mesa no state") << "mesa" << R"({"id":1,"name":"Terraza"})";
        QTest::addRow("compra minimal") << "compra" << R"({"monto":"3"})";
        QTest::addRow("devolucion numeric id") << "dev" << R"({"id":17,"qty":1})";
        QTest::addRow("gasto fijo text amount") << "gf" << R"({"id":9,"desc":"Alquiler","monto":"300"})";
        QTest::addRow("empaque without price") << "emp" << R"({"modo":"costo"})";
        QTest::addRow("tax null") << "tax" << R"({"ivaPct":null,"ivaOn":"si"})";
        QTest::addRow("perfil partial") << "perfil" << R"({"nombre":"Doña Rosa","logo":null,"redes":"@rosa"})";
        QTest::addRow("finanzas odd") << "fin" << R"({"margenManual":38,"semaforo":{"verde":"70","nota":1}})";
        QTest::addRow("empty object") << "venta" << "{}";
        QTest::addRow("venta lines as the program writes them")
            << "venta" << R"({"id":1,"items":[{"name":"Pabellón 🍛","qty":2},{"name":"","qty":-1}],"total":3})";
        QTest::addRow("venta line keys swapped") << "venta" << R"({"id":1,"items":[{"qty":2,"name":"Arepa"}]})";
        QTest::addRow("venta line with escapes")
            << "venta"
            << QStringLiteral(R"({"id":1,"items":[{"name":"Caf~u00e9 ~"negro~"","qty":1},{"name":"a~~b","qty":1}]})")
                   .replace(QLatin1Char('~'), QLatin1Char('\\')); // backslashes
        QTest::addRow("venta line with more") << "venta" << R"({"id":1,"items":[{"name":"Arepa","qty":1,"nota":"sin queso"}]})";
        // 1.0 and 1e0 are both the number 1, yet the view must keep each spelling.
        QTest::addRow("venta line qty as written elsewhere") << "venta" << R"({"id":1,"items":[{"name":"Arepa","qty":1.0},{"name":"Arepa","qty":1e0}]})";
        QTest::addRow("tiny and huge numbers") << "ing" << R"({"id":"sal","cost":0.00002,"stock":100000,"x":1e+300})";
    }
    void oddRecordsComeBackUnchanged()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        // The view must reproduce the input exactly, while the full reader only has to match what
        // dumpJson writes for the parsed tree, which can respell numbers and escapes.
        const auto [viaView, viaFull] = roundTrip(kind, t);
        QCOMPARE(QString::fromStdString(viaView), text);
        QCOMPARE(QString::fromStdString(viaFull), QString::fromStdString(dumpJson(parseJson(t))));
    }

    // A sale's line stored as the program writes one keeps no copy of its text (it would write the
    // same); any other form keeps its text.
    void linesKeepTheirTextOnlyWhenNeeded()
    {
        const std::string t = R"({"id":1,"items":[{"name":"Pabellón","qty":2},{"name":"Arepa","qty":1,"x":0}]})";
        const JsonDoc doc(t);
        // Read through the view: the first line is in the program's own form, so it keeps no src;
        // the second has an extra key, so its exact text is kept and written back.
        const Venta v = Venta::fromJson(doc.root());
        QCOMPARE(v.items.size(), 2);
        QVERIFY(v.items[0].src.empty());
        QCOMPARE(v.items[1].src, std::string(R"({"name":"Arepa","qty":1,"x":0})"));
        QCOMPARE(storedText(v), t);
    }

    // The sale's text made without a JSON tree is exactly what the program writes for it, or
    // nothing; a sale read from that text keeps no copy of it and writes it back the same.
    void quickSaleTextIsTheWrittenText()
    {
        // A fixed seed keeps the 3000 random sales the same on every run.
        QRandomGenerator g(7);
        // The edge values include signed zero, NaN, very large and very small magnitudes and
        // numbers with many digits, any of which writtenForm may decline.
        const double numbers[] = {0, -0.0, 1, 17.25, 0.1 + 0.2, 1e21, 1e-7, 123456789012345.0, 9007199254740993.0,
                                  -2.5, 92.47, 2e-300, 1e300, std::nan(""), 1700000000000.0};
        const QString names[] = {QStringLiteral("Arepa"), QStringLiteral("Pabellón 🍛"), QString(),
                                 QStringLiteral("Dice \"hola\""), QStringLiteral("a\\b"), QStringLiteral("tab\there")};
        auto pick = [&g, &numbers] { return numbers[g.bounded(static_cast<int>(std::size(numbers)))]; };
        auto name = [&g, &names] { return names[g.bounded(static_cast<int>(std::size(names)))]; };
        int quick = 0, shared = 0;
        for (int i = 0; i < 3000; ++i) {
            Venta v;
            // A 64-bit draw shifted right by 1 to 62 bits, with a random sign, spreads ids over
            // many magnitudes while staying inside int64.
            v.id = static_cast<std::int64_t>(g.generate64() >> g.bounded(1, 63)) * (g.bounded(2) ? 1 : -1);
            v.ts = pick();
            for (int l = g.bounded(4); l > 0; --l)
                v.items.append(LineaVenta{name(), static_cast<std::int64_t>(g.bounded(-2, 5)), {}});
            v.total = pick();
            v.cost = pick();
            v.method = name();
            v.origen = name();
            if (g.bounded(2))
                v.subtotal = pick();
            v.iva = pick();
            v.serv = pick();
            if (g.bounded(2))
                v.propina = pick();
            v.empaque = g.bounded(-1, 4);
            v.bcv = pick();
            const std::string written = dumpJson(v.fields());
            const std::string quickText = v.writtenForm();
            // An empty writtenForm means the quick path declined this sale; only the texts it did
            // produce are checked.
            if (quickText.empty())
                continue;
            ++quick;
            QCOMPARE(quickText, written);
            const JsonDoc doc(written);
            const Venta back = Venta::fromJson(doc.root());
            // Reading the written text back keeps a src copy exactly when writtenForm of the
            // result would differ from that text; either way storedText must reproduce it.
            QCOMPARE(back.src.empty(), back.writtenForm() == written);
            shared += back.src.empty();
            QCOMPARE(storedText(back), written);
        }
        // These lower bounds make sure the quick path and the no-copy case ran often enough for
        // the checks above to count.
        QVERIFY(quick > 300);
        QVERIFY(shared > 100);
        Venta withLineText;
        // A line that carries its own stored text makes the whole sale decline the quick path.
        withLineText.items.append(LineaVenta{QStringLiteral("Arepa"), 1, R"({"qty":1,"name":"Arepa"})"});
        QVERIFY(withLineText.writtenForm().empty());
    }

    // A change touches only the changed field; everything else keeps its stored form.
    void aChangeKeepsEveryOtherField()
    {
        // Unknown keys, a text price and a fractional qty stay as stored. The qty of 1 becomes 3
        // in place, and state, absent before, is added at the end.
        Mesa m = Mesa::fromJson(parseJson(
            R"({"id":1,"name":"Mesa 1","zona":"patio","cuenta":[{"id":2,"name":"Tequeños","price":"5","qty":2.5,"n":1},{"id":4,"qty":1}]})"));
        m.state = QStringLiteral("ocupada");
        m.cuenta[1].qty = 3;
        QCOMPARE(QString::fromStdString(storedText(m)),
                 QStringLiteral(
                     R"({"id":1,"name":"Mesa 1","zona":"patio","cuenta":[{"id":2,"name":"Tequeños","price":"5","qty":2.5,"n":1},{"id":4,"qty":3}],"state":"ocupada"})"));

        // Inside the nested semaforo object only amarillo is rewritten; the text "70" and the
        // unknown nota keep their form.
        FinCfg f = FinCfg::fromJson(parseJson(R"({"margenManual":null,"semaforo":{"amarillo":55,"verde":"70","nota":1}})"));
        f.amarillo = 50;
        QCOMPARE(QString::fromStdString(storedText(f)),
                 QStringLiteral(R"({"margenManual":null,"semaforo":{"amarillo":50,"verde":"70","nota":1}})"));

        Venta v = Venta::fromJson(parseJson(R"({"id":1,"propina":2,"x":true})"));
        v.propina.reset(); // the program drops the field
        // Resetting the optional removes its key, while the unknown x stays.
        QCOMPARE(QString::fromStdString(storedText(v)), QStringLiteral(R"({"id":1,"x":true})"));

        Plato p = Plato::fromJson(parseJson(R"({"id":1,"price":"4.5"})"));
        p.price = 5; // a typed value replaces the text only when it changes
        QCOMPARE(QString::fromStdString(storedText(p)), QStringLiteral(R"({"id":1,"price":5})"));
    }

    // A change of one typed field of a random sale touches that field alone: every other member
    // keeps its stored value and place.
    void randomChangeTouchesOnlyThatField()
    {
        // Each random sale has 1 to 6 fields drawn from a list that includes the unknown zzz, with
        // values of any shape; then total, method or origen is changed.
        QRandomGenerator g(4242);
        static const char* const fieldNames[] = {"id", "ts", "total", "cost", "method", "origen", "iva", "zzz", "items"};
        for (int n = 0; n < 500; ++n) {
            Json rec = Json::object();
            for (int f = g.bounded(1, 7); f > 0; --f)
                rec[fieldNames[g.bounded(9)]] = randomValue(g, 0);
            const std::string text = dumpJson(rec);
            Venta v = Venta::fromJson(JsonDoc(text).root());
            const int which = g.bounded(3);
            const char* changed = which == 0 ? "total" : which == 1 ? "method" : "origen";
            if (which == 0)
                v.total = v.total + 1.25;
            else if (which == 1)
                v.method = v.method + QStringLiteral("x");
            else
                v.origen = QStringLiteral("Mesa ") + v.origen;
            // The expected record is the input with only the changed key set to what the sale now
            // writes for it; any other difference fails, reporting the input and the output.
            const Json out = parseJson(storedText(v));
            Json expected = rec;
            expected[changed] = v.fields()[changed];
            if (dumpJson(out) != dumpJson(expected))
                QFAIL(qPrintable(QStringLiteral("%1 changed %2 -> %3").arg(QString::fromStdString(text),
                                                                          QLatin1String(changed),
                                                                          QString::fromStdString(dumpJson(out)))));
        }
    }

    // Random records of every kind, with random values in known and unknown fields, come back
    // byte for byte, through both readers.
    void randomRecordsRoundTrip()
    {
        // Each random record is tried as every kind, and both readers must give back the dumped
        // text unchanged, whatever type each known field holds.
        QRandomGenerator g(20261215);
        static const char* const fieldNames[] = {"id", "ts", "name", "price", "qty", "items", "recipe", "cuenta",
                                                 "total", "stock", "cost", "ivaPct", "modo", "precio", "semaforo",
                                                 "margenManual", "tipo", "monto", "propina", "i", "q", "zzz"};
        for (int n = 0; n < 1500; ++n) {
            Json rec = Json::object();
            // The record gets 1 to 7 draws from 22 names, covering names the record types know and
            // the unknown zzz; repeated names overwrite.
            for (int f = g.bounded(1, 8); f > 0; --f)
                rec[fieldNames[g.bounded(22)]] = randomValue(g, 0);
            const std::string text = dumpJson(rec);
            for (const char* kind : kKinds) {
                const auto [viaView, viaFull] = roundTrip(QString::fromLatin1(kind), text);
                if (viaView != text || viaFull != text)
                    QFAIL(qPrintable(QStringLiteral("%1: %2 -> %3 / %4")
                                         .arg(QLatin1String(kind), QString::fromStdString(text),
                                              QString::fromStdString(viaView), QString::fromStdString(viaFull))));
            }
        }
    }
};

QTEST_GUILESS_MAIN(TstStoredRecords)
#include "tst_stored_records.moc"
