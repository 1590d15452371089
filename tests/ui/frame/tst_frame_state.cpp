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

    void sameScreenIsKept()
    {
        FrameState f;
        QSignalSpy rebuild(&f, &FrameState::screenRebuild);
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

QTEST_GUILESS_MAIN(TstFrameState)
#include "tst_frame_state.moc"
