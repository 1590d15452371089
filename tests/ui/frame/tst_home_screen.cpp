/*
 * Runs the app with a fixed clock and checks the figures the home dashboard shows, read from the
 * value label of each card. It covers the day changing and home being shown again. Each test fixes
 * Clock, sets the sales, then goes to menu and back to home so that home is built with that data.
 * cleanup puts the system clock back so a fixed time does not carry over into the next test.
 */
#include "model/clock.h"
#include "ui/app_fixture.h"

#include <QLabel>
#include <QTest>

using namespace kelu;

// The home dashboard as the frame shows it.
class TstHomeScreen : public QObject, public AppFixture
{
    Q_OBJECT

    QString figure(const QString& card)
    {
        // Returns an empty string when the card or its value label is missing, so the comparison
        // fails showing that value.
        auto* c = find(card);
        auto* v = c ? c->findChild<QLabel*>(QStringLiteral("valueLabel")) : nullptr;
        return v ? v->text() : QString();
    }
    static Ptr<Venta> sale(const QDateTime& at, double total, int dishes)
    {
        Venta v;
        // The sale's id and timestamp both come from its time in milliseconds, so sales made at
        // different moments get different ids.
        v.id = at.toMSecsSinceEpoch();
        v.ts = static_cast<double>(at.toMSecsSinceEpoch());
        v.total = total;
        LineaVenta l;
        l.qty = dishes;
        v.items = {l};
        return share(v);
    }

private slots:
    void init() { start(); }
    void cleanup()
    {
        stop();
        Clock::useSystem();
    }

    // The figures were computed once, when the screen was built: past midnight home kept showing
    // the day before.
    void homeKeptYesterdayPastMidnight()
    {
        const QDate day(2025, 3, 14);
        // The clock stands 100 ms before midnight, so the 22:00 sale counts for today: $12.50 and
        // 3 dishes.
        Clock::setFixed(QDateTime(day, QTime(23, 59, 59, 900)).toMSecsSinceEpoch());
        app().data().ventas.set({sale(QDateTime(day, QTime(22, 0)), 12.5, 3)});
        app().go(QStringLiteral("menu"));
        app().go(QStringLiteral("home"));
        QCOMPARE(figure(QStringLiteral("ventasCard")), QStringLiteral("$12.50"));
        QCOMPARE(figure(QStringLiteral("platosCard")), QStringLiteral("3"));
        // Two seconds later it is past midnight. With no action from the test, home must refresh
        // itself to zero, and QTRY_COMPARE waits for that.
        Clock::setFixed(QDateTime(day.addDays(1), QTime(0, 0, 1)).toMSecsSinceEpoch());
        QTRY_COMPARE(figure(QStringLiteral("ventasCard")), QStringLiteral("$0.00"));
        QCOMPARE(figure(QStringLiteral("platosCard")), QStringLiteral("0"));
    }

    // Shown again (the window restored, a new frame around it), home showed what it had computed
    // when it was built.
    void homeStaleWhenShownAgain_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addRow("window shown again") << true;
        QTest::addRow("new frame") << false;
    }
    void homeStaleWhenShownAgain()
    {
        QFETCH(bool, window);
        const QDate day(2025, 3, 14);
        Clock::setFixed(QDateTime(day, QTime(12, 0)).toMSecsSinceEpoch());
        app().go(QStringLiteral("menu"));
        app().go(QStringLiteral("home"));
        QCOMPARE(figure(QStringLiteral("ventasCard")), QStringLiteral("$0.00"));
        // The sale is added after home was built, so only a refresh when home is shown again or
        // gets a new frame can show $7.00 and 2 dishes.
        app().data().ventas.set({sale(QDateTime(day, QTime(11, 0)), 7, 2)});
        if (window) {
            m_app->hide();
            m_app->show();
        } else {
            m_app->toggleTheme();
        }
        QCOMPARE(figure(QStringLiteral("ventasCard")), QStringLiteral("$7.00"));
        QCOMPARE(figure(QStringLiteral("platosCard")), QStringLiteral("2"));
    }
};

QTEST_MAIN(TstHomeScreen)
#include "tst_home_screen.moc"
