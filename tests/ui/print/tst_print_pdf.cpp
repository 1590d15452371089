/*
 * Renders the printable menu and a receipt both as screen images and as PDFs through MenuPainter
 * and DocumentPainter. It rasterises each PDF with the external pdftoppm tool, then compares pixel
 * counts and bounding boxes of saturated colour against the screen image. Preview wraps a
 * QPrintPreviewDialog prepared by PrintService, so that its "Guardar PDF" action can be triggered
 * with the file path preset. The tests check four things: emoji survive in PDFs, saving a PDF
 * leaves the order screen's emoji unchanged, pages follow the chosen paper and its bottom margin,
 * and headings keep their width. A notice must also report where the file went or that it could
 * not be written.
 */
#include "../menu/menu_fixture.h"
#include "ui/app_fixture.h"
#include "ui/frame/overlay.h"
#include "ui/frame/theme.h"
#include "ui/menu/menu_builder_state.h"
#include "ui/service/comanda.h"
#include "ui/print/document_painter.h"
#include "ui/print/menu_painter.h"
#include "ui/service/pick_grid.h"
#include "ui/print/print_service.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QToolBar>

using namespace kelu;

namespace {
// Pixels of a clear colour: emoji, never the black and grey print.
int colourful(const QImage& img)
{
    // Counts pixels with HSV saturation above 100 and value above 60, on Qt's 0–255 scales. Black
    // text, grey rules and white paper have low saturation, so they never count.
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.hsvSaturation() > 100 && c.value() > 60) ++n;
        }
    return n;
}

// The box around the colourful pixels.
QRect colourBox(const QImage& img)
{
    // Starts as a null QRect, and uniting a 1×1 rect for each matching pixel grows it to the
    // bounding box. It stays null when no pixel matches.
    QRect box;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.hsvSaturation() > 100 && c.value() > 60) box |= QRect(x, y, 1, 1);
        }
    return box;
}

// The pages of a PDF as a common viewer draws them, at dpi.
QList<QImage> pdfPages(const QString& pdf, int dpi)
{
    // Aborts the whole run instead of skipping when the tool is absent, since every PDF check
    // depends on its output.
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (tool.isEmpty()) qFatal("pdftoppm (poppler-utils) is needed to look at the PDFs");
    // pdftoppm writes each page as prefix-N.png beside the PDF, inside the temporary folder.
    const QString prefix = pdf + QStringLiteral("-page");
    QProcess run;
    run.start(tool, {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-png"), pdf, prefix});
    // A timeout after 60 s or a nonzero exit yields an empty list, which the callers' page-count
    // checks then reject.
    if (!run.waitForFinished(60000) || run.exitCode() != 0) return {};
    QList<QImage> pages;
    // Tries pages 1, 2, … and stops at the first number that loads under none of the paddings.
    for (int i = 1;; ++i) {
        QImage page;
        // pdftoppm numbers pages with as many digits as the last page needs.
        for (const char* width : {"%1-%2.png", "%1-0%2.png", "%1-00%2.png"})
            if (page.isNull()) page.load(QString::fromLatin1(width).arg(prefix).arg(i));
        // The three paddings tried cover documents of up to 999 pages.
        if (page.isNull()) break;
        // Every page is converted to the same RGB32 format before pixels are read.
        pages.append(page.convertToFormat(QImage::Format_RGB32));
    }
    return pages;
}

// Saturated emoji, so the colour test has something to find.
Lista<Plato> platos(int perCategory = 2)
{
    // Dish ids count from 1 across all categories, and each dish takes emojis[id % 4]. With 2 per
    // category, ids 1–6 take entries 1, 2, 3, 0, 1, 2.
    const char* cats[] = {"Bebidas", "Platos fuertes", "Postres"};
    const char* emojis[] = {"🍋", "🍅", "🥑", "🍓"};
    Lista<Plato> out;
    std::int64_t id = 0;
    for (const char* cat : cats)
        for (int i = 0; i < perCategory; ++i) {
            Plato p = *mkPlato(++id, "Plato de la casa", cat, 4.5, {});
            // The id suffix keeps names distinct, e.g. "Plato de la casa 3".
            p.name += QStringLiteral(" %1").arg(id);
            p.emoji = QString::fromUtf8(emojis[id % 4]);
            out.push_back(share(p));
        }
    return out;
}

MenuImprimible menu(int perCategory = 2)
{
    Perfil perfil;
    perfil.nombre = QStringLiteral("Arepera Doña Rosa");
    return MenuBuilderState(platos(perCategory)).generar(perfil, 40);
}

// Emoji sit both in the business name and in the item line, so the header and the body each carry
// colour.
Documento recibo()
{
    Perfil perfil;
    perfil.nombre = QStringLiteral("Arepera 🍅");
    ReciboVentaData d;
    d.origen = QStringLiteral("Para llevar");
    d.items = {{QStringLiteral("🍓 Merengada"), 2, 3}};
    d.subtotal = d.total = 6;
    return reciboVenta(d, perfil, 40);
}

// A print preview as printing opens it, on the given paper, shown.
template <class Doc> struct Preview
{
    // The paper is set on the printer before preparePreview, which is what the paper test relies
    // on to get pages of that size.
    explicit Preview(const Doc& d, QPageSize::PageSizeId paper = QPageSize::A4) : doc(d)
    {
        printer.setPageSize(QPageSize(paper));
        PrintService::preparePreview(dialog, doc);
        dialog.show();
    }
    // "Guardar PDF", with the file chooser's answer given in advance.
    void guardarPdf(const QString& path)
    {
        PrintService::setNextPdfPath(path);
        // Finds the action by object name among the actions of the first QToolBar in the dialog.
        // If no action has that name, nothing is saved.
        for (QAction* a : dialog.findChild<QToolBar*>()->actions())
            if (a->objectName() == QStringLiteral("guardarPdfAction")) a->trigger();
    }
    Doc doc;
    QPrinter printer;
    // Members are built in declaration order, so printer exists before dialog takes its address,
    // and doc is copied before the constructor body passes it on.
    QPrintPreviewDialog dialog{&printer};
};
} // namespace

class TstPrintPdf : public QObject, public AppFixture
{
    Q_OBJECT
    QTemporaryDir m_dir;

  private slots:
    // Loads the app's fonts before any test draws text or emoji.
    void initTestCase() { Theme::loadFonts(); }

    // After a PDF was saved, the order screen's emoji lost their pictures and widths: Qt, asked
    // for the outline of a colour emoji, left the emoji face without a size.
    void screenEmojiAfterPdfSaved()
    {
        // This test alone needs the running app, with start here and stop at its end.
        start();
        app().resize(900, 600);
        app().data().platos.set({mkPlato(1, "Tequeños", "Entradas", 5, {})});
        QTest::qWait(50);
        app().irComanda();
        auto* comanda = find<Comanda>(QStringLiteral("comandaScreen"));
        QVERIFY(comanda);
        QTRY_VERIFY(comanda->grid() && comanda->grid()->isVisible() && comanda->grid()->width() > 0);
        // Clicking the first card puts the dish in the cart, which brings up the origin buttons
        // waited for next.
        QTest::mouseClick(comanda->grid(), Qt::LeftButton, {}, comanda->grid()->cardRect(0).center());
        QTRY_VERIFY(comanda->findChild<QPushButton*>(QStringLiteral("origenButton")));
        // "🧾 Nueva comanda", "🥡 Para llevar", "🛵 Delivery", as the screen shows them now.
        auto shots = [&] {
            QList<QImage> out;
            // Looked up on each call, so a missing screen gives an empty list and fails the size
            // checks.
            auto* screen = find<Comanda>(QStringLiteral("comandaScreen"));
            if (!screen) return out;
            for (auto* l : screen->findChildren<QLabel*>(QStringLiteral("headingLabel")))
                if (l->isVisible())
                    out.append(l->grab().toImage());
            // Only the two origin buttons whose text starts with these emoji are grabbed.
            for (auto* b : screen->findChildren<QPushButton*>(QStringLiteral("origenButton")))
                if (b->isVisible() && (b->text().startsWith(QStringLiteral("🥡")) ||
                                       b->text().startsWith(QStringLiteral("🛵"))))
                    out.append(b->grab().toImage());
            return out;
        };
        // The cart's column comes in after a deferred rebuild: wait until the screen holds still.
        QSize last;
        // Polls every 20 ms, up to 50 times, until two successive reads of the screen's size
        // agree.
        for (int i = 0; i < 50 && find<Comanda>(QStringLiteral("comandaScreen"))->size() != last; ++i) {
            last = find<Comanda>(QStringLiteral("comandaScreen"))->size();
            QTest::qWait(20);
        }
        // and until its rows are laid out.
        QTRY_VERIFY([&] {
            // Three pictures, each taller than 16 px, mean the heading and both buttons have been
            // laid out.
            const QList<QImage> s = shots();
            return s.size() == 3 && std::all_of(s.begin(), s.end(), [](const QImage& i) { return i.height() > 16; });
        }());
        QTest::qWait(100);
        // The settled size is recorded so the check after saving can show the screen was not laid
        // out differently.
        last = find<Comanda>(QStringLiteral("comandaScreen"))->size();
        const QList<QImage> before = shots();
        QCOMPARE(before.size(), 3);
        // More than 10 coloured pixels per shot shows the emoji are drawn in colour, not blank or
        // as outlines.
        for (const QImage& shot : before)
            QVERIFY2(colourful(shot) > 10, qPrintable(QStringLiteral("%1 coloured pixels in %2 × %3")
                                                          .arg(colourful(shot))
                                                          .arg(shot.width())
                                                          .arg(shot.height())));

        {
            // Both previews live only inside this block, so their dialogs and printers are gone
            // before the screen is looked at again.
            Preview<MenuImprimible> menuPreview(menu());
            QVERIFY(QTest::qWaitForWindowExposed(&menuPreview.dialog));
            menuPreview.guardarPdf(m_dir.filePath(QStringLiteral("menu.pdf")));
            Preview<Documento> reciboPreview(recibo());
            QVERIFY(QTest::qWaitForWindowExposed(&reciboPreview.dialog));
            reciboPreview.guardarPdf(m_dir.filePath(QStringLiteral("recibo.pdf")));
        }
        QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("menu.pdf"))));
        QVERIFY(QFileInfo::exists(m_dir.filePath(QStringLiteral("recibo.pdf"))));

        // The same size and pixel-identical shots mean the emoji kept both their pictures and
        // their widths.
        QCOMPARE(find<Comanda>(QStringLiteral("comandaScreen"))->size(), last);
        const QList<QImage> after = shots();
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < after.size(); ++i)
            QVERIFY2(after[i] == before[i], qPrintable(QStringLiteral("%1 × %2 px, before %3 × %4")
                                                           .arg(after[i].width())
                                                           .arg(after[i].height())
                                                           .arg(before[i].width())
                                                           .arg(before[i].height())));
        stop();
    }

    void emojiInPdf_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addRow("menu") << "menu";
        QTest::addRow("receipt") << "receipt";
    }
    // The dish emoji of a saved menu and the emoji of a receipt are drawn in the PDF, where the
    // screen's picture of the page has them.
    void emojiInPdf()
    {
        QFETCH(QString, kind);
        const QString path = m_dir.filePath(kind + QStringLiteral(".pdf"));
        constexpr int DPI = 96;
        QImage expected;
        const MenuImprimible m = menu();
        const Documento r = recibo();
        // The screen's picture first: a PDF written the wrong way takes the emoji off it too.
        if (kind == QStringLiteral("menu")) {
            // DPI / 25.4 is pixels per millimetre, about 3.78 at 96 dpi, so the screen image and
            // the rasterised page share one scale.
            expected = MenuPainter(m, MenuPainter::a4Area()).pageImage(0, DPI / 25.4);
            QVERIFY(MenuPainter::writePdf(m, path,
                                          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {})));
        } else {
            expected = DocumentPainter(r).image(DPI / 25.4);
            QVERIFY(DocumentPainter(r).writePdf(path));
        }
        const QList<QImage> pages = pdfPages(path, DPI);
        QCOMPARE(pages.size(), 1);
        // Requiring over 100 coloured pixels on screen keeps the test from passing on a page that
        // has no emoji at all.
        const int want = colourful(expected);
        QVERIFY(want > 100);
        const int got = colourful(pages[0]);
        // The PDF needs more than half the screen's coloured pixels, leaving room for rendering
        // differences.
        QVERIFY2(got > want / 2,
                 qPrintable(QStringLiteral("%1 coloured pixels, %2 on screen").arg(got).arg(want)));
        // The two boxes must agree within 3 px on every side, so the emoji also sit in the same
        // place.
        const QRect a = colourBox(pages[0]), b = colourBox(expected);
        QVERIFY2(qAbs(a.left() - b.left()) <= 3 && qAbs(a.top() - b.top()) <= 3 &&
                     qAbs(a.right() - b.right()) <= 3 && qAbs(a.bottom() - b.bottom()) <= 3,
                 qPrintable(QStringLiteral("emoji at %1,%2–%3,%4, on screen %5,%6–%7,%8")
                                .arg(a.left())
                                .arg(a.top())
                                .arg(a.right())
                                .arg(a.bottom())
                                .arg(b.left())
                                .arg(b.top())
                                .arg(b.right())
                                .arg(b.bottom())));
    }

    void menuOnPrinterPaper_data()
    {
        QTest::addColumn<QPageSize::PageSizeId>("paper");
        QTest::addRow("Carta") << QPageSize::Letter;
        QTest::addRow("A4") << QPageSize::A4;
        QTest::addRow("Oficio") << QPageSize::Legal;
    }
    // The menu is laid out on the paper chosen for the printer, and "Guardar PDF" keeps it.
    void menuOnPrinterPaper()
    {
        QFETCH(QPageSize::PageSizeId, paper);
        // 20 dishes in each of 3 categories, 60 in all, fill more than one page.
        const MenuImprimible m = menu(20); // more than a page
        Preview<MenuImprimible> preview(m, paper);
        QVERIFY(QTest::qWaitForWindowExposed(&preview.dialog));
        const QString path = m_dir.filePath(QStringLiteral("menu-%1.pdf").arg(int(paper)));
        preview.guardarPdf(path);
        constexpr int DPI = 72;
        const QList<QImage> pages = pdfPages(path, DPI);
        // At 72 dpi one pixel is one point, so the first page image must equal the paper's size in
        // points, e.g. 595 × 842 for A4.
        const QSize points = QPageSize(paper).sizePoints();
        QVERIFY(!pages.isEmpty());
        QCOMPARE(pages[0].size(), points);
        // Laying the same menu out on this paper's area must give the PDF's page count.
        const MenuPainter laidOut(m, MenuPainter::pageArea(QPageSize(paper)));
        QCOMPARE(pages.size(), laidOut.pageCount());
        QVERIFY(laidOut.pageCount() > 1);
        // Every page's print ends above the bottom margin.
        const int bottomMargin = qRound(MenuPainter::PAGE_MARGIN_MM / 25.4 * DPI);
        for (const QImage& page : pages)
            for (int y = page.height() - bottomMargin + 1; y < page.height(); ++y)
                for (int x = 0; x < page.width(); ++x)
                    QVERIFY2(page.pixelColor(x, y).lightness() > 240,
                             qPrintable(QStringLiteral("ink at y %1").arg(y)));
    }

    // Category headings in the PDF are as wide as on screen ("BEBIDAS", not "B E B I D A S").
    void headingSpacingInPdf()
    {
        const MenuImprimible m = menu();
        const QString path = m_dir.filePath(QStringLiteral("headings.pdf"));
        QVERIFY(
            MenuPainter::writePdf(m, path, QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, {})));
        constexpr int DPI = 96;
        const QList<QImage> pages = pdfPages(path, DPI);
        QCOMPARE(pages.size(), 1);
        const MenuPainter painter(m, MenuPainter::a4Area());
        const QImage screen = painter.pageImage(0, DPI / 25.4);
        // The heading's band: from the section's top down to its rule.
        const auto& section = painter.pages()[0][1];
        QCOMPARE(section.kind, MenuPainter::Bloque::Kind::Section);
        const int margin = qRound(MenuPainter::PAGE_MARGIN_MM * MenuPainter::PX_PER_MM);
        // The band starts at the page margin plus the section's y, in the painter's pixels, and
        // spans 18 px down.
        const int top = margin + qRound(section.y), bottom = top + 18;
        // Returns the rightmost dark pixel (lightness under 128) in the band, or -1 if there is
        // none. A letter-spaced heading would end further right than on screen.
        auto inkRight = [&](const QImage& img) {
            int right = -1;
            for (int y = top; y < bottom; ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (img.pixelColor(x, y).lightness() < 128) right = std::max(right, x);
            return right;
        };
        const int want = inkRight(screen);
        // Ink past the margin shows the band really holds the heading.
        QVERIFY(want > margin);
        QVERIFY2(
            qAbs(inkRight(pages[0]) - want) <= 3,
            qPrintable(
                QStringLiteral("heading ends at %1, on screen at %2").arg(inkRight(pages[0])).arg(want)));
    }

    void pdfSavedNotice_data()
    {
        QTest::addColumn<bool>("writable");
        QTest::addRow("written") << true;
        // A path inside a folder that does not exist makes the write fail.
        QTest::addRow("folder missing") << false;
    }
    // "Guardar PDF" says where the file went, or that it could not be written.
    void pdfSavedNotice()
    {
        QFETCH(bool, writable);
        Preview<Documento> preview(recibo());
        QVERIFY(QTest::qWaitForWindowExposed(&preview.dialog));
        const QString path = writable ? m_dir.filePath(QStringLiteral("KELU-Recibo.pdf"))
                                      : m_dir.filePath(QStringLiteral("no-existe/KELU-Recibo.pdf"));
        preview.guardarPdf(path);
        QCOMPARE(QFileInfo::exists(path), writable);
        auto* notice = preview.dialog.findChild<Notice*>(QStringLiteral("pdfNotice"));
        QVERIFY(notice);
        QTRY_VERIFY(notice->isVisible());
        auto* text = notice->findChild<QLabel*>(QStringLiteral("pdfNoticeLabel"));
        QVERIFY(text);
        // The notice shows the path with the platform's native separators, after a fixed prefix
        // for each outcome.
        QCOMPARE(text->text(), (writable ? QStringLiteral("PDF guardado en ")
                                         : QStringLiteral("No se pudo guardar el PDF en ")) +
                                   QDir::toNativeSeparators(path));
        // The notice must lie entirely inside the preview dialog.
        QVERIFY(preview.dialog.rect().contains(notice->geometry()));
    }
};

QTEST_MAIN(TstPrintPdf)
#include "tst_print_pdf.moc"
