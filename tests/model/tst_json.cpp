#include "model/json.h"
#include "model/json_view.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace kelu;

namespace {
// A record with an unknown field nested depth levels deep in all.
std::string nestedRecord(int depth)
{
    const auto n = static_cast<std::size_t>(depth - 1);
    return std::string("{\"id\":1,\"x\":") + std::string(n, '[') + std::string(n, ']') + "}";
}
std::string bracketsInString()
{
    return std::string("{\"s\":\"") + std::string(1000, '[') + "\"}";
}
} // namespace

class TstJson : public QObject
{
    Q_OBJECT
private slots:
    // Plain decimals from 1e-6 up to below 1e21, exponent form outside; shortest digits always.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("small fraction") << 0.00002 << "0.00002";
        QTest::addRow("lower bound") << 1e-6 << "0.000001";
        QTest::addRow("below lower bound") << 1e-7 << "1e-7";
        QTest::addRow("tiny") << 2.5e-12 << "2.5e-12";
        QTest::addRow("rate") << 100000.0 << "100000";
        QTest::addRow("shortest") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::addRow("negative") << -92.47 << "-92.47";
        QTest::addRow("integral") << 16.0 << "16";
        QTest::addRow("below upper bound") << 1e20 << "100000000000000000000";
        QTest::addRow("upper bound") << 1e21 << "1e21";
        QTest::addRow("huge") << 1.5e300 << "1.5e300";
        QTest::addRow("zero") << 0.0 << "0";
        QTest::addRow("negative zero") << -0.0 << "0";
    }
    void numberText()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(QString::fromStdString(kelu::numberText(value)), text);
        QCOMPARE(QString::fromStdString(dumpJson(Json(value))), text);
        if (value != 0)
            QCOMPARE(parseJson(kelu::numberText(value)).get<double>(), value);
    }

    // Both readers draw the line at the same depth, so no text is read by one and dropped by
    // the other; a very deep text is refused without exhausting the stack.
    void oneDepthRuleForEveryReader_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("readable");
        QTest::addRow("64") << 64 << true;
        QTest::addRow("65") << 65 << true;
        QTest::addRow("limit") << kMaxJsonDepth << true;
        QTest::addRow("one more") << kMaxJsonDepth + 1 << false;
        QTest::addRow("60000") << 60000 << false;
    }
    void oneDepthRuleForEveryReader()
    {
        QFETCH(int, depth);
        QFETCH(bool, readable);
        const std::string text = nestedRecord(depth);
        QCOMPARE(!parseJson(text).is_discarded(), readable);
        QCOMPARE(JsonDoc(text).ok(), readable);
        QCOMPARE(withinJsonDepth(text), readable);
    }

    // Both readers take or refuse the same texts and read the same values, so a record read at
    // start can always be read again when it is written back.
    void readersAgree_data()
    {
        QTest::addColumn<QString>("text");
        for (const char* t : {R"({"a":01})", R"({"a":-.5})", R"({"a":1.})", R"({"a":-inf})", R"({"a":-Infinity})",
                              R"({"a":-nan})", R"({"a":1e400})", R"({"a":-1e400})", R"({"a":1e-400})", R"({"a":+1})",
                              R"({"a":1e})", R"({"a":-0})", R"({"a":0.5e+2})", R"({"a":1,"a":2})", R"({"a":12.5E-1})"})
            QTest::addRow("%s", t) << QString::fromLatin1(t);
    }
    void readersAgree()
    {
        QFETCH(QString, text);
        const std::string t = text.toStdString();
        const Json full = parseJson(t);
        const JsonDoc doc(t);
        QCOMPARE(doc.ok(), !full.is_discarded());
        if (doc.ok())
            QCOMPARE(numField(doc.root(), "a"), full["a"].get<double>());
    }

    void bracketsInsideStringsDoNotCount()
    {
        const std::string text = bracketsInString();
        QVERIFY(withinJsonDepth(text));
        QVERIFY(!parseJson(text).is_discarded());
        QVERIFY(JsonDoc(text).ok());
    }
};

QTEST_GUILESS_MAIN(TstJson)
#include "tst_json.moc"
