// Every screen, at the sizes the window allows, in both themes and both layouts: no sideways
// scrolling and nothing cut off.
#include "model/clock.h"
#include "sample_restaurant.h"
#include "ui/app_fixture.h"
#include "ui/frame/frame_state.h"
#include "ui/frame/nav.h"
#include "ui/menu/compras.h"
#include "ui/menu/picker_state.h"
#include "ui/service/comanda.h"
#include "ui/print/print_service.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using namespace kelu;

namespace {

bool scrolledContent(const QWidget* w)
{
    // What a scroll area shows is as large as it is; the area itself is checked.
    const QWidget* p = w->parentWidget();
    const auto* area = p ? qobject_cast<const QAbstractScrollArea*>(p->parentWidget()) : nullptr;
    return area && area->viewport() == p;
}

// Everything under root that is cut off: a child beyond its parent's edges, a text wider than
// its label or button, a scroll bar sideways.
QStringList clipped(QWidget* root)
{
    QStringList out;
    auto name = [](const QWidget* w) {
        QString n = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
        if (const auto* l = qobject_cast<const QLabel*>(w))
            n += QStringLiteral(" \"%1\"").arg(l->text().left(40));
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            n += QStringLiteral(" \"%1\"").arg(b->text().left(40));
        return n;
    };
    const auto all = root->findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (!w->isVisibleTo(root) || w->isWindow())
            continue;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w); area && area->horizontalScrollBar()->isVisibleTo(root))
            out << name(w) + QStringLiteral(": scrolls sideways");
        if (w != root && !scrolledContent(w) && !w->parentWidget()->rect().contains(w->geometry()))
            out << name(w) + QStringLiteral(": beyond ") + name(w->parentWidget());
        if (auto* l = qobject_cast<QLabel*>(w)) {
            if (l->wordWrap() ? l->height() < l->heightForWidth(l->width()) : l->width() < l->minimumSizeHint().width())
                out << name(w) + QStringLiteral(": text cut");
        }
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty() && b->width() < b->sizeHint().width())
            out << name(w) + QStringLiteral(": text cut");
    }
    return out;
}

} // namespace

class TstScreenFit : public QObject, public AppFixture
{
    Q_OBJECT

    void settle()
    {
        // Screens are built and laid out on the next passes of the event loop.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void showAt(const QSize& size, bool light)
    {
        if (app().data().lightTheme() != light)
            app().toggleTheme();
        app().resize(size);
        settle();
    }
    // The screen as shown now, with everything in it.
    void fits(const QString& what)
    {
        settle();
        auto* scroll = find<QScrollArea>(QStringLiteral("screenScroll"));
        QWidget* screen = app().screenWidget();
        QVERIFY2(screen, qPrintable(what));
        const QStringList cut = clipped(&app());
        QVERIFY2(cut.isEmpty(), qPrintable(what + QStringLiteral(": ") + cut.join(QStringLiteral("; "))));
        QVERIFY2(screen->width() <= scroll->viewport()->width(), qPrintable(what));
    }

private slots:
    void initTestCase()
    {
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(20, 15)).toMSecsSinceEpoch());
        start();
        fillSampleRestaurant(app().data(), Clock::nowMs());
        app().print().setBackend([](const Documento&) {});
        app().lock().open();
        // Only sizes and places are looked at here: nothing needs painting.
        app().setUpdatesEnabled(false);
    }
    void cleanupTestCase()
    {
        stop();
        Clock::useSystem();
    }

    void everyScreenFits_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("light");
        // The window's smallest, common screens, the width where cards go side by side, and the
        // top bar's layout below 860.
        const QSize sizes[] = {{900, 600}, {1024, 700}, {1170, 700}, {1280, 800}, {1366, 768}, {1920, 1080}, {820, 600}};
        for (const QSize& s : sizes)
            QTest::addRow("%dx%d dark", s.width(), s.height()) << s << false;
        // The light theme draws the same faces at the same sizes: its smallest windows.
        for (const QSize& s : {sizes[0], sizes[2], sizes[6]})
            QTest::addRow("%dx%d light", s.width(), s.height()) << s << true;
    }
    void everyScreenFits()
    {
        QFETCH(QSize, size);
        QFETCH(bool, light);
        showAt(size, light);
        for (const auto& e : NAV()) {
            app().go(QString::fromLatin1(e.id));
            fits(QString::fromLatin1(e.id));
        }
        // The order screen with an order for take-away and one for a table.
        app().irComanda();
        settle();
        auto* comanda = qobject_cast<Comanda*>(app().screenWidget());
        QVERIFY(comanda);
        comanda->state().origen = QStringLiteral("Para llevar");
        comanda->state().agregar(*app().data().platos.value()[0]);
        comanda->state().agregar(*app().data().platos.value()[1]);
        comanda->state().emp = 2;
        comanda->state().method = QStringLiteral("pm");
        comanda->rebuild();
        fits(QStringLiteral("comanda para llevar"));
        comanda->state().origen = app().data().mesas.value()[2]->name;
        comanda->rebuild();
        fits(QStringLiteral("comanda mesa"));
        // Purchases: a new ingredient, with the icons to choose from.
        app().go(QStringLiteral("compras"));
        settle();
        auto* compras = qobject_cast<Compras*>(app().screenWidget());
        QVERIFY(compras);
        compras->state().tipo = QStringLiteral("ingrediente");
        compras->state().ingSel = NUEVO_INGREDIENTE;
        compras->state().cantidad = QStringLiteral("800");
        compras->state().costoTotal = QStringLiteral("12");
        compras->rebuild();
        fits(QStringLiteral("compras ingrediente nuevo"));
        app().go(QStringLiteral("home"));
    }

    void sidebarShowsEveryEntryWhenShort_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("900x600") << QSize(900, 600);
        QTest::addRow("1280x699") << QSize(1280, 699);
        QTest::addRow("1280x800") << QSize(1280, 800);
    }
    void sidebarShowsEveryEntryWhenShort()
    {
        QFETCH(QSize, size);
        showAt(size, false);
        auto* side = find(QStringLiteral("sidebar"));
        QVERIFY(side);
        const QStringList cut = clipped(side);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
        auto* nav = find<QScrollArea>(QStringLiteral("navArea"));
        QCOMPARE(nav->verticalScrollBar()->maximum(), 0);
        for (const auto& e : NAV()) {
            auto* b = find(QString::fromLatin1(e.id) + QStringLiteral("NavButton"));
            QVERIFY(nav->viewport()->rect().contains(QRect(b->mapTo(nav->viewport(), QPoint()), b->size())));
        }
        QVERIFY(side->rect().contains(QRect(find(QStringLiteral("rateBlock"))->mapTo(side, QPoint()),
                                            find(QStringLiteral("rateBlock"))->size())));
    }

    void closingDialogButtonsStayInView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("900x600") << QSize(900, 600);
        QTest::addRow("1366x768") << QSize(1366, 768);
    }
    void closingDialogButtonsStayInView()
    {
        QFETCH(QSize, size);
        showAt(size, false);
        app().go(QStringLiteral("admin"));
        settle();
        auto* cerrar = find<QAbstractButton>(QStringLiteral("cerrarDiaButton"));
        QVERIFY(cerrar);
        cerrar->click();
        QWidget* dialog = nullptr;
        QTRY_VERIFY((dialog = find(QStringLiteral("cierreDialog"))));
        settle();
        for (const char* name : {"listoButton", "imprimirDialogButton"}) {
            auto* b = dialog->findChild<QWidget*>(QString::fromLatin1(name));
            QVERIFY(b);
            // Whole, within every widget around it up to the dialog: nothing to scroll to reach it.
            for (QWidget* p = b->parentWidget(); p != dialog->parentWidget(); p = p->parentWidget())
                QVERIFY2(p->rect().contains(QRect(b->mapTo(p, QPoint()), b->size())), name);
        }
        app().go(QStringLiteral("home"));
    }

    void nothingMovesUnderThePointer_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addRow("900x600") << QSize(900, 600);
        QTest::addRow("1280x800") << QSize(1280, 800);
    }
    // Typing a purchase's quantity and cost, the payment buttons stay where they were.
    void nothingMovesUnderThePointer()
    {
        QFETCH(QSize, size);
        showAt(size, false);
        app().go(QStringLiteral("compras"));
        settle();
        auto* compras = qobject_cast<Compras*>(app().screenWidget());
        QVERIFY(compras);
        compras->state().tipo = QStringLiteral("ingrediente");
        compras->rebuild();
        settle();
        auto* efectivo = find(QStringLiteral("metodo_efectivoButton"));
        const QPoint before = efectivo->mapTo(&app(), QPoint());
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("cantidadEdit")), QStringLiteral("3000"));
        QTest::keyClicks(find<QLineEdit>(QStringLiteral("costoTotalEdit")), QStringLiteral("18"));
        settle();
        QVERIFY(find(QStringLiteral("costoPorLabel"))->isVisible());
        QCOMPARE(efectivo->mapTo(&app(), QPoint()), before);

        // Saving the rate, the settings page stays where it is.
        app().go(QStringLiteral("admin"));
        settle();
        auto* scroll = find<QScrollArea>(QStringLiteral("screenScroll"));
        auto* tasa = find(QStringLiteral("tasaCard"));
        scroll->ensureWidgetVisible(tasa, 0, 40);
        settle();
        const QPoint shown = tasa->mapTo(&app(), QPoint());
        auto* edit = find<QLineEdit>(QStringLiteral("bcvEdit"));
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("41"));
        QTest::mouseClick(find<QAbstractButton>(QStringLiteral("guardarTasaButton")), Qt::LeftButton);
        settle();
        QCOMPARE(app().data().bcv(), 41.0);
        QCOMPARE(find(QStringLiteral("tasaCard"))->mapTo(&app(), QPoint()), shown);
        app().go(QStringLiteral("home"));
    }
};

QTEST_MAIN(TstScreenFit)
#include "tst_screen_fit.moc"
