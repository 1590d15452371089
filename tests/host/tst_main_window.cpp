#include "host/main_window.h"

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
        QCOMPARE(w.size(), QSize(900, 600));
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
        QVERIFY(hidden.count() >= 1);
    }
};

QTEST_MAIN(TstMainWindow)
#include "tst_main_window.moc"
