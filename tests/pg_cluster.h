#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

struct pg_conn;

namespace kelu::test {

// A database of the test's own in the run's shared PostgreSQL cluster (KELU_TEST_PG, which
// scripts/test.sh sets): created empty, dropped with every connection to it when the object goes.
// Without the cluster, ok() is false and why() says why, for QSKIP.
class PgTestDb
{
  public:
    PgTestDb();
    ~PgTestDb();
    Q_DISABLE_COPY_MOVE(PgTestDb)

    bool ok() const { return m_why.isEmpty(); }
    QString why() const { return m_why; }
    QString name() const { return m_name; }
    // A libpq connection string for this database.
    QString conninfo() const { return m_conninfo; }
    // Runs sql on a connection of this object's own: the first value of the first row as text,
    // or "" (and lastError() says why, when it failed).
    QString exec(const QString& sql);
    QString lastError() const { return m_lastError; }

  private:
    QString m_base; // the cluster's maintenance database, as KELU_TEST_PG named it
    QString m_why;
    QString m_name;
    QString m_conninfo;
    QString m_lastError;
    pg_conn* m_conn = nullptr;
};

// A PostgreSQL server of the test's own, for tests that stop or kill it (the shared cluster must
// live on for the tests running beside). Made and started by the constructor, on a free loopback
// port with its socket in its own folder; stopped and removed by the destructor. As root, its
// programs run as the postgres user (the server refuses root).
class PgCluster
{
  public:
    PgCluster();
    ~PgCluster();
    Q_DISABLE_COPY_MOVE(PgCluster)

    bool ok() const { return m_ok; }
    QString why() const { return m_why; }
    // Same string for the whole life of the object, across kill() and start().
    QString conninfo() const;
    int port() const { return m_port; }

    // The server stops at once: the postmaster and every other process of it get SIGKILL, as in
    // a crash of the server's machine. Returns when they are gone.
    bool kill();
    // pg_ctl's immediate stop.
    bool stop();
    // Starts it again on the same folder and port; returns once it accepts connections.
    bool start();

  private:
    bool launch(QProcess& p, const QString& program, const QStringList& args);
    bool run(const QString& program, const QStringList& args, int waitMs);
    bool fail(const QString& why);
    qint64 postmasterPid() const;
    QString path(const QString& name) const { return m_dir ? m_dir->filePath(name) : QString(); }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_server;
    QString m_bin;
    int m_port = 0;
    bool m_ok = false;
    QString m_why;
};

// The folder of PostgreSQL's server programs (initdb, pg_ctl, postgres), or "" when none is found.
QString pgServerBin();

} // namespace kelu::test
