/*
 * Checks numberField, which filters what is typed or inserted into a QLineEdit and sets the
 * field's invalid property when the text reads as no valid number. It also checks BcvEditor, the
 * rate editor built on such a field. The tests type with QTest, insert or set text directly, and
 * read the mark through marked. markedFieldShowsIt also applies each theme and compares grabbed
 * pixels, which is why the real QApplication of QTEST_MAIN is used.
 */
#include "ui/frame/bcv_editor.h"
#include "ui/frame/number_field.h"
#include "ui/frame/theme.h"

#include <QApplication>
#include <QImage>
#include <QLabel>

#include <QLineEdit>
#include <QTest>

using namespace kelu;

namespace {
bool marked(const QWidget* field)
{
    // The mark is the dynamic property invalid; a field that never had it set reads false.
    return field->property("invalid").toBool();
}
} // namespace

class TstNumberField : public QObject
{
    Q_OBJECT
  private slots:
    // Letters went into number fields and the text then read as 0 without a word.
    void typingSkipsLettersAndHugeFigures_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invalid");
        // Each row gives the keys typed, the resulting text and whether the field ends marked.
        // Letters and the exponent are dropped key by key, the space is kept, and a tenth integer
        // digit is refused. Dots in groups of three read as thousands, while other grouping or a
        // lone sign stays in the text but is marked.
        QTest::addRow("decimal comma") << "4,5"
                                       << "4,5" << false;
        QTest::addRow("letters skipped") << "4a,5 kg"
                                         << "4,5 " << false;
        QTest::addRow("exponent skipped") << "1e308"
                                          << "1308" << false;
        QTest::addRow("tenth digit beyond 1e9 skipped") << "99999999999"
                                                        << "999999999" << false;
        QTest::addRow("grouped thousands read") << "2.345,67"
                                                << "2.345,67" << false;
        QTest::addRow("groups not of three marked") << "1.25.000"
                                                    << "1.25.000" << true;
        QTest::addRow("sign alone marked") << "-"
                                           << "-" << true;
    }
    void typingSkipsLettersAndHugeFigures()
    {
        QFETCH(QString, keys);
        QFETCH(QString, text);
        QFETCH(bool, invalid);
        QLineEdit field;
        numberField(&field);
        QTest::keyClicks(&field, keys);
        QCOMPARE(field.text(), text);
        QCOMPARE(marked(&field), invalid);
    }

    // insert acts like a paste: an insertion holding letters is refused whole, leaving 12, while a
    // plain decimal replaces the selection.
    void pasteWithLettersIsRefused()
    {
        QLineEdit field(QStringLiteral("12"));
        numberField(&field);
        field.selectAll();
        field.insert(QStringLiteral("12 kg"));
        QCOMPARE(field.text(), QStringLiteral("12"));
        field.selectAll();
        field.insert(QStringLiteral("0,003"));
        QCOMPARE(field.text(), QStringLiteral("0,003"));
    }

    // A stored figure beyond the bound could only be selected and retyped, never shortened.
    void figureBeyondTheBoundCanBeShortened()
    {
        QLineEdit field;
        numberField(&field);
        // Text set by the program gets past the key filter but is marked, here 13 digits. Four
        // Backspaces leave 9 digits and clear the mark. Of the two zeros typed next, only the
        // first is taken, reaching 1000000000, the bound itself.
        field.setText(QStringLiteral("1000000000000"));
        QVERIFY(marked(&field));
        field.setFocus();
        field.end(false);
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(&field, Qt::Key_Backspace);
        QCOMPARE(field.text(), QStringLiteral("100000000"));
        QVERIFY(!marked(&field));
        QTest::keyClicks(&field, QStringLiteral("00")); // growing past the bound again is refused
        QCOMPARE(field.text(), QStringLiteral("1000000000"));
    }

    void textSetByTheProgramIsMarked()
    {
        // Groups not of three are marked when set by the program, 4,5 clears the mark, and inf is
        // marked too.
        QLineEdit field(QStringLiteral("1.2.3"));
        numberField(&field);
        QVERIFY(marked(&field));
        field.setText(QStringLiteral("4,5"));
        QVERIFY(!marked(&field));
        field.setText(QStringLiteral("inf"));
        QVERIFY(marked(&field));
    }

    // A marked field must look marked, in both themes.
    void markedFieldShowsIt()
    {
        // The theme is applied to the whole application, dark first and then light. The same field
        // is grabbed before and after its text becomes a lone comma.
        for (const bool light : {false, true}) {
            Theme::apply(*qApp, light);
            QLineEdit field(QStringLiteral("4,5"));
            numberField(&field);
            field.resize(160, 44);
            field.ensurePolished();
            const QImage good = field.grab().toImage();
            field.setText(QStringLiteral(","));
            QVERIFY(marked(&field));
            const QImage bad = field.grab().toImage();
            // The border row at mid-height, left edge: another colour once marked.
            const int y = good.height() / 2;
            // A change in either of the two leftmost pixels of the middle row counts as the border
            // changing.
            QVERIFY2(good.pixelColor(0, y) != bad.pixelColor(0, y) || good.pixelColor(1, y) != bad.pixelColor(1, y),
                     light ? "light" : "dark");
        }
    }

    // The rate field took "45,5 Bs" and any letter typed into it.
    void rateFieldTakesCommaRefusesLetters()
    {
        double saved = 0;
        // The editor is built with 40 and a callback that records the rate it saves.
        BcvEditor editor(40, [&](double r) { saved = r; });
        auto* field = editor.findChild<QLineEdit*>(QStringLiteral("bcvEdit"));
        QVERIFY(field);
        field->selectAll();
        // Letters are dropped and the space is kept. Return saves 45.5, and the field then shows
        // the rate with a dot.
        QTest::keyClicks(field, QStringLiteral("45,5 Bs"));
        QCOMPARE(field->text(), QStringLiteral("45,5 "));
        QVERIFY(!marked(field));
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(saved, 45.5);
        QCOMPARE(field->text(), QStringLiteral("45.5"));

        // A lone comma reads as no number and is marked; adding 5 makes ",5", which reads again.
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral(","));
        QVERIFY(marked(field)); // reads no number
        QTest::keyClicks(field, QStringLiteral("5"));
        QVERIFY(!marked(field));
    }

    // A rate typed as "1.250" was saved as 1.25 Bs per dollar without a word.
    void rateFieldSaysHowItReads()
    {
        BcvEditor editor(40, [](double) {});
        auto* field = editor.findChild<QLineEdit*>(QStringLiteral("bcvEdit"));
        auto* line = editor.findChild<QLabel*>(QStringLiteral("lecturaAvisoLabel"));
        QVERIFY(field && line);
        QCOMPARE(line->text(), QString());
        field->selectAll();
        // With no comma, 1.250 is read as 1.25, and the label says so and suggests typing 1250.
        // Typing 1250 clears the label.
        QTest::keyClicks(field, QStringLiteral("1.250"));
        QCOMPARE(line->text(), QStringLiteral("se registrará como 1,25 — ¿querías 1.250? escribe 1250"));
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("1250"));
        QCOMPARE(line->text(), QString());
    }
};

QTEST_MAIN(TstNumberField)
#include "tst_number_field.moc"
