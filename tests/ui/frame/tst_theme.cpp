/*
 * Checks that the themed fonts draw emoji in colour and text symbols in the plain text colour.
 * Widgets are grabbed, or text is painted into images, and colourPixels counts the saturated,
 * bright pixels. Widget tests call Theme::apply first, then style a QLabel or QPushButton through
 * its "role" or "kind" property. Painting tests use paint::bodyFont or paint::headingFont
 * directly. initTestCase loads the fonts and skips every test when no face from fonts::EMOJI is
 * installed, so each later test assumes one exists. The full-width plus test compares whole images
 * instead of counting colour.
 */
#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>

using namespace kelu;

namespace {
// Pixels of clear colour: a monochrome glyph in the grey text colours has none.
int colourPixels(const QImage& img)
{
    // A pixel counts only when its HSV saturation is above 90 and its value above 60, both on Qt's
    // 0–255 scale. Grey antialiased text has saturation near 0 and adds nothing, while pure red
    // (saturation 255, value 255) counts.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.hsvSaturation() > 90 && c.value() > 60) ++n;
        }
    return n;
}

bool colourEmojiFaceInstalled()
{
    // The family list is read after Theme::loadFonts has run, so bundled faces are included; one
    // match from fonts::EMOJI is enough.
    const QStringList families = QFontDatabase::families();
    for (const QString& f : fonts::EMOJI)
        if (families.contains(f)) return true;
    return false;
}
} // namespace

class TstTheme : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        // Loading must come before the check, or a bundled emoji face would not yet be in the font
        // database and the whole case would skip.
        Theme::loadFonts();
        if (!colourEmojiFaceInstalled()) QSKIP("no colour emoji face on this machine");
    }

    void emojiDrawInColour_data()
    {
        QTest::addColumn<bool>("light");
        QTest::addColumn<QString>("widget");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("emoji");
        QTest::addColumn<QString>("rest");
        // Each emoji has a plain text glyph in the system's symbol faces; U+FE0F asks for the emoji.
        struct Row
        {
            const char *name, *widget, *role, *emoji, *rest;
        };
        const Row rows[] = {
            {"warning in a body label", "label", "body", "⚠️", " Los PIN no coinciden"},
            {"warning in a heading", "label", "h", "⚠️", " Aviso"},
            {"warning on a button", "button", "secondary", "⚠️", " Revisar"},
            {"coffee as an icon", "label", "emoji", "☕", ""},
        };
        // Each row is added once per theme, dark first, so the four rows give eight cases.
        for (const bool light : {false, true})
            for (const Row& r : rows)
                QTest::addRow("%s %s", light ? "light" : "dark", r.name)
                    << light << QString::fromUtf8(r.widget) << QString::fromUtf8(r.role)
                    << QString::fromUtf8(r.emoji) << QString::fromUtf8(r.rest);
    }

    void emojiDrawInColour()
    {
        QFETCH(bool, light);
        QFETCH(QString, widget);
        QFETCH(QString, role);
        QFETCH(QString, emoji);
        QFETCH(QString, rest);
        // The palette and style are applied before the widget is created, so the widget picks them
        // up when it is polished.
        Theme::apply(*qApp, light);
        std::unique_ptr<QWidget> w;
        if (widget == QLatin1String("button"))
            w = std::make_unique<QPushButton>(emoji + rest);
        else
            w = std::make_unique<QLabel>(emoji + rest);
        // Buttons are styled through "kind" and labels through "role". The property is set before
        // ensurePolished, so the first polish already sees it.
        w->setProperty(widget == QLatin1String("button") ? "kind" : "role", role);
        // The extra 10 px keeps the glyphs clear of the edges, so the grab holds them whole.
        w->resize(w->sizeHint() + QSize(10, 10));
        w->ensurePolished();
        const int withEmoji = colourPixels(w->grab().toImage());
        // The widget's own frame may carry colour; only the emoji's pixels count.
        if (auto* b = qobject_cast<QPushButton*>(w.get()))
            b->setText(rest);
        else
            static_cast<QLabel*>(w.get())->setText(rest);
        // The second grab keeps the same size without the emoji, so the difference counts the
        // emoji's pixels alone. More than 20 counts as colour, and a failure message names the
        // font families in use.
        const int without = colourPixels(w->grab().toImage());
        QVERIFY2(withEmoji - without > 20, qPrintable(w->font().families().join(u',')));
    }

    void paintedEmojiDrawInColour_data()
    {
        QTest::addColumn<bool>("heading");
        QTest::addRow("body face") << false;
        QTest::addRow("heading face") << true;
    }

    void paintedEmojiDrawInColour()
    {
        QFETCH(bool, heading);
        QImage img(220, 50, QImage::Format_RGB32);
        // Painting on the light theme's background with its text pen means any coloured pixel can
        // only come from the emoji.
        img.fill(Theme::tokens(false).bg);
        QPainter p(&img);
        p.setFont(heading ? paint::headingFont(24) : paint::bodyFont(24));
        p.setPen(Theme::tokens(false).text);
        p.drawText(img.rect(), Qt::AlignCenter, QStringLiteral("⚠️ ☕"));
        p.end();
        QVERIFY(colourPixels(img) > 20);
    }

    // "＋ Agregar" must not show the missing-glyph box, which is what a private-use character draws.
    void fullWidthPlusHasAGlyph_data()
    {
        QTest::addColumn<bool>("heading");
        QTest::addRow("body face") << false;
        QTest::addRow("heading face") << true;
    }

    void fullWidthPlusHasAGlyph()
    {
        if (!QFontDatabase::families().contains(QStringLiteral("Droid Sans Fallback")))
            QSKIP("no face with U+FF0B on this machine (Debian: fonts-droid-fallback)");
        QFETCH(bool, heading);
        const auto draw = [&](const QString& text) {
            QImage img(60, 50, QImage::Format_RGB32);
            img.fill(Qt::white);
            QPainter p(&img);
            p.setFont(heading ? paint::headingFont(24) : paint::bodyFont(24));
            p.setPen(Qt::black);
            p.drawText(img.rect(), Qt::AlignCenter, text);
            return img;
        };
        // The plus must differ both from what a private-use character draws and from an empty
        // string, so it is neither a box nor blank.
        const QImage plus = draw(QStringLiteral("＋"));
        QVERIFY(plus != draw(QString(QChar(0xE000))));
        QVERIFY(plus != draw(QString()));
    }

    // Symbols that are text (ticks, crosses, arrows, the menu sign) stay in the text colour.
    void textSymbolsStayText()
    {
        // Exactly zero colour pixels are allowed, so any of these symbols taken from a colour
        // emoji face fails the test.
        Theme::apply(*qApp, false);
        QLabel l(QStringLiteral("✓ ✕ ☰ → • 123"));
        l.resize(l.sizeHint() + QSize(10, 10));
        QCOMPARE(colourPixels(l.grab().toImage()), 0);
    }
};

QTEST_MAIN(TstTheme)
#include "tst_theme.moc"
