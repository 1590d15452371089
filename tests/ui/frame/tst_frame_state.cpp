/*
 * Checks FrameState on its own, with no widgets: the navigation table, the width and height
 * thresholds that switch layouts, and when it asks for a screen rebuild. Each test builds a fresh
 * FrameState and counts its signals with QSignalSpy. So each check covers when a signal fires as
 * well as the final state. A signal must fire once when a threshold is crossed and stay silent
 * while the value moves on the same side.
 */
#include "ui/frame/frame_state.h"
#include "ui/frame/nav.h"

#include <QSignalSpy>
#include <QTest>

using namespace kelu;

class TstFrameState : public QObject
{
    Q_OBJECT
private slots:
    void navEntries()
    {
        // There are ten entries, and the six locked ones come in this order. navEntry returns null
        // for an unknown id.
        QCOMPARE(NAV().size(), 10u);
        QStringList locked;
        for (const auto& e : NAV())
            if (e.locked)
                locked << QString::fromLatin1(e.id);
        QCOMPARE(locked, (QStringList{"inventario", "compras", "precios", "balance", "reportes", "admin"}));
        QCOMPARE(navEntry(QStringLiteral("precios"))->label, QStringLiteral("Calcular precio"));
        QVERIFY(!navEntry(QStringLiteral("nada")));
    }

    void layoutThreshold()
    {
        FrameState f;
        QSignalSpy layout(&f, &FrameState::layoutChanged);
        // 860 is the first desktop width, so setting it first emits nothing. 859 switches to
        // mobile and emits once, 500 stays mobile without a signal, and 860 switches back for a
        // second signal.
        f.setContentWidth(860);
        QVERIFY(!f.isMobile());
        QCOMPARE(layout.count(), 0);
        f.setContentWidth(859);
        QVERIFY(f.isMobile());
        QCOMPARE(layout.count(), 1);
        f.setContentWidth(500);
        QCOMPARE(layout.count(), 1);
        f.setContentWidth(860);
        QVERIFY(!f.isMobile());
        QCOMPARE(layout.count(), 2);
    }

    void screensStackInANarrowColumnNavigationTightensWhenShort()
    {
        FrameState f;
        QSignalSpy layout(&f, &FrameState::layoutChanged);
        QSignalSpy arrangement(&f, &FrameState::arrangementChanged);
        QSignalSpy compact(&f, &FrameState::compactChanged);
        f.setContentSize({1280, 800});
        QVERIFY(!f.narrowScreens() && !f.compact());
        QCOMPARE(arrangement.count(), 0);
        // The sidebar, page margins and a scroll bar leave a column of 859 px, then 860.
        f.setContentSize({1169, 800});
        QVERIFY(f.narrowScreens());
        QCOMPARE(arrangement.count(), 1);
        f.setContentSize({1170, 800});
        QVERIFY(!f.narrowScreens());
        QCOMPARE(arrangement.count(), 2);
        // A height of 699 turns compact on without changing the arrangement. The later 900 × 700
        // step shows that 700 is the first height that is not compact.
        f.setContentSize({1280, 699});
        QVERIFY(f.compact());
        QCOMPARE(compact.count(), 1);
        f.setContentSize({900, 600}); // the screen is built afresh, and its frame with it
        QVERIFY(f.narrowScreens() && f.compact());
        QCOMPARE(arrangement.count(), 3);
        // compact was already on at 699, so 600 adds no compact signal, though the narrower width
        // changes the arrangement.
        QCOMPARE(compact.count(), 1);
        f.setContentSize({900, 700});
        QVERIFY(!f.compact());
        QCOMPARE(compact.count(), 2);
        // The top bar's column is narrower still.
        f.setContentSize({859, 700});
        // At 859 px wide the top bar takes over, and layoutChanged fires for the first time.
        // narrowScreens was already true, so arrangementChanged stays at 3.
        QVERIFY(f.isMobile() && f.narrowScreens());
        QCOMPARE(layout.count(), 1);
        QCOMPARE(arrangement.count(), 3);
    }

    void sameScreenIsKept()
    {
        FrameState f;
        QSignalSpy rebuild(&f, &FrameState::screenRebuild);
        // FrameState starts on home. A go to the screen already shown emits no screenRebuild; only
        // a move to another screen does.
        QCOMPARE(f.screen(), QStringLiteral("home"));
        f.go(QStringLiteral("home"));
        QCOMPARE(rebuild.count(), 0);
        f.go(QStringLiteral("menu"));
        QCOMPARE(rebuild.count(), 1);
        f.go(QStringLiteral("menu"));
        QCOMPARE(rebuild.count(), 1);
    }

    void orderScreenFromTableKeepsItsTable()
    {
        FrameState f;
        Mesa m;
        m.id = 3;
        m.name = QStringLiteral("Mesa 3");
        // irComanda enters the order screen bound to the table, and choosing the same entry keeps
        // that table without a rebuild. Leaving and choosing comanda again gives a screen with no
        // table and a total of two rebuilds.
        f.irComanda(share(m));
        QCOMPARE(f.screen(), QStringLiteral("comanda"));
        QCOMPARE(f.comandaMesa()->name, QStringLiteral("Mesa 3"));
        QSignalSpy rebuild(&f, &FrameState::screenRebuild);
        f.choose(QStringLiteral("comanda")); // the navigation entry while already there
        QCOMPARE(rebuild.count(), 0);
        QCOMPARE(f.comandaMesa()->name, QStringLiteral("Mesa 3"));
        f.choose(QStringLiteral("home"));
        f.choose(QStringLiteral("comanda"));
        QVERIFY(!f.comandaMesa());
        QCOMPARE(rebuild.count(), 2);
    }

    void drawerClosesOnNavigation()
    {
        FrameState f;
        // At 700 px wide the layout is mobile, where the drawer can open. Any go closes the
        // drawer, even one to the screen already shown.
        f.setContentWidth(700);
        f.toggleMenu();
        QVERIFY(f.menuOpen());
        f.go(QStringLiteral("mesas"));
        QVERIFY(!f.menuOpen());
        f.toggleMenu();
        f.go(QStringLiteral("mesas")); // the same screen still closes the drawer
        QVERIFY(!f.menuOpen());
    }
};

// No QApplication with widgets is needed, since FrameState and its signals are exercised without
// any window.
QTEST_GUILESS_MAIN(TstFrameState)
#include "tst_frame_state.moc"
