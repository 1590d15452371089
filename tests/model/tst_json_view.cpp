#include "model/json_view.h"
#include "model/records/mesa.h"
#include "model/records/plato.h"
#include "model/records/venta.h"

#include <QTest>

using namespace kelu;

namespace {
// The fast reader must give the very record the Json reader gives.
template <class T> std::string viaView(const std::string& text)
{
    const JsonDoc doc(text);
    if (!doc.root().is_object())
        return "<not an object>";
    return dumpJson(T::fromJson(doc.root()).toJson());
}
template <class T> std::string viaJson(const std::string& text)
{
    const Json j = parseJson(text);
    if (!j.is_object())
        return "<not an object>";
    return dumpJson(T::fromJson(j).toJson());
}
} // namespace

class TstJsonView : public QObject
{
    Q_OBJECT
private slots:
    void sameRecordAsJsonReader_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addRow("venta") << "venta"
                               << R"({"id":1765760000000,"ts":1765760000001.5,"items":[{"name":"Cachapa","qty":2}],"total":11,"cost":3.2,"method":"pm","origen":"Para llevar","subtotal":10,"iva":0,"serv":0,"empaque":2,"bcv":92.47})";
        QTest::addRow("spaces and escapes") << "venta"
                                            << " { \"id\" : 1 , \"items\" : [ { \"name\" : \"Caf\\u00e9 \\\"doble\\\"\\n\\ud83c\\udf7d\" } ] , \"method\":\"pm\\/x\" } ";
        QTest::addRow("unknown fields") << "plato"
                                        << R"({"id":2,"name":"Té","zona":{"a":[1,2.0,{"b":null}]},"cat":"Bebidas","emoji":"🍵","price":1e2,"recipe":[{"i":"te","q":0.5,"x":true}],"z":-0.0})";
        QTest::addRow("wrong types") << "mesa" << R"({"id":"7","name":3,"seats":4.0,"cuenta":{"no":"array"},"state":null})";
        QTest::addRow("negative and exponent") << "venta" << R"({"id":-5,"total":-1.25E-3,"empaque":3})";
        QTest::addRow("big id keeps digits") << "venta" << R"({"id":9007199254740993})";
    }
    void sameRecordAsJsonReader()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        if (kind == "venta")
            QCOMPARE(QString::fromStdString(viaView<Venta>(t)), QString::fromStdString(viaJson<Venta>(t)));
        else if (kind == "plato")
            QCOMPARE(QString::fromStdString(viaView<Plato>(t)), QString::fromStdString(viaJson<Plato>(t)));
        else
            QCOMPARE(QString::fromStdString(viaView<Mesa>(t)), QString::fromStdString(viaJson<Mesa>(t)));
    }

    void rejectsBrokenText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addRow("unfinished") << "{\"id\":1";
        QTest::addRow("trailing") << "{} x";
        QTest::addRow("bare word") << "{\"a\":nope}";
        QTest::addRow("missing colon") << "{\"a\" 1}";
        QTest::addRow("unterminated string") << "{\"a\":\"b}";
        QTest::addRow("empty") << "";
        QTest::addRow("too deep") << QString(300, u'[') + QString(300, u']');
    }
    void rejectsBrokenText()
    {
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        QVERIFY(!JsonDoc(t).ok());
    }

    void readsValues()
    {
        const std::string t = R"({"a":[true,false,null,"x"],"n":12.5})";
        const JsonDoc doc(t);
        QVERIFY(doc.ok());
        const JsonNode a = doc.root().field("a");
        QVERIFY(a.is_array());
        JsonNode e = a.firstChild();
        QVERIFY(e.boolean());
        e = e.next();
        QVERIFY(e.is_boolean() && !e.boolean());
        e = e.next();
        QVERIFY(e.is_null());
        e = e.next();
        QCOMPARE(QString::fromStdString(e.str()), QStringLiteral("x"));
        QVERIFY(!e.next().valid());
        QCOMPARE(doc.root().field("n").number(), 12.5);
        QVERIFY(!doc.root().field("zz").valid());
    }
};

QTEST_GUILESS_MAIN(TstJsonView)
#include "tst_json_view.moc"
