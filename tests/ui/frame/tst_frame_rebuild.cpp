#include "../menu/menu_fixture.h"
#include "ui/app_fixture.h"
#include "ui/frame/nav_list.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace kelu;

// The frame around the shown screen: its sidebar at the smallest window, and what a rebuild of
// the frame keeps.
class TstFrameRebuild : public QObject, public AppFixture
{
    Q_OBJECT

    // The part of w not cut off by its parents up to top, in top's coordinates.
    static QRect shownRect(QWidget* w, QWidget* top)
    {
        QRect r(w->mapTo(top, QPoint()), w->size());
        for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
            r &= QRect(p->mapTo(top, QPoint()), p->size());
        return r;
    }

private slots:
    void init() { start(); }
    void cleanup() { stop(); }

    // At 900 × 600 the ten entries ran under the theme button and the rate block.
    void sidebarOverlappedItselfAtMinimumSize()
    {
        app().resize(900, 600);
        auto* side = find(QStringLiteral("sidebar"));
        QTRY_COMPARE(side->height(), 600);
        auto* theme = find(QStringLiteral("themeButton"));
        auto* rate = find(QStringLiteral("rateBlock"));
        const QRect themeRect(theme->mapTo(side, QPoint()), theme->size());
        const QRect rateRect(rate->mapTo(side, QPoint()), rate->size());
        QVERIFY(side->rect().contains(themeRect));
        QVERIFY(side->rect().contains(rateRect));
        QVERIFY(themeRect.bottom() < rateRect.top());
        const auto entries = side->findChildren<NavButton*>();
        QCOMPARE(entries.size(), 10);
        for (auto* e : entries) {
            const QRect shown = shownRect(e, side);
            QVERIFY2(!shown.intersects(themeRect) && !shown.intersects(rateRect),
                     qPrintable(e->objectName()));
        }
        // The last entry can be brought into view.
        NavButton* last = entries.last();
        auto* scroll = qobject_cast<QScrollArea*>(last->parentWidget()->parentWidget()->parentWidget());
        if (scroll)
            scroll->ensureWidgetVisible(last, 0, 0);
        QTRY_COMPARE(shownRect(last, side).size(), last->size());
        QVERIFY(!shownRect(last, side).intersects(themeRect));
    }

    // A new frame around the same screen scrolled it back to the top.
    void rebuildScrolledScreenToTop_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addRow("theme") << "theme";
        QTest::addRow("rate") << "rate";
        QTest::addRow("drawer") << "drawer";
    }
    void rebuildScrolledScreenToTop()
    {
        QFETCH(QString, how);
        Lista<Plato> platos;
        for (int i = 1; i <= 24; ++i)
            platos.push_back(mkPlato(i, "Plato", i % 2 ? "Entradas" : "Postres", 5, {}));
        app().data().platos.set(platos);
        if (how == QLatin1String("drawer")) {
            app().resize(800, 700);
            QTRY_VERIFY(find(QStringLiteral("topbar")));
        }
        app().go(QStringLiteral("menu"));
        auto* bar = find<QScrollArea>(QStringLiteral("screenScroll"))->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 500);
        bar->setValue(420);
        if (how == QLatin1String("theme"))
            app().toggleTheme();
        else if (how == QLatin1String("rate"))
            app().data().updateBcv(50);
        else {
            app().frame().toggleMenu();
            QVERIFY(find(QStringLiteral("drawer")));
            app().frame().toggleMenu();
        }
        QCOMPARE(find<QScrollArea>(QStringLiteral("screenScroll"))->verticalScrollBar()->value(), 420);
    }
};

QTEST_MAIN(TstFrameRebuild)
#include "tst_frame_rebuild.moc"
