/*
 * Checks the free finance helpers: the margin, break-even and sales-needed formulas, which give an
 * empty optional when no figure can be computed. It also checks fzSemaforo, which places a price
 * and a cost against amber and green thresholds and is written out by semaforoText. pctRound and
 * pctText are checked for rounding and writing percentages, including values beyond long long,
 * infinity and NaN, along with the colour and caption tables per level. Each *_data table feeds
 * the slot of the same name one row at a time.
 */
#include "ui/reports/finance.h"

#include <QTest>
#include <cmath>
#include <limits>

using namespace kelu;

class TstFinance : public QObject
{
    Q_OBJECT
private slots:
    void formulas()
    {
        // The margin is (sales − cost) / sales in percent: no sales gives no value, a cost of 40
        // on 100 gives 60, and 130 on 100 gives −30.
        QVERIFY(!fzMargenReal(0, 5));
        QCOMPARE(*fzMargenReal(100, 40), 60.0);
        QCOMPARE(*fzMargenReal(100, 130), -30.0);
        // Break-even is fixed costs over the margin as a fraction, 1200 / 0.40 = 3000. A zero,
        // negative or NaN margin gives none, while zero fixed costs give 0.
        QCOMPARE(*fzPuntoEquilibrio(1200, 40), 3000.0);
        QVERIFY(!fzPuntoEquilibrio(1200, 0));
        QVERIFY(!fzPuntoEquilibrio(1200, -5));
        QVERIFY(!fzPuntoEquilibrio(1200, std::numeric_limits<double>::quiet_NaN()));
        QCOMPARE(*fzPuntoEquilibrio(0, 40), 0.0);
        // Sales needed for a profit first add the profit to the fixed costs: (1200 + 600) / 0.40 =
        // 4500. A zero margin again gives none.
        QCOMPARE(*fzVentasParaGanancia(1200, 600, 40), 4500.0);
        QVERIFY(!fzVentasParaGanancia(1200, 600, 0));
    }

    void semaforo_data()
    {
        QTest::addColumn<double>("precio");
        QTest::addColumn<double>("costo");
        QTest::addColumn<double>("amarillo");
        QTest::addColumn<double>("verde");
        QTest::addColumn<QString>("nivel"); // empty: none
        QTest::addColumn<QString>("text");
        // Row margins are (price − cost) / price: 10 and 4 give 60, between amber 55 and green 65.
        // The next row shows that exactly 65 already counts as green.
        QTest::addRow("amber") << 10.0 << 4.0 << 55.0 << 65.0 << "amarillo" << "60% · ajustado";
        QTest::addRow("exactly green") << 10.0 << 3.5 << 55.0 << 65.0 << "verde" << "65% · margen sano";
        QTest::addRow("loss") << 10.0 << 12.0 << 55.0 << 65.0 << "rojo" << "-20% · pierdes o casi";
        // A cost of 4.54 gives 54.6%, written as 55, yet the level is red because the unrounded
        // 54.6 is below amber.
        QTest::addRow("unrounded decides") << 10.0 << 4.54 << 55.0 << 65.0 << "rojo" << "55% · pierdes o casi";
        QTest::addRow("editor example") << 6.0 << 1.59 << 55.0 << 65.0 << "verde" << "74% · margen sano";
        // With amber 70 above green 60, 65 is red and 70 is green. The rows fit red below amber,
        // then amber below green, else green.
        QTest::addRow("thresholds reversed") << 10.0 << 3.5 << 70.0 << 60.0 << "rojo" << "65% · pierdes o casi";
        QTest::addRow("reversed, at 70") << 10.0 << 3.0 << 70.0 << 60.0 << "verde" << "70% · margen sano";
        // Both thresholds at 0 make a 0% margin green. A price of 0 gives no result at all, so no
        // text is built.
        QTest::addRow("cleared thresholds") << 10.0 << 10.0 << 0.0 << 0.0 << "verde" << "0% · margen sano";
        QTest::addRow("price 0") << 0.0 << 1.0 << 55.0 << 65.0 << "" << "";
        // Cost far above a tiny price: the margin is beyond any integer type.
        QTest::addRow("pctRoundOverflow") << std::ldexp(1.0, -60) << 1.0 << 55.0 << 65.0 << "rojo"
                                          << "-115292150460684697600% · pierdes o casi";
        // In the row above the margin is about −100 × 2^60 and is still written in full digits. At
        // 2^-70 the text switches to exponent form.
        QTest::addRow("pctRoundOverflow, exponent") << std::ldexp(1.0, -70) << 1.0 << 55.0 << 65.0 << "rojo"
                                                    << "-1.1805916207174113e+23% · pierdes o casi";
    }
    void semaforo()
    {
        QFETCH(double, precio);
        QFETCH(double, costo);
        QFETCH(double, amarillo);
        QFETCH(double, verde);
        QFETCH(QString, nivel);
        QFETCH(QString, text);
        const auto s = fzSemaforo(precio, costo, SemaforoCfg{amarillo, verde});
        if (nivel.isEmpty()) {
            QVERIFY(!s);
            return;
        }
        QCOMPARE(s->nivel, nivel);
        QCOMPARE(semaforoText(*s), text);
    }

    void percentRounding_data()
    {
        QTest::addColumn<double>("pct");
        QTest::addColumn<int>("shown");
        // Halves round upward: 59.5 goes to 60 and −2.5 to −2, while −2.6 goes to −3. pctText
        // writes the same whole number.
        QTest::addRow("59.5") << 59.5 << 60;
        QTest::addRow("-2.5") << -2.5 << -2;
        QTest::addRow("54.6") << 54.6 << 55;
        QTest::addRow("-2.6") << -2.6 << -3;
    }
    void percentRounding()
    {
        QFETCH(double, pct);
        QFETCH(int, shown);
        QCOMPARE(pctRound(pct), shown);
        QCOMPARE(pctText(pct), QString::number(shown));
    }

    void percentTextBeyondIntegers_data()
    {
        QTest::addColumn<double>("pct");
        QTest::addColumn<QString>("text");
        QTest::addColumn<long long>("rounded");
        constexpr auto big = std::numeric_limits<long long>::max();
        // The largest double below one half still rounds to 0, and so does −0.4.
        QTest::addRow("just below a half") << 0.49999999999999994 << "0" << 0LL;
        QTest::addRow("negative below a half") << -0.4 << "0" << 0LL;
        // Beyond long long's range the text keeps every digit while pctRound clamps to the nearest
        // limit. 1e300 is written in exponent form, infinity as ∞, and NaN reads 0 in both.
        QTest::addRow("2^63") << std::ldexp(1.0, 63) << "9223372036854775808" << big;
        QTest::addRow("-2^64") << -std::ldexp(1.0, 64) << "-18446744073709551616" << -big - 1;
        QTest::addRow("1e300") << 1e300 << "1e+300" << big;
        QTest::addRow("infinite") << std::numeric_limits<double>::infinity() << "∞" << 0LL;
        QTest::addRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0" << 0LL;
    }
    void percentTextBeyondIntegers()
    {
        QFETCH(double, pct);
        QFETCH(QString, text);
        QFETCH(long long, rounded);
        QCOMPARE(pctText(pct), text);
        QCOMPARE(pctRound(pct), rounded);
    }

    void levelTables()
    {
        // FZ_COLOR gives each level's colour as Latin-1 bytes, and FZ_TXT gives its caption.
        QCOMPARE(QString::fromLatin1(FZ_COLOR(QStringLiteral("rojo"))), QStringLiteral("#E5484D"));
        QCOMPARE(QString::fromLatin1(FZ_COLOR(QStringLiteral("amarillo"))), QStringLiteral("#E8A93B"));
        QCOMPARE(QString::fromLatin1(FZ_COLOR(QStringLiteral("verde"))), QStringLiteral("#2ED8A3"));
        QCOMPARE(FZ_TXT(QStringLiteral("amarillo")), QStringLiteral("ajustado"));
    }
};

QTEST_GUILESS_MAIN(TstFinance)
#include "tst_finance.moc"
