/*
 * Tests readRate and the rate editor BcvEditorState. The editor holds the field text, a button
 * label and a saved flag, and it hands the rounded rate to its callback when guardar runs. Data
 * rows feed readsRate and editorSavesRoundedRate through QFETCH. The other slots check that the
 * saved look clears on a timer and on typing, that unreadable or non-positive text reverts to the
 * starting rate without a call, and that fmtBs follows the global rate set by setBcvValue.
 */
#include "model/bcv.h"
#include "model/bcv_editor_state.h"

#include <QSignalSpy>
#include <QTest>

using namespace kelu;

class TstBcv : public QObject
{
    Q_OBJECT
private slots:
    void readsRate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("rate"); // -1: no number
        QTest::addRow("comma") << "36,5" << 36.5;
        QTest::addRow("with unit") << "40 Bs" << 40.0;
        QTest::addRow("grouped thousands, decimal comma") << "2.345,67" << 2345.67;
        // One-digit groups cannot be thousands, so the text reads only as far as the leading
        // "1.2", as a decimal.
        QTest::addRow("grouping that forms no number reads the leading part") << "1.2.3 Bs" << 1.2;
        QTest::addRow("leading spaces") << "  45.5" << 45.5;
        QTest::addRow("letters") << "abc" << -1.0;
        QTest::addRow("empty") << "" << -1.0;
        QTest::addRow("largest figure") << "1000000000" << 1e9;
        QTest::addRow("beyond the largest figure") << "2000000000" << -1.0;
        // A 1 followed by 400 zeros is past the largest double, so readRate gives nothing instead
        // of infinity.
        QTest::addRow("overflows a double") << ("1" + QString(400, QLatin1Char('0'))) << -1.0;
    }
    void readsRate()
    {
        QFETCH(QString, text);
        QFETCH(double, rate);
        // r is empty when the text holds no usable rate; a negative expected rate in the table
        // stands for that case.
        const auto r = readRate(text);
        if (rate < 0)
            QVERIFY(!r);
        else
            QCOMPARE(*r, rate);
    }

    void editorSavesRoundedRate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("saved");
        QTest::addColumn<QString>("shown");
        QTest::addRow("comma") << "36,50" << 36.5 << "36.5";
        QTest::addRow("down") << "36.504" << 36.5 << "36.5";
        // The double nearest 36.505 lies just above the half, so it rounds up to 36.51 rather than
        // down.
        QTest::addRow("double above half") << "36.505" << 36.51 << "36.51";
        QTest::addRow("smallest rate") << "0.005" << 0.01 << "0.01";
    }
    void editorSavesRoundedRate()
    {
        QFETCH(QString, typed);
        QFETCH(double, saved);
        QFETCH(QString, shown);
        double got = -1;
        // got starts at -1, so a guardar that never calls back fails the comparison below.
        BcvEditorState s(92.47, [&](double r) { got = r; });
        QCOMPARE(s.text(), QStringLiteral("92.47"));
        QCOMPARE(s.buttonText(), QStringLiteral("Sin cambios"));
        s.type(typed);
        QCOMPARE(s.buttonText(), QStringLiteral("Guardar tasa"));
        s.guardar();
        QCOMPARE(got, saved);
        // After saving, the field shows the rounded rate in shortest form, so "36,50" comes back
        // as "36.5".
        QCOMPARE(s.text(), shown);
        QCOMPARE(s.buttonText(), QStringLiteral("✓ Tasa guardada"));
    }

    void savedLooksLastsThenUnchanged()
    {
        BcvEditorState s(40, [](double) {});
        s.type(QStringLiteral("45,5"));
        s.guardar();
        QVERIFY(s.saved());
        // The saved flag must clear by itself within 3000 ms. The label then returns to "Sin
        // cambios" because the text now equals the saved rate.
        QTRY_VERIFY_WITH_TIMEOUT(!s.saved(), 3000);
        QCOMPARE(s.buttonText(), QStringLiteral("Sin cambios"));
    }

    void typingClearsSaved()
    {
        BcvEditorState s(40, [](double) {});
        s.type(QStringLiteral("41"));
        s.guardar();
        // Typing the very text just saved still clears the saved flag.
        s.type(QStringLiteral("41"));
        QVERIFY(!s.saved());
    }

    void invalidTextResetsField_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addRow("zero") << "0";
        QTest::addRow("letters") << "abc";
        QTest::addRow("negative") << "-3";
        QTest::addRow("infinite") << "1e999";
        // 0.004 rounds to 0.00 at two decimals, so it counts as a zero rate and is refused.
        QTest::addRow("rateOfZeroAfterRounding") << "0.004";
        QTest::addRow("rateOfZeroAfterRounding, comma") << "0,0049";
    }
    void invalidTextResetsField()
    {
        QFETCH(QString, typed);
        int calls = 0;
        BcvEditorState s(40, [&](double) { ++calls; });
        s.type(typed);
        QCOMPARE(s.buttonText(), QStringLiteral("Sin cambios"));
        s.guardar();
        QCOMPARE(calls, 0);
        QCOMPARE(s.text(), QStringLiteral("40"));
        QVERIFY(!s.saved());
    }

    void savingSameRatePassesItAgain()
    {
        QList<double> got;
        BcvEditorState s(40, [&](double r) { got.append(r); });
        // guardar with the untouched starting text still passes that rate to the callback once.
        s.guardar();
        QCOMPARE(got, QList<double>{40});
    }

    void bolivarsUseCurrentRate()
    {
        setBcvValue(40);
        // fmtBs(4) multiplies by the current rate: 4 × 40 = 160.00, and 4 × 45.5 = 182.00.
        QCOMPARE(fmtBs(4), QStringLiteral("160.00"));
        setBcvValue(45.5);
        QCOMPARE(fmtBs(4), QStringLiteral("182.00"));
        // The rate is global, so it is put back to BCV_DEFAULT for whatever runs next.
        setBcvValue(BCV_DEFAULT);
    }
};

QTEST_GUILESS_MAIN(TstBcv)
#include "tst_bcv.moc"
