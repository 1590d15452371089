/*
 * Checks MainWindow's fixed title, size and icon, and the opening geometry worked out from a
 * screen's free area and a frame. It also checks that a saved geometry is restored, and tests the
 * closing signals together with the veto given through setMayClose.
 */
#include "host/main_window.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

using namespace kelu;

class TstMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void windowSettings()
    {
        MainWindow w;
        QCOMPARE(w.windowTitle(), QStringLiteral("KELU"));
        QCOMPARE(w.size(), QSize(1280, 800));
        QCOMPARE(w.minimumSize(), QSize(900, 600));
        QVERIFY(!w.windowIcon().isNull());
        w.resize(500, 300);
        // A resize below the minimum is clamped to the minimum.
        QCOMPARE(w.size(), QSize(900, 600));
    }

    void opensWithinTheFreeArea_data()
    {
        QTest::addColumn<QRect>("avail");
        QTest::addColumn<QSize>("inner");
        // The frame used below adds 16 in width and 39 in height to the inner size; here the
        // default 1280x800 fits as it is.
        QTest::addRow("1920x1080") << QRect(0, 0, 1920, 1040) << QSize(1280, 800);
        // The height shrinks to the free height less the frame, 728 - 39 = 689, while the width
        // stays because 1280 + 16 still fits in 1366.
        QTest::addRow("1366x768 with a task bar") << QRect(0, 0, 1366, 728) << QSize(1280, 689);
        QTest::addRow("second screen at the right") << QRect(1920, 0, 1366, 728) << QSize(1280, 689);
        // Both sides shrink: 1024 - 16 = 1008 and 738 - 39 = 699.
        QTest::addRow("1024x768") << QRect(0, 0, 1024, 738) << QSize(1008, 699);
        // The minimum size wins even where it does not fit, which is why the containment check
        // below skips this row.
        QTest::addRow("smaller than the minimum") << QRect(0, 0, 800, 560) << QSize(900, 600);
    }
    void opensWithinTheFreeArea()
    {
        QFETCH(QRect, avail);
        QFETCH(QSize, inner);
        const QMargins frame(8, 31, 8, 8);
        const QRect g = MainWindow::openingGeometry(avail, frame);
        QCOMPARE(g.size(), inner);
        const QRect outer = g.marginsAdded(frame);
        // The title bar is never above or left of the free area; the whole window is in it when it fits.
        QVERIFY(outer.top() >= avail.top() && outer.left() >= avail.left());
        if (inner != QSize(900, 600))
            QVERIFY(avail.contains(outer));
        // A window narrower than the free area is centred in it horizontally, on whichever screen
        // that area lies, including one starting at x = 1920.
        if (outer.width() < avail.width())
            QCOMPARE(outer.center().x(), avail.center().x());
    }

    void opensWhereItWasLeft()
    {
        // Small enough for the test screen, whatever its size.
        const QRect left(40, 50, 420, 330);
        QByteArray saved;
        {
            MainWindow w;
            // Lowered so that the saved rectangle is not enlarged to the usual minimum.
            w.setMinimumSize(300, 300);
            w.show();
            QVERIFY(QTest::qWaitForWindowExposed(&w));
            w.setGeometry(left);
            // Polled because the window system may apply the new geometry only after further
            // events.
            QTRY_COMPARE(w.geometry(), left);
            saved = w.saveGeometry();
        }
        MainWindow again;
        again.setMinimumSize(300, 300);
        again.openAt(saved);
        QCOMPARE(again.geometry(), left);
        MainWindow fresh;
        // With nothing saved, the window is expected to fall back to the opening geometry of the
        // primary screen, computed with the same frame margins.
        fresh.openAt({});
        QCOMPARE(fresh.geometry(), MainWindow::openingGeometry(QGuiApplication::primaryScreen()->availableGeometry(),
                                                                QMargins(8, 31, 8, 8)));
    }

    void closingAsksForLastBackup()
    {
        MainWindow w;
        QSignalSpy closing(&w, &MainWindow::closing);
        QSignalSpy hidden(&w, &MainWindow::hidden);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.close();
        QCOMPARE(closing.count(), 1);
        // At least one hidden signal is required, and more are allowed.
        QVERIFY(hidden.count() >= 1);
    }

    // The program says it may not end yet: the window stays, and no last backup is asked for.
    void closingRefusedKeepsTheWindow()
    {
        MainWindow w;
        bool allow = false;
        int asked = 0;
        w.setMayClose([&] {
            ++asked;
            return allow;
        });
        QSignalSpy closing(&w, &MainWindow::closing);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY(!w.close());
        QCOMPARE(asked, 1);
        QVERIFY(w.isVisible());
        QCOMPARE(closing.count(), 0);
        allow = true;
        QVERIFY(w.close());
        // The predicate is consulted on every close attempt, not just the first.
        QCOMPARE(asked, 2);
        QVERIFY(!w.isVisible());
        QCOMPARE(closing.count(), 1);
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
