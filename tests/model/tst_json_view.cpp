/*
 * Checks that JsonDoc, read through JsonNode, accepts and refuses exactly the texts parseJson does
 * and yields the same records. viaView and viaJson each build a record through its fromJson and
 * write it back with toJson and dumpJson, so equal strings mean both readers produced the same
 * record. Other slots walk nodes with field, firstChild and next, and check that
 * JsonDoc::unescapeEach hands out a long string in pieces that join to the whole-read text.
 */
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
    // A root that is not an object gives a fixed marker, so both readers can still be compared on
    // such texts.
    if (!doc.root().is_object())
        return "<not an object>";
    // Writing the record back means fields that fromJson ignores leave no trace, while any value
    // read differently shows up in the output.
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
        // Covers a fractional stamp, a nested item array and several numeric money fields in one
        // record.
        QTest::addRow("venta") << "venta"
                               << R"({"id":1765760000000,"ts":1765760000001.5,"items":[{"name":"Cachapa","qty":2}],"total":11,"cost":3.2,"method":"pm","origen":"Para llevar","subtotal":10,"iva":0,"serv":0,"empaque":2,"bcv":92.47})";
        // Spaces around every token, escaped quotes, a newline, a surrogate pair and an escaped
        // slash must decode the same in both readers.
        QTest::addRow("spaces and escapes") << "venta"
                                            << " { \"id\" : 1 , \"items\" : [ { \"name\" : \"Caf\\u00e9 \\\"doble\\\"\\n\\ud83c\\udf7d\" } ] , \"method\":\"pm\\/x\" } ";
        // The unknown field "zona" nests an object, an array and null that both readers must skip
        // alike. price is written as 1e2, and "z" is negative zero.
        QTest::addRow("unknown fields") << "plato"
                                        << R"({"id":2,"name":"Té","zona":{"a":[1,2.0,{"b":null}]},"cat":"Bebidas","emoji":"🍵","price":1e2,"recipe":[{"i":"te","q":0.5,"x":true}],"z":-0.0})";
        // Each field has the wrong type, so the record shows whatever fallback fromJson applies to
        // each reader's node.
        QTest::addRow("wrong types") << "mesa" << R"({"id":"7","name":3,"seats":4.0,"cuenta":{"no":"array"},"state":null})";
        QTest::addRow("negative and exponent") << "venta" << R"({"id":-5,"total":-1.25E-3,"empaque":3})";
        // 9007199254740993 is one more than 2^53, so a double cannot hold it exactly; both readers
        // must still write back the same id.
        QTest::addRow("big id keeps digits") << "venta" << R"({"id":9007199254740993})";
    }
    void sameRecordAsJsonReader()
    {
        QFETCH(QString, kind);
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        // kind selects the record type; any kind other than venta or plato is read as a Mesa.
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
        // 300 nested arrays with no other content must be refused as too deep.
        QTest::addRow("too deep") << QString(300, u'[') + QString(300, u']');
    }
    void rejectsBrokenText()
    {
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        QVERIFY(!JsonDoc(t).ok());
    }

    // Both readers take exactly the same texts: a stored text one of them refuses is never read by
    // the other.
    void sameTextsAsJsonReader_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("ok");
        // Ill-formed UTF-8 bytes, encoded surrogates and code points past U+10FFFF must be refused
        // by both readers.
        QTest::addRow("ill-formed UTF-8") << QByteArray("[\"\xff\xfe\"]") << false;
        QTest::addRow("cut UTF-8 sequence") << QByteArray("[\"\xc3\"]") << false;
        QTest::addRow("overlong form") << QByteArray("[\"\xc0\xaf\"]") << false;
        QTest::addRow("encoded surrogate") << QByteArray("[\"\xed\xa0\x80\"]") << false;
        QTest::addRow("past U+10FFFF") << QByteArray("[\"\xf4\x90\x80\x80\"]") << false;
        QTest::addRow("lone high surrogate") << QByteArray("[\"\\ud800\"]") << false;
        QTest::addRow("lone low surrogate") << QByteArray("[\"\\udc00x\"]") << false;
        QTest::addRow("high surrogate then letter") << QByteArray("[\"\\ud83c\\u0041\"]") << false;
        QTest::addRow("unknown escape") << QByteArray("[\"\\x41\"]") << false;
        QTest::addRow("short unicode escape") << QByteArray("[\"\\u12\"]") << false;
        // The length is given explicitly so the NUL byte and what follows it stay in the array
        // rather than ending a C string.
        QTest::addRow("NUL byte after the value") << QByteArray("12\r\0x", 5) << false;
        QTest::addRow("NUL byte inside a string") << QByteArray("[\"a\0b\"]", 7) << false;
        // A byte order mark is skipped only as the very first bytes; after a space it is refused.
        QTest::addRow("byte order mark") << QByteArray("\xef\xbb\xbf{\"a\":1}") << true;
        QTest::addRow("mark not at the start") << QByteArray(" \xef\xbb\xbf{}") << false;
        QTest::addRow("emoji as UTF-8 and as a pair") << QByteArray("[\"\xf0\x9f\x8d\xbd\\ud83c\\udf7d\"]") << true;
        QTest::addRow("every short escape") << QByteArray("[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]") << true;
    }
    void sameTextsAsJsonReader()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, ok);
        // The view takes its size from the array, so embedded NUL bytes reach both readers.
        const std::string_view t(text.constData(), static_cast<std::size_t>(text.size()));
        QCOMPARE(JsonDoc(t).ok(), ok);
        QCOMPARE(!parseJson(t).is_discarded(), ok);
    }

    void readsValues()
    {
        const std::string t = R"({"a":[true,false,null,"x"],"n":12.5})";
        const JsonDoc doc(t);
        QVERIFY(doc.ok());
        const JsonNode a = doc.root().field("a");
        QVERIFY(a.is_array());
        // Array children are reached through firstChild and then next; the first is true.
        JsonNode e = a.firstChild();
        QVERIFY(e.boolean());
        e = e.next();
        QVERIFY(e.is_boolean() && !e.boolean());
        e = e.next();
        QVERIFY(e.is_null());
        e = e.next();
        QCOMPARE(QString::fromStdString(e.str()), QStringLiteral("x"));
        // next past the last element gives a node that is not valid, just as field does for a
        // missing name below.
        QVERIFY(!e.next().valid());
        QCOMPARE(doc.root().field("n").number(), 12.5);
        QVERIFY(!doc.root().field("zz").valid());
    }

    // A long string handed out in pieces gives the same text as read whole, with escapes (a
    // surrogate pair among them) falling on every side of the first piece's end.
    void longStringInPieces_data()
    {
        QTest::addColumn<int>("lead");
        // Leads from 13 below to 1 above 1 << 20 move the start of the escape run relative to that
        // length.
        for (int lead : {(1 << 20) - 13, (1 << 20) - 6, (1 << 20) - 1, 1 << 20, (1 << 20) + 1})
            QTest::addRow("%d", lead) << lead;
    }
    void longStringInPieces()
    {
        QFETCH(int, lead);
        std::string text = "\"" + std::string(static_cast<std::size_t>(lead), 'a');
        // Each repeat adds 25 escaped characters: a two-byte é, the surrogate pair of a four-byte
        // emoji, a newline, a quote, an x and a backslash.
        for (int i = 0; i < 40; ++i)
            text += R"(\u00e9\ud83d\ude00\n\"x\\)";
        text += "\"";
        const JsonDoc doc(text);
        QVERIFY(doc.ok());
        std::string joined;
        int pieces = 0;
        // unescapeEach gets the raw content without the surrounding quotes and calls back once per
        // decoded piece.
        JsonDoc::unescapeEach(std::string_view(text).substr(1, text.size() - 2), [&](std::string_view p) {
            joined += p;
            ++pieces;
        });
        // At least two pieces are required, so a piece boundary is actually crossed.
        QVERIFY(pieces >= 2);
        QCOMPARE(joined, doc.root().str());
        // The joined pieces must match parseJson's string as well as JsonDoc's whole read.
        QCOMPARE(joined, parseJson(text).get<std::string>());
    }
};

QTEST_GUILESS_MAIN(TstJsonView)
#include "tst_json_view.moc"
