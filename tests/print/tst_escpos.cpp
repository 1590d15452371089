/*
 * Checks the ESC/POS bytes that escPos builds from a Documento for 80 mm and 58 mm paper, the
 * code-page text from textoPc858 and the dot rasters from rasterEscPos. Expected output is put
 * together from the named command constants below plus text, spaces and rules. It is compared as
 * hex, so a mismatch shows the byte that differs. The rule lengths show 48 columns for 80 mm paper
 * and 32 for 58 mm.
 */
#include "print/escpos.h"

#include <QTest>
#include <bit>

using namespace kelu;

namespace {

// Takes an explicit length so that embedded zero bytes are kept; building from a plain C string
// would stop at the first one.
QByteArray b(const char* s, int n)
{
    return QByteArray(s, n);
}
const QByteArray INIT = b("\x1b@\x1bt\x13", 5);
const QByteArray CUT = b("\x1dVB\x00", 4);
const QByteArray DRAWER = b("\x1bp\x00\x19\xfa", 5);
const QByteArray BOLD = b("\x1b"
                          "E\x01",
                          3);
const QByteArray UNBOLD = b("\x1b"
                            "E\x00",
                            3);
const QByteArray CENTRE = b("\x1b"
                            "a\x01",
                            3);
const QByteArray LEFT = b("\x1b"
                          "a\x00",
                          3);
const QByteArray DOUBLE = b("\x1d!\x11", 3);
const QByteArray TALL = b("\x1d!\x01", 3);
const QByteArray NORMAL = b("\x1d!\x00", 3);

QByteArray sp(int n)
{
    return QByteArray(n, ' ');
}
QByteArray dashes(int n)
{
    return QByteArray(n, '-') + '\n';
}
QByteArray equals(int n)
{
    return QByteArray(n, '=') + '\n';
}

DocLine line(DocLine::Kind kind, const QString& text, bool bold = false, bool huge = false)
{
    DocLine d;
    d.kind = kind;
    d.left = text;
    d.bold = bold;
    d.huge = huge;
    return d;
}

} // namespace

class TstEscPos : public QObject
{
    Q_OBJECT

  private slots:
    // Each row gives a document, the paper (mm58 true for 58 mm), whether to pulse the drawer, and
    // the exact bytes expected.
    void documents_data()
    {
        QTest::addColumn<Documento>("doc");
        QTest::addColumn<bool>("mm58");
        QTest::addColumn<bool>("gaveta");
        QTest::addColumn<QByteArray>("expected");

        Documento two;
        two.nombre = "Casa Pepe";
        two.titulo = "Recibo";
        two.cuerpo << row("1x Arepa", "3.50") << row("2x Jugo", "4.00");
        two.footer = "Gracias";
        // The name prints centred, bold and big, then the title prints centred and bold, with each
        // setting undone after its line.
        const QByteArray head = INIT + CENTRE + BOLD + DOUBLE + "Casa Pepe\n" + NORMAL + UNBOLD + LEFT +
                                CENTRE + BOLD + "Recibo\n" + UNBOLD + LEFT;
        const QByteArray foot = CENTRE + "Gracias\n" + LEFT + CUT;
        // Values sit flush right: "1x Arepa" (8) + 36 spaces + "3.50" (4) fill the 48 columns. On
        // 58 mm the same row takes 8 + 20 + 4 = 32.
        QTest::addRow("two lines, 80 mm") << two << false << false
                                          << QByteArray(head + "1x Arepa" + sp(36) + "3.50\n" + "2x Jugo" +
                                                        sp(37) + "4.00\n" + dashes(48) + foot);
        QTest::addRow("two lines, 58 mm") << two << true << false
                                          << QByteArray(head + "1x Arepa" + sp(20) + "3.50\n" + "2x Jugo" +
                                                        sp(21) + "4.00\n" + dashes(32) + foot);

        Documento total;
        total.cuerpo << line(DocLine::Kind::SolidRule, {}) << row("TOTAL", "$12.50", true, true);
        // Big and short: double width and height, on half the columns.
        QTest::addRow("bold TOTAL, 80 mm")
            << total << false << false
            << QByteArray(INIT + equals(48) + BOLD + DOUBLE + "TOTAL" + sp(13) + "$12.50\n" + NORMAL +
                          UNBOLD + dashes(48) + CUT);
        // On 58 mm half the columns are 16: "TOTAL" (5) + 5 spaces + "$12.50" (6), as 5 + 13 + 6 =
        // 24 on 80 mm.
        QTest::addRow("bold TOTAL, 58 mm") << total << true << false
                                           << QByteArray(INIT + equals(32) + BOLD + DOUBLE + "TOTAL" + sp(5) +
                                                         "$12.50\n" + NORMAL + UNBOLD + dashes(32) + CUT);
        // Big and longer than half a line: double height on the whole columns.
        Documento neta;
        // Label and value are 13 characters each and need more than the 24 half columns. The row
        // is therefore only made tall: 13 + 22 spaces + 13 = 48.
        neta.cuerpo << row("Ganancia neta", "$1.234.567.89", true, true);
        QTest::addRow("big row wider than half, 80 mm")
            << neta << false << false
            << QByteArray(INIT + BOLD + TALL + "Ganancia neta" + sp(22) + "$1.234.567.89\n" + NORMAL +
                          UNBOLD + dashes(48) + CUT);

        Documento accents;
        accents.nombre = "Ñoño Café";
        accents.cuerpo << line(DocLine::Kind::Text, "Pabellón, ñame, café")
                       << line(DocLine::Kind::Centered, "¿Sí? ¡Olé! 5€ pingüino ÁÉÍÓÚ");
        // Accented letters and signs come out as single code-page bytes, whether in the name, in
        // plain text or in a centred line.
        QTest::addRow("accented name, 58 mm")
            << accents << true << false
            << QByteArray(INIT + CENTRE + BOLD + DOUBLE + "\xa5o\xa4o Caf\x82\n" + NORMAL + UNBOLD + LEFT +
                          "Pabell\xa2n, \xa4"
                          "ame, caf\x82\n" +
                          CENTRE + "\xa8S\xa1? \xadOl\x82! 5\xd5 ping\x81ino \xb5\x90\xd6\xe0\xe9\n" + LEFT +
                          dashes(32) + CUT);

        Documento lookalikes;
        lookalikes.cuerpo << line(DocLine::Kind::Text, QString::fromUtf8("“Crème” — naïve… 🍔 Łódź"));
        QTest::addRow("look-alikes, 80 mm") << lookalikes << false << false
                                            << QByteArray(INIT +
                                                          "\"Cr\x8ame\" - na\x8bve... L\xa2"
                                                          "dz\n" +
                                                          dashes(48) + CUT);

        // The drawer pulse follows the cut, and an empty document still gets the init, the rule
        // and the cut.
        QTest::addRow("drawer pulse after the cut")
            << Documento{} << false << true << QByteArray(INIT + dashes(48) + CUT + DRAWER);

        Documento wrapped;
        wrapped.cuerpo << row("2x Pabellón criollo con tajadas y queso", "18.00")
                       << line(DocLine::Kind::Text, "2x Hamburguesa doble", true, true);
        // The label wraps at a word and keeps its value on the first line: "2x Pabellón criollo
        // con" (23) + 4 + "18.00" (5) = 32. The 20-character huge line exceeds the 16 half
        // columns, so it breaks before "doble".
        QTest::addRow("label and huge line wrap on words, 58 mm")
            << wrapped << true << false
            << QByteArray(INIT + "2x Pabell\xa2n criollo con" + sp(4) + "18.00\n" + "tajadas y queso\n" +
                          BOLD + DOUBLE + "2x Hamburguesa\ndoble\n" + NORMAL + UNBOLD + dashes(32) + CUT);

        Documento boxed;
        DocLine box = line(DocLine::Kind::Box, "— PENDIENTE DE PAGO —", true);
        DocLine pay = row("Forma de pago: ", "Efectivo");
        pay.kind = DocLine::Kind::Labeled;
        boxed.cuerpo << pay << box;
        Documento origen;
        DocLine mesa = line(DocLine::Kind::Box, "Mesa 12", true);
        // Setting big makes the boxed text double size between its two '=' rules.
        mesa.big = true;
        origen.cuerpo << mesa;
        QTest::addRow("big box, 58 mm")
            << origen << true << false
            << QByteArray(INIT + equals(32) + CENTRE + BOLD + DOUBLE + "Mesa 12\n" + NORMAL + UNBOLD + LEFT +
                          equals(32) + dashes(32) + CUT);

        // A Labeled row prints its label plain and its value bold on one line. In the box the long
        // dashes become hyphens.
        QTest::addRow("labeled value and box, 58 mm")
            << boxed << true << false
            << QByteArray(INIT + "Forma de pago: " + BOLD + "Efectivo" + UNBOLD + "\n" + equals(32) + CENTRE +
                          BOLD + "- PENDIENTE DE PAGO -\n" + UNBOLD + LEFT + equals(32) + dashes(32) + CUT);
    }

    void documents()
    {
        QFETCH(Documento, doc);
        QFETCH(bool, mm58);
        QFETCH(bool, gaveta);
        QFETCH(QByteArray, expected);
        const QByteArray got = escPos(doc, {mm58 ? Papel::mm58 : Papel::mm80, gaveta, {}});
        QCOMPARE(got.toHex(' '), expected.toHex(' '));
    }

    void valueNeverWraps()
    {
        Documento doc;
        // Too little room beside the value: the label goes above it, whole.
        doc.cuerpo << row("Dividir entre 3", "$1.052.400.000.000.000.000 c/u");
        // "Dividir entre 3" (15) and the 30-character value exceed 32 columns. The label therefore
        // takes its own line, and the value is right-aligned below it after 2 spaces.
        const QByteArray got = escPos(doc, {Papel::mm58, false, {}});
        QCOMPARE(got, QByteArray(INIT + "Dividir entre 3\n" + sp(2) + "$1.052.400.000.000.000.000 c/u\n" +
                                 dashes(32) + CUT));
        // Wider than a line: on one line, cut at the left as on paper; the printer would wrap it.
        Documento wide;
        // The value is 35 characters and only its last 32 are kept, so "Bs " is lost while the
        // cents remain.
        wide.cuerpo << row("En bolívares", "Bs 1.234.567.890.123.456.789.012.34");
        QCOMPARE(
            escPos(wide, {Papel::mm58, false, {}}),
            QByteArray(INIT + "En bol\xa1vares\n" + "1.234.567.890.123.456.789.012.34\n" + dashes(32) + CUT));
    }

    void noQuestionMarkForAnyCharacter()
    {
        // Every code point from 0x20 up to 0x3000 must map to printable bytes, with no '?'
        // placeholder, control byte or 0x7f. The loop skips '?' itself and the surrogate range,
        // which holds no characters of its own.
        for (char32_t c = 0x20; c < 0x3000; ++c) {
            if (c == u'?' || (c >= 0xD800 && c <= 0xDFFF)) continue;
            const QByteArray got = textoPc858(QString::fromUcs4(&c, 1));
            QVERIFY2(!got.contains('?'), qPrintable(QString::number(c, 16)));
            for (const char ch : got)
                QVERIFY2(static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7f,
                         qPrintable(QString::number(c, 16)));
        }
        // Emoji, flag and skin-tone sequences with no look-alike give no bytes at all.
        QCOMPARE(textoPc858(QString::fromUtf8("🍔🇻🇪👍🏽")), QByteArray());
    }

    void logoGoesCentredAboveTheName()
    {
        Documento doc;
        doc.nombre = "A";
        const QByteArray logo = rasterEscPos(QByteArray(8, '\0'), 8, 1);
        const QByteArray got = escPos(doc, {Papel::mm80, false, logo});
        // The logo comes first, centred, before the name's own centring and bold.
        QVERIFY(got.startsWith(
            QByteArray(INIT + CENTRE + b("\x1dv0\x00\x01\x00\x01\x00\xff", 9) + LEFT + CENTRE + BOLD)));
    }

    void raster_data()
    {
        QTest::addColumn<QByteArray>("gray");
        QTest::addColumn<int>("width");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray header = b("\x1dv0\x00\x02\x00\x02\x00", 8);
        // Grey 0 is black. The 10 dots of each row set all 8 bits of the first byte and the top 2
        // bits of the second; the rest of the second byte is padding.
        QTest::addRow("black") << QByteArray(20, '\0') << 10 << header + b("\xff\xc0\xff\xc0", 4);
        QTest::addRow("white") << QByteArray(20, '\xff') << 10 << header + b("\x00\x00\x00\x00", 4);
        QByteArray half(20, '\xff');
        half[0] = half[10] = '\0';
        half[9] = half[19] = '\0';
        // Black only at x 0 and x 9 sets the top bit of the first byte and the second-highest bit
        // of the second byte.
        QTest::addRow("edges") << half << 10 << header + b("\x80\x40\x80\x40", 4);
    }

    void raster()
    {
        QFETCH(QByteArray, gray);
        QFETCH(int, width);
        QFETCH(QByteArray, expected);
        QCOMPARE(rasterEscPos(gray, width, static_cast<int>(gray.size()) / width).toHex(' '),
                 expected.toHex(' '));
    }

    void greyIsDithered()
    {
        // Mid grey comes out as about half the dots, where a plain threshold would print none.
        const QByteArray dots = rasterEscPos(QByteArray(64 * 64, '\x80'), 64, 64).mid(8);
        int black = 0;
        for (const char c : dots)
            black += std::popcount(static_cast<unsigned char>(c));
        // The dithered grey must cover 40% to 60% of the 4096 dots, that is, more than 1638 and
        // fewer than 2457.
        QVERIFY2(black > 64 * 64 * 4 / 10 && black < 64 * 64 * 6 / 10, qPrintable(QString::number(black)));
    }
};

QTEST_GUILESS_MAIN(TstEscPos)
#include "tst_escpos.moc"
