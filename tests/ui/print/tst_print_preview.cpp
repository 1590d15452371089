#include "host/translations.h"
#include "ui/frame/theme.h"
#include "ui/print/print_service.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace kelu;

namespace {
// The preview as printing opens it, shown.
struct Preview
{
    explicit Preview(bool light)
    {
        Theme::apply(*qApp, light);
        PrintService::preparePreview(dialog, doc);
        dialog.show();
    }
    QToolBar* bar() const { return dialog.findChild<QToolBar*>(); }

    Documento doc = comandaCocina({QStringLiteral("Mesa 1"), 0.0, {}});
    QPrinter printer;
    QPrintPreviewDialog dialog{&printer};
};

// Where a line edit draws its text, inside its frame, padding and margins.
QRect textArea(const QLineEdit& edit)
{
    QStyleOptionFrame opt;
    opt.initFrom(&edit);
    opt.lineWidth =
        edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &edit) : 0;
    opt.midLineWidth = 0;
    opt.state |= QStyle::State_Sunken;
    return edit.style()
        ->subElementRect(QStyle::SE_LineEditContents, &opt, &edit)
        .marginsRemoved(edit.textMargins());
}
} // namespace

class TstPrintPreview : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        Theme::loadFonts();
        installQtSpanish(*qApp); // the tool bar's texts are longer in Spanish
    }

    void pdfButtonInViewAtOnce_data() { themes(); }
    // "Guardar PDF" was folded away behind "»" at the preview's default size.
    void pdfButtonInViewAtOnce()
    {
        QFETCH(bool, light);
        Preview p(light);
        QVERIFY(QTest::qWaitForWindowExposed(&p.dialog));
        QToolBar* bar = p.bar();
        QVERIFY(bar);
        QAction* pdf = nullptr;
        for (QAction* a : bar->actions())
            if (a->text() == QStringLiteral("Guardar PDF")) pdf = a;
        QVERIFY(pdf);
        QWidget* pdfButton = bar->widgetForAction(pdf);
        QVERIFY(pdfButton && pdfButton->isVisible());
        QVERIFY(bar->contentsRect().contains(pdfButton->geometry()));
        // Nothing of the tool bar is folded away.
        for (QAction* a : bar->actions())
            if (QWidget* w = bar->widgetForAction(a); w && a->isVisible())
                QVERIFY2(w->isVisible(), qPrintable(a->text()));
        if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            QVERIFY(!more->isVisible());
    }

    void zoomBoxTextNotClipped_data() { themes(); }
    // The zoom box's line edit took the style sheet's padding for input fields and cut its text.
    void zoomBoxTextNotClipped()
    {
        QFETCH(bool, light);
        Preview p(light);
        QVERIFY(QTest::qWaitForWindowExposed(&p.dialog));
        auto* zoom = p.bar() ? p.bar()->findChild<QComboBox*>() : nullptr;
        QVERIFY(zoom && zoom->lineEdit());
        const QLineEdit& edit = *zoom->lineEdit();
        QVERIFY(!edit.text().isEmpty());
        const QFontMetrics fm(edit.font());
        const QRect area = textArea(edit);
        QVERIFY2(area.height() >= fm.height(),
                 qPrintable(QStringLiteral("%1 px for a %2 px line").arg(area.height()).arg(fm.height())));
        QVERIFY2(area.width() >= fm.horizontalAdvance(edit.text()),
                 qPrintable(QStringLiteral("%1 px for \"%2\"").arg(area.width()).arg(edit.text())));
    }

  private:
    void themes()
    {
        QTest::addColumn<bool>("light");
        QTest::addRow("dark") << false;
        QTest::addRow("light") << true;
    }
};

// The preview is sized to its screen: a small one (1024 × 768), where Qt's default size of two
// thirds of the screen is too narrow for the tool bar.
int main(int argc, char** argv)
{
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(R"({"screens":[{"name":"small","x":0,"y":0,"width":1024,"height":768,"logicalDpi":96,)"
                R"("logicalBaseDpi":96,"dpr":1}]})") < 0)
        return 1;
    f.close();
    if (qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
    QApplication app(argc, argv);
    TstPrintPreview test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_print_preview.moc"
