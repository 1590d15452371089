/*
 * Tests the PostgreSQL harness that the shared-store fault tests rely on. PgTestDb should give
 * each test its own empty database, separate from any other, and drop it on destruction even while
 * outside sessions are still connected. PgCluster should survive being killed or stopped and then
 * start again at the same address without losing committed rows. Checks go through libpq directly
 * via openConn and value, so they see the server itself rather than only what the harness's own
 * exec reports.
 */
#include "pg_cluster.h"

#include <QTest>
#include <libpq-fe.h>
#include <memory>

using namespace kelu::test;

namespace {
using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;
// Owns the connection so PQfinish runs when it leaves scope. PQconnectdb hands back an object even
// when connecting fails, so callers check PQstatus or rely on value answering "".
Conn openConn(const QString& conninfo)
{
    return Conn(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
}
// The first value of the first row, or "" when the statement failed.
QString value(PGconn* c, const char* sql)
{
    // PQclear frees the result on every return path, including the early return on failure.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql), &PQclear);
    const auto s = PQresultStatus(r.get());
    // COMMAND_OK also passes, so DDL and INSERT are not treated as errors. They carry no rows,
    // though, so they still give "".
    if ((s != PGRES_TUPLES_OK && s != PGRES_COMMAND_OK) || PQntuples(r.get()) < 1) return {};
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}
} // namespace

// The harness the shared-store fault tests stand on.
class TstPgCluster : public QObject
{
    Q_OBJECT

  private slots:
    void testDbIsEmptySeparateAndDroppedAfter()
    {
        // Held through a pointer so it can be destroyed partway through with reset, while b and
        // the outside connection stay alive.
        auto a = std::make_unique<PgTestDb>();
        // With no usable cluster the whole test is skipped. Once a exists, b is required to
        // succeed too.
        if (!a->ok()) QSKIP(qPrintable(a->why()));
        PgTestDb b;
        QVERIFY2(b.ok(), qPrintable(b.why()));
        QVERIFY(a->name() != b.name());
        // An outside session opened directly with libpq and kept open across the drop. This shows
        // the drop does not wait for other sessions to go.
        Conn held = openConn(a->conninfo());
        QCOMPARE(value(held.get(), "SELECT current_database()"), a->name());
        // Counts relations in schema public. A freshly made database is expected to have none.
        QCOMPARE(a->exec("SELECT count(*) FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
                         "WHERE n.nspname = 'public'"),
                 "0");
        a->exec("CREATE TABLE t (x int)");
        a->exec("INSERT INTO t VALUES (7)");
        QCOMPARE(a->exec("SELECT x FROM t"), "7");
        // to_regclass yields NULL for an unknown name, so "t" means b cannot see a's table.
        QCOMPARE(b.exec("SELECT to_regclass('public.t') IS NULL"), "t");

        // Dropped even with a connection of someone else's still open on it.
        const QString name = a->name();
        // Destroying a is what should drop its database.
        a.reset();
        QCOMPARE(b.exec(QStringLiteral("SELECT count(*) FROM pg_database WHERE datname = '%1'").arg(name)),
                 "0");
        // The drop ended the held session, so even SELECT 1 fails and value returns "".
        QVERIFY(value(held.get(), "SELECT 1").isEmpty());
    }

    void testDbSaysWhyItIsMissing_data()
    {
        QTest::addColumn<QByteArray>("conninfo");
        QTest::addColumn<QString>("why");
        // Each row pairs a KELU_TEST_PG value with the start of the reason the harness should
        // give.
        QTest::addRow("no cluster named") << QByteArray() << "KELU_TEST_PG is not set";
        // A socket folder that does not exist, with port 1, fails fast. connect_timeout bounds the
        // wait in case it does not.
        QTest::addRow("nobody there")
            << QByteArray("host=/nonexistent port=1 connect_timeout=5") << "cannot connect with KELU_TEST_PG";
    }
    void testDbSaysWhyItIsMissing()
    {
        QFETCH(QByteArray, conninfo);
        QFETCH(QString, why);
        // Saved and put back around construction only, so a failing check below cannot leave later
        // tests with the fake value.
        const QByteArray saved = qgetenv("KELU_TEST_PG");
        qputenv("KELU_TEST_PG", conninfo);
        PgTestDb db;
        qputenv("KELU_TEST_PG", saved);
        QVERIFY(!db.ok());
        QVERIFY2(db.why().startsWith(why), qPrintable(db.why()));
        // A database that never opened answers every exec with "".
        QCOMPARE(db.exec("SELECT 1"), "");
    }

    void committedRowOutlivesTheServer_data()
    {
        QTest::addColumn<bool>("killed");
        QTest::addRow("killed") << true;
        QTest::addRow("stopped") << false;
    }
    void committedRowOutlivesTheServer()
    {
        // Each row takes the server down a different way: killed, or an orderly stop.
        QFETCH(bool, killed);
        PgCluster cluster;
        if (!cluster.ok()) QSKIP(qPrintable(cluster.why()));
        const QString info = cluster.conninfo();
        Conn before = openConn(info);
        QCOMPARE(PQstatus(before.get()), CONNECTION_OK);
        // These run in autocommit, so the row is committed before the server goes down.
        value(before.get(), "CREATE TABLE t (x int)");
        value(before.get(), "INSERT INTO t VALUES (42)");
        QCOMPARE(value(before.get(), "SELECT count(*) FROM t"), "1");

        QVERIFY2(killed ? cluster.kill() : cluster.stop(), qPrintable(cluster.why()));
        // No response to a ping confirms that nothing listens at the address any more.
        QCOMPARE(PQping(info.toUtf8().constData()), PQPING_NO_RESPONSE);
        // The old session does not survive the shutdown, so the query fails.
        QCOMPARE(value(before.get(), "SELECT count(*) FROM t"), "");

        QVERIFY2(cluster.start(), qPrintable(cluster.why()));
        // The restart must keep the same address, so connection info taken before the stop still
        // reaches the server.
        QCOMPARE(cluster.conninfo(), info);
        Conn after = openConn(info);
        QCOMPARE(PQstatus(after.get()), CONNECTION_OK);
        // The committed row is expected back after a kill as well as after a stop.
        QCOMPARE(value(after.get(), "SELECT x FROM t"), "42");
    }
};

QTEST_GUILESS_MAIN(TstPgCluster)
#include "tst_pg_cluster.moc"
