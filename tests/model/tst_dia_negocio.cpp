/*
 * Tests the business-day rules. diaNegocio maps a UTC millisecond instant and an end time in
 * minutes after midnight to the day holding it, and inicioDia gives the instant a day begins.
 * DiasNegocio::of does the same mapping from a double, hoyNegocio reads Clock, and leerFinDia and
 * finDiaText read and print the end time. Slots that depend on the zone set TZ through LocalZone
 * for their scope, so gaps and repeated hours follow that zone's rules. A day D holds every
 * instant from inicioDia(D) up to, but not including, inicioDia(D + 1).
 */
#include "model/clock.h"
#include "model/dia_negocio.h"
#include "local_zone.h"

#include <QDateTime>
#include <QTest>
#include <limits>

using namespace kelu;

namespace {
std::int64_t utc(const char* iso)
{
    // The table strings end in "Z", so they parse as UTC and give milliseconds since the epoch.
    return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs).toMSecsSinceEpoch();
}
} // namespace

class TstDiaNegocio : public QObject
{
    Q_OBJECT
private slots:
    // The business day of an instant, and the day's window holds it.
    void businessDayOfAnInstant_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("fin");
        QTest::addColumn<QString>("at"); // UTC
        QTest::addColumn<QDate>("day");
        // Caracas is UTC−4 all year.
        const QByteArray ccs("America/Caracas");
        // fin 180 is 03:00. At UTC−4, 03:59:59.999Z is 23:59:59.999 local on the 15th, long before
        // the end, so it is the 15th.
        QTest::addRow("late evening") << ccs << 180 << "2024-01-16T03:59:59.999Z" << QDate(2024, 1, 15);
        QTest::addRow("across midnight") << ccs << 180 << "2024-01-16T04:40:00.000Z" << QDate(2024, 1, 15);
        QTest::addRow("just before the end") << ccs << 180 << "2024-01-16T06:59:59.999Z" << QDate(2024, 1, 15);
        // 07:00Z is exactly 03:00 local on the 16th; the end time itself already belongs to the
        // new day.
        QTest::addRow("exactly at the end") << ccs << 180 << "2024-01-16T07:00:00.000Z" << QDate(2024, 1, 16);
        // With fin 0 the business day is the calendar day: the 23:59 instant is the 15th and the
        // 00:00 instant is the 16th.
        QTest::addRow("midnight end, 23:59") << ccs << 0 << "2024-01-16T03:59:59.999Z" << QDate(2024, 1, 15);
        QTest::addRow("midnight end, 00:00") << ccs << 0 << "2024-01-16T04:00:00.000Z" << QDate(2024, 1, 16);
        // 06:00Z on March 1 is 02:00 local, before the 03:00 end, so it still falls on February
        // 29.
        QTest::addRow("month end, leap year") << ccs << 180 << "2024-03-01T06:00:00.000Z" << QDate(2024, 2, 29);
        QTest::addRow("year end") << ccs << 360 << "2025-01-01T09:59:59.999Z" << QDate(2024, 12, 31);
        QTest::addRow("new year at six") << ccs << 360 << "2025-01-01T10:00:00.000Z" << QDate(2025, 1, 1);
        // fin 150 is 02:30; 06:29Z is 02:29 local on May 1, one minute early, so April 30.
        QTest::addRow("half past") << ccs << 150 << "2024-05-01T06:29:00.000Z" << QDate(2024, 4, 30);
        // Madrid: 02:00 → 03:00 on 2024-03-31, 03:00 → 02:00 on 2024-10-27.
        const QByteArray mad("Europe/Madrid");
        // Local time jumps from 02:00 to 03:00, so 02:30 never occurs. 00:59:59.999Z is
        // 01:59:59.999 local, still the 30th, and 01:00Z is 03:00, the first instant after the
        // gap.
        QTest::addRow("skipped end, before") << mad << 150 << "2024-03-31T00:59:59.999Z" << QDate(2024, 3, 30);
        QTest::addRow("skipped end, gap over") << mad << 150 << "2024-03-31T01:00:00.000Z" << QDate(2024, 3, 31);
        // 02:15 occurs twice. At 00:15Z (UTC+2) the first 02:30 has not come yet, so it is the
        // 26th; 01:15Z is the second 02:15 (UTC+1), after that start.
        QTest::addRow("repeated end, first 02:15") << mad << 150 << "2024-10-27T00:15:00.000Z" << QDate(2024, 10, 26);
        QTest::addRow("repeated end, second 02:15") << mad << 150 << "2024-10-27T01:15:00.000Z" << QDate(2024, 10, 27);
        // Santiago: 24:00 → 23:00 on 2024-04-06, 24:00 → 01:00 on 2024-09-07.
        const QByteArray scl("America/Santiago");
        // After 24:00 falls back to 23:00, UTC−4 applies, so 03:30Z is 23:30 local in the repeated
        // hour of April 6.
        QTest::addRow("hour repeated before midnight") << scl << 180 << "2024-04-07T03:30:00.000Z" << QDate(2024, 4, 6);
        QTest::addRow("after the repeated hour") << scl << 180 << "2024-04-07T06:59:59.999Z" << QDate(2024, 4, 6);
        QTest::addRow("end after the repeat") << scl << 180 << "2024-04-07T07:00:00.000Z" << QDate(2024, 4, 7);
        // Here 24:00 jumps to 01:00. 03:59:59.999Z is 23:59:59.999 local at UTC−4. 04:00Z is 01:00
        // at UTC−3, so an end of 00:30 lies in the gap and the day starts at its end.
        QTest::addRow("skipped midnight") << scl << 30 << "2024-09-08T03:59:59.999Z" << QDate(2024, 9, 7);
        QTest::addRow("end in the gap") << scl << 30 << "2024-09-08T04:00:00.000Z" << QDate(2024, 9, 8);
    }
    void businessDayOfAnInstant()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, fin);
        QFETCH(QString, at);
        QFETCH(QDate, day);
        // The zone holds only for this row; z restores TZ when it leaves scope.
        const LocalZone z(zone);
        const std::int64_t ms = utc(at.toLatin1().constData());
        QCOMPARE(diaNegocio(ms, fin), day);
        // Checks the row's instant against the window: at or after the day's start and before the
        // next day's start.
        QVERIFY(inicioDia(day, fin) <= ms);
        QVERIFY(ms < inicioDia(day.addDays(1), fin));
        DiasNegocio days(fin);
        // The same mapping through a DiasNegocio built once for fin must agree with diaNegocio.
        QCOMPARE(days.of(static_cast<double>(ms)), day);
    }

    // A stamp no date can hold (an imported file can carry any number) gives the day of the nearest
    // one it can, instead of an out-of-range conversion.
    void stampBeyondAnyDate()
    {
        const LocalZone z("America/Caracas");
        DiasNegocio days(180);
        // far is the reference day. Stamps larger than 8.64e15, and infinity, must give that same
        // day, NaN counts as stamp 0, and -1e300 matches -8.64e15.
        const QDate far = days.of(8.64e15);
        QVERIFY(far.isValid());
        QCOMPARE(days.of(1e300), far);
        QCOMPARE(days.of(std::numeric_limits<double>::infinity()), far);
        QCOMPARE(days.of(std::numeric_limits<double>::quiet_NaN()), days.of(0));
        QCOMPARE(days.of(-1e300), days.of(-8.64e15));
    }

    // Where a business day starts: the end time's first reading on that date, or the end of a gap.
    void businessDayStart_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<int>("fin");
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("start"); // UTC
        // 03:00 at UTC−4 is 07:00Z.
        QTest::addRow("ordinary") << QByteArray("America/Caracas") << 180 << QDate(2024, 1, 16)
                                  << "2024-01-16T07:00:00.000Z";
        QTest::addRow("skipped 02:30") << QByteArray("Europe/Madrid") << 150 << QDate(2024, 3, 31)
                                       << "2024-03-31T01:00:00.000Z";
        // Of the two 02:30 readings the first counts, which is 02:30 at UTC+2, so 00:30Z.
        QTest::addRow("first of two 02:30") << QByteArray("Europe/Madrid") << 150 << QDate(2024, 10, 27)
                                            << "2024-10-27T00:30:00.000Z";
        // A day later Madrid is at UTC+1, so 02:30 is 01:30Z.
        QTest::addRow("after the change") << QByteArray("Europe/Madrid") << 150 << QDate(2024, 10, 28)
                                          << "2024-10-28T01:30:00.000Z";
        // 00:30 falls in the skipped hour, so the day starts at the gap's end, 01:00 at UTC−3,
        // which is 04:00Z.
        QTest::addRow("00:30 skipped") << QByteArray("America/Santiago") << 30 << QDate(2024, 9, 8)
                                       << "2024-09-08T04:00:00.000Z";
        QTest::addRow("00:30 after a repeat") << QByteArray("America/Santiago") << 30 << QDate(2024, 4, 7)
                                              << "2024-04-07T04:30:00.000Z";
        // With fin 0 the start is local midnight at UTC−4, 04:00Z, which must also equal dayStart
        // for the date.
        QTest::addRow("midnight end is dayStart") << QByteArray("America/Santiago") << 0 << QDate(2024, 4, 7)
                                                  << "2024-04-07T04:00:00.000Z";
    }
    void businessDayStart()
    {
        QFETCH(QByteArray, zone);
        QFETCH(int, fin);
        QFETCH(QDate, day);
        QFETCH(QString, start);
        const LocalZone z(zone);
        QCOMPARE(inicioDia(day, fin), utc(start.toLatin1().constData()));
        if (fin == 0)
            QCOMPARE(inicioDia(day, fin), dayStart(day));
    }

    // Today's business day follows the clock and changes at the end time, not at midnight.
    void todayChangesAtTheEndTime()
    {
        const LocalZone z("America/Caracas");
        const QDate day(2024, 1, 15);
        // The clock is fixed one millisecond before 03:00 local on the 16th. The QDateTime is
        // local, so it depends on the TZ set above.
        Clock::setFixed(QDateTime(day.addDays(1), QTime(2, 59, 59, 999)).toMSecsSinceEpoch());
        QCOMPARE(hoyNegocio(180), day);
        QCOMPARE(hoyNegocio(0), day.addDays(1));
        // One millisecond later it is 03:00, the end time, so the business day becomes the 16th.
        Clock::advance(1);
        QCOMPARE(hoyNegocio(180), day.addDays(1));
        // Clock is shared, so it goes back to the system time for the slots that follow.
        Clock::useSystem();
    }

    void typedEndTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minutes"); // -1: refused
        QTest::addRow("midnight") << "00:00" << 0;
        QTest::addRow("three") << "03:00" << 180;
        // A bare hour reads as that hour on the dot: "3" gives 180.
        QTest::addRow("hour alone") << "3" << 180;
        QTest::addRow("half past two") << "2:30" << 150;
        // 06:00 (360) is the latest end accepted; one minute more is refused.
        QTest::addRow("six, the latest") << "06:00" << 360;
        QTest::addRow("past six") << "06:01" << -1;
        QTest::addRow("seven") << "7" << -1;
        QTest::addRow("evening") << "23:00" << -1;
        QTest::addRow("minutes out of range") << "02:60" << -1;
        // Minutes must have two digits, so "2:5" is refused rather than read as 2:05.
        QTest::addRow("one-digit minutes") << "2:5" << -1;
        QTest::addRow("letters") << "tres" << -1;
        QTest::addRow("empty") << "" << -1;
    }
    void typedEndTime()
    {
        QFETCH(QString, text);
        QFETCH(int, minutes);
        const auto read = leerFinDia(text);
        QCOMPARE(read.value_or(-1), minutes);
        // Printing an accepted end with finDiaText and reading it back must give the same minutes.
        if (read)
            QCOMPARE(leerFinDia(finDiaText(*read)), read);
    }
};

QTEST_GUILESS_MAIN(TstDiaNegocio)
#include "tst_dia_negocio.moc"
