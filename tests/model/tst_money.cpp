#include "model/money.h"

#include <QTest>
#include <limits>

using namespace kelu;

class TstMoney : public QObject
{
    Q_OBJECT
private slots:
    void fmtAmounts_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("text");
        QTest::addRow("thousands") << 2345.5 << QStringLiteral("2.345.50");
        QTest::addRow("zero") << 0.0 << QStringLiteral("0.00");
        QTest::addRow("rounds up into thousands") << 999.999 << QStringLiteral("1.000.00");
        QTest::addRow("million") << 1000000.0 << QStringLiteral("1.000.000.00");
        QTest::addRow("negative") << -2345.5 << QStringLiteral("-2.345.50");
        QTest::addRow("tiny negative keeps sign") << -0.001 << QStringLiteral("-0.00");
        QTest::addRow("negative zero") << -0.0 << QStringLiteral("0.00");
        QTest::addRow("integer") << 12.0 << QStringLiteral("12.00");
        QTest::addRow("exact half away from zero") << 0.125 << QStringLiteral("0.13");
        QTest::addRow("exact negative half") << -0.125 << QStringLiteral("-0.13");
        QTest::addRow("1.005 is below half") << 1.005 << QStringLiteral("1.00");
        QTest::addRow("0.005 is above half") << 0.005 << QStringLiteral("0.01");
        QTest::addRow("2500.75") << 2500.75 << QStringLiteral("2.500.75");
        QTest::addRow("0.1+0.2") << (0.1 + 0.2) << QStringLiteral("0.30");
        QTest::addRow("nan") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("0.00");
        QTest::addRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral("0.00");
        QTest::addRow("three groups") << 1234567.891 << QStringLiteral("1.234.567.89");
    }
    void fmtAmounts()
    {
        QFETCH(double, amount);
        QFETCH(QString, text);
        QCOMPARE(fmt(amount), text);
        QCOMPARE(rf(amount), text);
    }

    void fmtLooseText_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addRow("empty") << QString() << QStringLiteral("0.00");
        QTest::addRow("numeric text") << QStringLiteral("12.5") << QStringLiteral("12.50");
        QTest::addRow("letters") << QStringLiteral("abc") << QStringLiteral("0.00");
    }
    void fmtLooseText()
    {
        QFETCH(QString, input);
        QFETCH(QString, text);
        QCOMPARE(fmt(input), text);
    }

    void round2Halves_data()
    {
        QTest::addColumn<double>("in");
        QTest::addColumn<double>("out");
        QTest::addRow("36.504") << 36.504 << 36.5;
        QTest::addRow("36.505 lies above half") << 36.505 << 36.51;
        QTest::addRow("0.125") << 0.125 << 0.13;
        QTest::addRow("1.005") << 1.005 << 1.0;
        QTest::addRow("-0.125") << -0.125 << -0.13;
    }
    void round2Halves()
    {
        QFETCH(double, in);
        QFETCH(double, out);
        QCOMPARE(round2(in), out);
    }

    void shortestTextRoundTrips()
    {
        QCOMPARE(shortestText(92.47), QStringLiteral("92.47"));
        QCOMPARE(shortestText(40), QStringLiteral("40"));
        QCOMPARE(shortestText(0.1 + 0.2), QStringLiteral("0.30000000000000004"));
    }
};

QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
