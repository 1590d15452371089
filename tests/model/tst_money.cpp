/*
 * Tests the money and number text helpers. fmt prints amounts with dots between thousands groups
 * and two decimals. round2 and porcentaje round to cents, and shortestText and fieldText give
 * shortest round-trip digits. fmtUnitario keeps up to four decimals below a dollar. readNumber,
 * readsAsNumber, mayTypeNumber and lecturaAmbigua decide how typed text with commas and dots
 * reads, is accepted while typing, or gets a warning. Every slot takes its cases from the matching
 * _data table, and none of them changes shared state.
 */
#include "model/bcv.h"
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
        // The thousands separator and the decimal point are both dots, so 2345.5 prints as
        // "2.345.50".
        QTest::addRow("thousands") << 2345.5 << QStringLiteral("2.345.50");
        QTest::addRow("zero") << 0.0 << QStringLiteral("0.00");
        // 999.999 rounds to 1000.00 first, and the grouping is applied to the rounded figure.
        QTest::addRow("rounds up into thousands") << 999.999 << QStringLiteral("1.000.00");
        QTest::addRow("million") << 1000000.0 << QStringLiteral("1.000.000.00");
        QTest::addRow("negative") << -2345.5 << QStringLiteral("-2.345.50");
        // -0.001 rounds to zero but keeps its minus sign, while true negative zero prints without
        // one.
        QTest::addRow("tiny negative keeps sign") << -0.001 << QStringLiteral("-0.00");
        QTest::addRow("negative zero") << -0.0 << QStringLiteral("0.00");
        QTest::addRow("integer") << 12.0 << QStringLiteral("12.00");
        // 0.125 is exact in binary, so it is a real half and goes away from zero. The doubles
        // nearest 1.005 and 0.005 lie below and above their halves.
        QTest::addRow("exact half away from zero") << 0.125 << QStringLiteral("0.13");
        QTest::addRow("exact negative half") << -0.125 << QStringLiteral("-0.13");
        QTest::addRow("1.005 is below half") << 1.005 << QStringLiteral("1.00");
        QTest::addRow("0.005 is above half") << 0.005 << QStringLiteral("0.01");
        QTest::addRow("2500.75") << 2500.75 << QStringLiteral("2.500.75");
        QTest::addRow("0.1+0.2") << (0.1 + 0.2) << QStringLiteral("0.30");
        // Values that are not finite print as zero.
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
        // The text overload reads loosely: empty text and letters give 0.00, and a comma is the
        // decimal point.
        QTest::addRow("empty") << QString() << QStringLiteral("0.00");
        QTest::addRow("numeric text") << QStringLiteral("12.5") << QStringLiteral("12.50");
        QTest::addRow("letters") << QStringLiteral("abc") << QStringLiteral("0.00");
        QTest::addRow("decimal comma") << QStringLiteral("4,5") << QStringLiteral("4.50");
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
        // round2 works on the stored double, so 36.504 drops to 36.5 while 36.505, stored just
        // above the half, rises.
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
        // The rate field and recipe chips never show exponent form for everyday figures.
        QCOMPARE(shortestText(100000), QStringLiteral("100000"));
        // Small and large everyday figures come out as plain decimals, never as 2e-5 or 1e5.
        QCOMPARE(shortestText(0.00002), QStringLiteral("0.00002"));
    }

    // Venezuelan keyboards write "4,5"; the first comma is the decimal point in every number field.
    void readNumberDecimalComma_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value"); // what the field counts as
        QTest::addRow("comma") << "4,5" << true << 4.5;
        QTest::addRow("small cost with comma") << "0,003" << true << 0.003;
        QTest::addRow("point") << "12.5" << true << 12.5;
        QTest::addRow("blanks around") << " 7,25 " << true << 7.25;
        // Blank or empty text counts as readable and is worth 0.
        QTest::addRow("blank counts as 0") << "  " << true << 0.0;
        QTest::addRow("empty") << "" << true << 0.0;
        QTest::addRow("negative") << "-3,5" << true << -3.5;
        QTest::addRow("trailing point") << "5." << true << 5.0;
        QTest::addRow("leading point") << ",5" << true << 0.5;
        QTest::addRow("stored exponent form") << "1e-3" << true << 0.001;
        // 1e9 is the largest figure accepted, and MAX_NUMBER holds it; one more is refused.
        QTest::addRow("largest figure") << "1000000000" << true << MAX_NUMBER;
        QTest::addRow("beyond the largest figure") << "1000000001" << false << 0.0;
        QTest::addRow("letters") << "abc" << false << 0.0;
        // Trailing letters make the whole text unreadable, not just the tail.
        QTest::addRow("number then letters") << "4,5 kg" << false << 0.0;
        // Dots between groups of three are thousands, and a following comma is the decimal point:
        // "2.345,67" is 2345.67.
        QTest::addRow("grouped thousands, decimal comma") << "2.345,67" << true << 2345.67;
        QTest::addRow("thousands and decimals") << "1.250,50" << true << 1250.5;
        QTest::addRow("thousands, comma with nothing after") << "1.250," << true << 1250.0;
        QTest::addRow("several dots are thousands") << "1.250.000" << true << 1250000.0;
        QTest::addRow("negative with thousands") << "-1.250,5" << true << -1250.5;
        // Text as fmt shows it, with several dots and a last group of two, reads back to the
        // amount.
        QTest::addRow("written as amounts are shown") << "2.345.50" << true << 2345.5;
        // A single dot, even before three digits, stays a decimal, so "1.250" is 1.25;
        // lecturaAmbigua warns about this case.
        QTest::addRow("lone point before three digits stays decimal") << "1.250" << true << 1.25;
        QTest::addRow("single comma stays decimal") << "1,250" << true << 1.25;
        // Every group after the first must be three digits, and a comma may not come before a dot.
        QTest::addRow("groups not of three") << "1.25.000" << false << 0.0;
        QTest::addRow("comma before the dot") << "1,250.50" << false << 0.0;
        QTest::addRow("group of four with comma") << "12.3456,7" << false << 0.0;
        QTest::addRow("two commas") << "1,2,3" << false << 0.0;
        QTest::addRow("sign only") << "-" << false << 0.0;
        QTest::addRow("infinity") << "inf" << false << 0.0;
        QTest::addRow("not a number") << "nan" << false << 0.0;
        QTest::addRow("overflows a double") << "1e400" << false << 0.0;
        // 1e308 is a finite double but past the 1e9 limit, so it is refused like 1e400.
        QTest::addRow("huge exponent form") << "1e308" << false << 0.0;
    }
    void readNumberDecimalComma()
    {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        QCOMPARE(readsAsNumber(text), reads);
        // When the text is refused readNumber gives 0, which the table's 0.0 values rely on.
        QCOMPARE(readNumber(text), value);
    }

    // "1.250" went in as 1.25 without a word: the line under the field says how it reads.
    void lecturaAmbigua_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("aviso"); // empty: nothing to say
        // The warning fires for a single dot followed by exactly three digits, with one to three
        // digits before it that do not start with zero. It shows the value read with a decimal
        // comma and suggests typing the digits without the dot. Surrounding blanks are trimmed
        // first.
        QTest::addRow("thousands or decimals")
            << "1.250" << QStringLiteral("se registrará como 1,25 — ¿querías 1.250? escribe 1250");
        QTest::addRow("three figures before") << " 125.500 "
                                              << QStringLiteral("se registrará como 125,5 — ¿querías 125.500? escribe 125500");
        QTest::addRow("round thousand") << "2.000" << QStringLiteral("se registrará como 2 — ¿querías 2.000? escribe 2000");
        QTest::addRow("negative") << "-1.250" << QStringLiteral("se registrará como -1,25 — ¿querías -1.250? escribe -1250");
        QTest::addRow("two decimals") << "1.25" << QString();
        QTest::addRow("four decimals") << "1.2500" << QString();
        QTest::addRow("zero before the point") << "0.250" << QString();
        QTest::addRow("four figures before") << "1250.500" << QString();
        QTest::addRow("comma") << "1,250" << QString();
        QTest::addRow("several dots") << "1.250.000" << QString();
        QTest::addRow("empty") << "" << QString();
    }
    void lecturaAmbigua()
    {
        QFETCH(QString, text);
        QFETCH(QString, aviso);
        QCOMPARE(kelu::lecturaAmbigua(text), aviso);
    }

    // Costs below a cent all showed as 0.01 per unit.
    void fmtUnitarioShowsCostsBelowACent_data()
    {
        QTest::addColumn<double>("cost");
        QTest::addColumn<QString>("text");
        // Below a dollar, up to four decimals are kept and at least two are shown, so 0.5 gives
        // "0.50". 0.00125 rounds to 0.0013 at the fourth decimal.
        QTest::addRow("0.008") << 0.008 << "0.008";
        QTest::addRow("0.007") << 0.007 << "0.007";
        QTest::addRow("0.0085") << 0.0085 << "0.0085";
        QTest::addRow("four decimals kept") << 0.1429 << "0.1429";
        QTest::addRow("fifth decimal rounds") << 0.00125 << "0.0013";
        QTest::addRow("at least two decimals") << 0.5 << "0.50";
        QTest::addRow("zero") << 0.0 << "0.00";
        // 0.99996 rounds to a dollar, so from there on it prints as an amount with two decimals
        // and grouped thousands.
        QTest::addRow("rounds to a dollar") << 0.99996 << "1.00";
        QTest::addRow("a dollar and more as amounts") << 1.2345 << "1.23";
        QTest::addRow("thousands") << 1250.5 << "1.250.50";
        QTest::addRow("negative") << -0.006 << "-0.006";
        QTest::addRow("nan") << std::numeric_limits<double>::quiet_NaN() << "0.00";
    }
    void fmtUnitarioShowsCostsBelowACent()
    {
        QFETCH(double, cost);
        QFETCH(QString, text);
        QCOMPARE(fmtUnitario(cost), text);
    }

    // A percentage of money rounds as a calculator does: on the decimal product, halves away from zero.
    void porcentajeRoundsTheDecimalValue_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<double>("pct");
        QTest::addColumn<double>("result");
        // Rounding is done on the decimal product: 10.10 × 15% is 1.515, a half, so it becomes
        // 1.52. 3.30 gives 0.495, which becomes 0.50, and 1234.30 gives 185.145, which becomes
        // 185.15.
        QTest::addRow("15 pct of 10.10") << 10.10 << 15.0 << 1.52;
        QTest::addRow("10 pct of 15.00") << 15.0 << 10.0 << 1.5;
        QTest::addRow("15 pct of 3.30") << 3.30 << 15.0 << 0.5;
        // 0.05 × 10% is 0.005, which rounds up to 0.01, while 0.04 gives 0.004, which rounds to 0.
        QTest::addRow("10 pct of 0.05") << 0.05 << 10.0 << 0.01;
        QTest::addRow("10 pct of 0.04") << 0.04 << 10.0 << 0.0;
        QTest::addRow("20 pct of 1.0249") << 1.0249 << 20.0 << 0.2;
        QTest::addRow("15 pct of 1234.30") << 1234.30 << 15.0 << 185.15;
        QTest::addRow("negative") << -10.10 << 15.0 << -1.52;
        QTest::addRow("zero") << 0.0 << 15.0 << 0.0;
        // 123456789 × 15% is exactly 18518518.35, so no cents are lost at this size.
        QTest::addRow("large") << 123456789.0 << 15.0 << 18518518.35;
    }
    void porcentajeRoundsTheDecimalValue()
    {
        QFETCH(double, amount);
        QFETCH(double, pct);
        QFETCH(double, result);
        QCOMPARE(porcentaje(amount, pct), result);
    }

    // Letters and figures beyond any restaurant's never get into a number field.
    void typingRefusesLettersAndHugeFigures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        // Half-typed text such as a lone sign or a trailing comma must be accepted while typing,
        // even when it does not yet read as a number.
        QTest::addRow("comma") << "4,5" << true;
        QTest::addRow("empty") << "" << true;
        QTest::addRow("half-typed sign") << "-" << true;
        QTest::addRow("half-typed decimals") << "4," << true;
        QTest::addRow("unreadable but no letters") << "2.345,67" << true;
        QTest::addRow("blanks") << " 12 " << true;
        QTest::addRow("largest figure") << "1000000000" << true;
        // 1e10 is past the 1e9 limit, and so is 1e9 plus a decimal part; the same limit applies to
        // negatives and to 400 nines.
        QTest::addRow("one digit too many") << "10000000000" << false;
        QTest::addRow("beyond by decimals") << "1000000000,5" << false;
        QTest::addRow("beyond, then more") << "99999999999.1.1" << false;
        QTest::addRow("too negative") << "-10000000000" << false;
        QTest::addRow("four hundred digits") << QString(400, QLatin1Char('9')) << false;
        // Any letter refuses the text, including the e of exponent form, "inf", a currency sign
        // and an accented letter.
        QTest::addRow("letter") << "4a" << false;
        QTest::addRow("exponent") << "1e308" << false;
        QTest::addRow("infinity") << "inf" << false;
        QTest::addRow("currency sign") << "$5" << false;
        QTest::addRow("accented letter") << "5é" << false;
    }
    void typingRefusesLettersAndHugeFigures()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QCOMPARE(mayTypeNumber(text), accepted);
    }

    // A field's starting text must read back as the stored number without an exponent to type over.
    void fieldTextIsPlainDecimal_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::addRow("price") << 8.5 << "8.5";
        QTest::addRow("rate") << 92.47 << "92.47";
        QTest::addRow("integer") << 40.0 << "40";
        QTest::addRow("hundred thousand") << 100000.0 << "100000";
        // fieldText writes 1e-7 as a plain decimal, so the field never opens with an exponent in
        // it.
        QTest::addRow("tiny quantity") << 0.0000001 << "0.0000001";
        QTest::addRow("shortest digits") << (0.1 + 0.2) << "0.30000000000000004";
    }
    void fieldTextIsPlainDecimal()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(fieldText(value), text);
        // The field text must read back through readNumber to exactly the stored double.
        QCOMPARE(readNumber(fieldText(value)), value);
    }
};

QTEST_GUILESS_MAIN(TstMoney)
#include "tst_money.moc"
