/*
 * Provides two PostgreSQL fixtures for tests. PgTestDb creates a uniquely named empty database in
 * the cluster named by KELU_TEST_PG, runs statements on a lazily opened libpq connection, and
 * drops the database on destruction. PgCluster builds a private cluster with initdb in a temporary
 * folder, appends its port and socket settings, and runs postgres as a child QProcess, so stop,
 * kill and start can act on it. Both record the first failure in m_why, so a test can skip with
 * that reason. pgServerBin finds the server programs; the helpers in the anonymous namespace wrap
 * libpq, sockets and /proc.
 */
#include "pg_cluster.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <QVersionNumber>
#include <atomic>
#include <libpq-fe.h>

#include <arpa/inet.h>
#include <csignal>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace kelu::test {

namespace {

using Conn = std::unique_ptr<PGconn, decltype(&PQfinish)>;

Conn openConn(const QString& conninfo)
{
    // PQconnectdb returns an object even when the connection fails, so callers check PQstatus;
    // PQfinish runs when the Conn goes out of scope.
    return Conn(PQconnectdb(conninfo.toUtf8().constData()), &PQfinish);
}

QString connError(const PGconn* c)
{
    // trimmed() drops the trailing newline that libpq messages carry.
    return QString::fromUtf8(PQerrorMessage(c)).trimmed();
}

// The first value of the first row, or "" with *error set when the statement failed.
QString firstValue(PGconn* c, const QString& sql, QString* error)
{
    // The result is cleared by PQclear on every return path.
    std::unique_ptr<PGresult, decltype(&PQclear)> r(PQexec(c, sql.toUtf8().constData()), &PQclear);
    const auto status = PQresultStatus(r.get());
    // COMMAND_OK, which statements without rows such as CREATE or DROP return, also counts as
    // success.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        if (error) *error = connError(c);
        return {};
    }
    if (error) error->clear();
    // A success with no row or no column returns "" with an empty error. Callers tell this from a
    // failure only through *error.
    if (PQntuples(r.get()) < 1 || PQnfields(r.get()) < 1) return {};
    return QString::fromUtf8(PQgetvalue(r.get(), 0, 0));
}

// base with its database replaced by db; base may be keyword=value pairs or a URI.
QString withDatabase(const QString& base, const QString& db, QString* error)
{
    char* err = nullptr;
    // PQconninfoParse accepts both keyword=value and URI forms. It returns an array ending at a
    // null keyword; on failure, err is allocated by libpq and freed with PQfreemem.
    PQconninfoOption* opts = PQconninfoParse(base.toUtf8().constData(), &err);
    if (!opts) {
        *error = err ? QString::fromUtf8(err).trimmed() : QStringLiteral("out of memory");
        PQfreemem(err);
        return {};
    }
    QStringList parts;
    for (const PQconninfoOption* o = opts; o->keyword; ++o) {
        const QString key = QString::fromUtf8(o->keyword);
        // Options without a value are skipped, and the old dbname is dropped so that only the new
        // one appears.
        if (!o->val || key == QLatin1String("dbname")) continue;
        QString v = QString::fromUtf8(o->val);
        // Backslashes are doubled before quotes are escaped, so the backslashes added for quotes
        // are not doubled again. For example, a'b becomes 'a\'b'.
        v.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('\''), QLatin1String("\\'"));
        parts << key + QLatin1String("='") + v + QLatin1Char('\'');
    }
    PQconninfoFree(opts);
    // db goes in unquoted, so it must consist of plain identifier characters, as the generated
    // test names do.
    parts << QLatin1String("dbname=") + db;
    return parts.join(QLatin1Char(' '));
}

bool isRoot()
{
    return ::geteuid() == 0;
}

// A loopback port nobody listens on now (the kernel's pick).
int freePort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return 0;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = 0;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// Ended (or never was): no entry in /proc, or only a zombie's.
bool gone(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!f.open(QIODevice::ReadOnly)) return true;
    // "pid (name) state ...": the name may hold spaces and parentheses.
    const QByteArray s = f.readAll();
    // The last ')' ends the name even when the name holds parentheses; +2 skips ") ". For example,
    // "12 (a) b) S 1" gives state "S".
    const QByteArray state = s.mid(s.lastIndexOf(')') + 2, 1);
    return state == "Z" || state == "X";
}

// Live processes whose working folder is dir.
QList<qint64> processesIn(const QString& dir)
{
    QList<qint64> out;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& n : names) {
        bool number = false;
        const qint64 pid = n.toLongLong(&number);
        if (number && !gone(pid) &&
            QFileInfo(QStringLiteral("/proc/%1/cwd").arg(n)).canonicalFilePath() == dir)
            out << pid;
    }
    return out;
}

QString tail(const QString& file, int lines = 5)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList all = QString::fromUtf8(f.readAll()).trimmed().split(QLatin1Char('\n'));
    return all.mid(std::max<qsizetype>(0, all.size() - lines)).join(QLatin1String(" | "));
}

} // namespace

// Candidates are tried in order: KELU_TEST_PG_BIN, Debian's per-version folders, pg_config
// --bindir, then the folder of initdb on PATH. The first one holding both initdb and postgres
// wins.
QString pgServerBin()
{
    const auto hasServer = [](const QString& dir) {
        return !dir.isEmpty() && QFile::exists(dir + QLatin1String("/initdb")) &&
               QFile::exists(dir + QLatin1String("/postgres"));
    };
    const QString fromEnv = qEnvironmentVariable("KELU_TEST_PG_BIN");
    if (hasServer(fromEnv)) return fromEnv;
    // Debian: one folder per major version, the newest wins.
    QStringList versions =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    // QVersionNumber orders "16" above "9", where plain string order would not.
    std::sort(versions.begin(), versions.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString& v : versions) {
        const QString dir = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(v);
        if (hasServer(dir)) return dir;
    }
    QProcess config;
    config.start(QStringLiteral("pg_config"), {QStringLiteral("--bindir")});
    // If pg_config cannot be run or does not finish within 10 s, this step is skipped.
    if (config.waitForFinished(10000)) {
        const QString dir = QString::fromUtf8(config.readAllStandardOutput()).trimmed();
        if (hasServer(dir)) return dir;
    }
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    const QString onPath = initdb.isEmpty() ? QString() : QFileInfo(initdb).absolutePath();
    return hasServer(onPath) ? onPath : QString();
}

// ---- PgTestDb

PgTestDb::PgTestDb()
{
    // m_base is kept so the destructor can reconnect to the maintenance database.
    m_base = qEnvironmentVariable("KELU_TEST_PG");
    const QString& base = m_base;
    if (base.isEmpty()) {
        m_why = QStringLiteral("KELU_TEST_PG is not set: no PostgreSQL cluster for the tests");
        return;
    }
    // The pid, a per-process counter and 8 random lowercase hex digits keep names apart between
    // objects and between runs, for example kelu_t_4242_1_0a1b2c3d. The name holds only lowercase
    // letters, digits and underscores, so unquoted it names the same database that datname is
    // compared against in the destructor.
    static std::atomic<int> counter{0};
    const QString name = QStringLiteral("kelu_t_%1_%2_%3")
                             .arg(QCoreApplication::applicationPid())
                             .arg(++counter)
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    QString error;
    m_conninfo = withDatabase(base, name, &error);
    if (m_conninfo.isEmpty()) {
        m_why = QStringLiteral("KELU_TEST_PG cannot be read: ") + error;
        return;
    }
    Conn admin = openConn(base);
    if (PQstatus(admin.get()) != CONNECTION_OK) {
        m_why = QStringLiteral("cannot connect with KELU_TEST_PG: ") + connError(admin.get());
        return;
    }
    // template0: nothing a previous run may have put in template1.
    firstValue(admin.get(), QStringLiteral("CREATE DATABASE %1 TEMPLATE template0").arg(name), &error);
    if (!error.isEmpty()) {
        m_why = QStringLiteral("cannot create a test database: ") + error;
        return;
    }
    // m_name is set only once the database exists, so the destructor drops only what this object
    // created.
    m_name = name;
}

PgTestDb::~PgTestDb()
{
    // This object's own session is closed first, so it does not hold the database open.
    if (m_conn) PQfinish(m_conn);
    if (m_name.isEmpty()) return;
    Conn admin = openConn(m_base);
    QString error;
    // The name is ours (letters, digits and underscores): safe to write into the statement.
    firstValue(admin.get(),
               QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                              "WHERE datname = '%1' AND pid <> pg_backend_pid()")
                   .arg(m_name),
               &error);
    // Any error from the terminate query is overwritten here, so only the DROP's outcome is warned
    // about.
    firstValue(admin.get(), QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(m_name), &error);
    if (!error.isEmpty()) qWarning("test database %s not dropped: %s", qPrintable(m_name), qPrintable(error));
}

QString PgTestDb::exec(const QString& sql)
{
    if (!ok()) {
        m_lastError = m_why;
        return {};
    }
    // A connection that has broken is dropped, and a fresh one is opened below. A test that ended
    // backends therefore gets a working connection on its next call.
    if (m_conn && PQstatus(m_conn) != CONNECTION_OK) {
        PQfinish(m_conn);
        m_conn = nullptr;
    }
    if (!m_conn) m_conn = PQconnectdb(m_conninfo.toUtf8().constData());
    if (PQstatus(m_conn) != CONNECTION_OK) {
        m_lastError = connError(m_conn);
        return {};
    }
    // On success firstValue clears m_lastError, so it only ever describes the latest call.
    return firstValue(m_conn, sql, &m_lastError);
}

// ---- PgCluster

PgCluster::PgCluster()
{
    m_bin = pgServerBin();
    if (m_bin.isEmpty()) {
        fail(QStringLiteral("PostgreSQL's server programs (initdb, postgres) were not found"));
        return;
    }
    // The server refuses to run as root, so as root its programs run under the postgres account;
    // otherwise pg stays null.
    const passwd* pg = isRoot() ? ::getpwnam("postgres") : nullptr;
    if (isRoot() && !pg) {
        fail(QStringLiteral("no postgres user to run the server as"));
        return;
    }
    // Under scripts/test.sh, in a folder of the run's own, whose servers the script stops at its end.
    const QString scratch = qEnvironmentVariable("KELU_TEST_PG_SCRATCH", QDir::tempPath());
    // QTemporaryDir replaces the XXXXXX. m_dir is declared before m_server, so the folder is
    // removed only after the QProcess is destroyed.
    m_dir = std::make_unique<QTemporaryDir>(scratch + QLatin1String("/kelu-pg-XXXXXX"));
    if (!m_dir->isValid() || !QDir(m_dir->path()).mkpath(QStringLiteral("data")) ||
        !QDir(m_dir->path()).mkpath(QStringLiteral("sock"))) {
        fail(QStringLiteral("no temporary folder in ") + scratch);
        return;
    }
    if (pg) {
        // The folders were made by root, so the postgres account must own them before initdb can
        // write there.
        for (const QString& d : {m_dir->path(), path(QStringLiteral("data")), path(QStringLiteral("sock"))}) {
            if (::chown(QFile::encodeName(d).constData(), pg->pw_uid, pg->pw_gid) != 0) {
                fail(QStringLiteral("%1 cannot be given to the postgres user").arg(d));
                return;
            }
        }
    }
    // The port is chosen before initdb because postgresql.conf needs it written in.
    m_port = freePort();
    if (m_port == 0) {
        fail(QStringLiteral("no free loopback port"));
        return;
    }
    // Trust on the socket only (its folder is this user's alone); TCP asks a password nobody has.
    if (!run(m_bin + QLatin1String("/initdb"),
             {QStringLiteral("-D"), path(QStringLiteral("data")), QStringLiteral("-U"),
              QStringLiteral("postgres"), QStringLiteral("-E"), QStringLiteral("UTF8"),
              QStringLiteral("--locale=C"), QStringLiteral("--auth-local=trust"),
              QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--no-sync")},
             120000))
        return;
    // The settings are appended, and later lines in postgresql.conf override initdb's earlier
    // defaults. The socket goes into this cluster's own sock folder.
    QFile conf(path(QStringLiteral("data/postgresql.conf")));
    if (!conf.open(QIODevice::Append | QIODevice::Text) ||
        conf.write(
            QStringLiteral("listen_addresses = '127.0.0.1'\nport = %1\nunix_socket_directories = '%2'\n"
                           "max_connections = 100\n")
                .arg(m_port)
                .arg(path(QStringLiteral("sock")))
                .toUtf8()) < 0) {
        fail(QStringLiteral("postgresql.conf cannot be written"));
        return;
    }
    conf.close();
    // m_ok reflects only this first start; later calls to start() and stop() do not change it.
    m_ok = start();
}

PgCluster::~PgCluster()
{
    if (m_server && m_server->state() != QProcess::NotRunning) stop();
}

QString PgCluster::conninfo() const
{
    // A host that is a folder path makes libpq use the Unix socket, where trust applies. The path
    // and port never change, so the string stays the same for the object's life.
    return QStringLiteral("host=%1 port=%2 user=postgres dbname=postgres")
        .arg(path(QStringLiteral("sock")))
        .arg(m_port);
}

bool PgCluster::fail(const QString& why)
{
    m_why = why;
    return false;
}

// Starts one of the server's programs, as the postgres user when we are root.
bool PgCluster::launch(QProcess& p, const QString& program, const QStringList& args)
{
    p.setWorkingDirectory(m_dir->path());
    if (isRoot()) {
        // Root's PATH may lack the sbin folders.
        QString runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"));
        if (runuser.isEmpty())
            runuser = QStandardPaths::findExecutable(QStringLiteral("runuser"),
                                                     {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
        p.start(runuser,
                QStringList{QStringLiteral("-u"), QStringLiteral("postgres"), QStringLiteral("--"), program} +
                    args);
    } else {
        p.start(program, args);
    }
    // On success, short-circuiting skips fail; otherwise the reason is recorded and false is
    // returned.
    return p.waitForStarted(30000) ||
           fail(
               QStringLiteral("%1 could not be run: %2").arg(QFileInfo(program).fileName(), p.errorString()));
}

bool PgCluster::run(const QString& program, const QStringList& args, int waitMs)
{
    QProcess p;
    // stderr is merged into stdout so the failure message shows initdb's complaints; at most its
    // first 8 lines are kept.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!launch(p, program, args)) return false;
    const QString name = QFileInfo(program).fileName();
    if (!p.waitForFinished(waitMs))
        return fail(QStringLiteral("%1 did not end within %2 s").arg(name).arg(waitMs / 1000));
    if (p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0) return true;
    const QStringList out = QString::fromUtf8(p.readAll()).trimmed().split(QLatin1Char('\n'));
    return fail(QStringLiteral("%1 failed: %2").arg(name, out.mid(0, 8).join(QLatin1String(" | "))));
}

bool PgCluster::start()
{
    // m_dir is null only when the constructor failed early; m_why keeps that earlier reason.
    if (!m_dir) return fail(m_why);
    // If the server is already running, nothing is done, so a second server never starts on the
    // same folder.
    if (m_server && m_server->state() != QProcess::NotRunning) return true;
    // The server runs in the foreground as this object's child (through runuser as root), so its
    // end is always seen and reaped here.
    m_server = std::make_unique<QProcess>();
    const QString log = path(QStringLiteral("server.log"));
    // The log is appended across restarts, so tail() shows the latest run's last lines.
    m_server->setStandardOutputFile(log, QIODevice::Append);
    m_server->setStandardErrorFile(log, QIODevice::Append);
    if (!launch(*m_server, m_bin + QLatin1String("/postgres"),
                {QStringLiteral("-D"), path(QStringLiteral("data"))}))
        return false;
    const QByteArray info = conninfo().toUtf8();
    const QDeadlineTimer deadline(30000);
    // Polls every 100 ms until the server accepts connections. waitForFinished(0) lets QProcess
    // notice an exit without an event loop.
    while (PQping(info.constData()) != PQPING_OK) {
        if (m_server->state() == QProcess::NotRunning || m_server->waitForFinished(0))
            return fail(QStringLiteral("the server stopped: ") + tail(log));
        if (deadline.hasExpired()) {
            // The server is stopped before failing, so no half-started server outlives the call.
            stop();
            return fail(QStringLiteral("the server did not answer within 30 s: ") + tail(log));
        }
        QThread::msleep(100);
    }
    return true;
}

bool PgCluster::stop()
{
    if (!m_server || m_server->state() == QProcess::NotRunning) return true;
    // The postmaster pid comes from its pid file. If the file cannot be read, no signal is sent,
    // and stop only waits up to 30 s for the process to end.
    const qint64 pid = postmasterPid();
    // SIGQUIT is PostgreSQL's immediate shutdown: no checkpoint, recovery at the next start.
    if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGQUIT);
    if (!m_server->waitForFinished(30000)) {
        // If SIGQUIT did not end the server within 30 s, SIGKILL follows, and the call still
        // reports failure.
        if (pid > 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
        m_server->waitForFinished(5000);
        return fail(QStringLiteral("the server did not stop within 30 s"));
    }
    return true;
}

bool PgCluster::kill()
{
    // Signals go only to a server that is still running.
    const qint64 pid = m_server && m_server->state() != QProcess::NotRunning ? postmasterPid() : 0;
    if (pid <= 0) return fail(QStringLiteral("the server is not running"));
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Its other processes (each in a session of its own) are known by their working folder, the
    // data folder; with the postmaster gone no new one is born.
    const QString data = QFileInfo(path(QStringLiteral("data"))).canonicalFilePath();
    const QDeadlineTimer deadline(30000);
    // Each pass sends SIGKILL to every process still working in the data folder, until none is
    // left or 30 s have passed.
    for (QList<qint64> left = processesIn(data); !left.isEmpty(); left = processesIn(data)) {
        if (deadline.hasExpired())
            return fail(QStringLiteral("server process %1 did not end within 30 s").arg(left.first()));
        for (qint64 p : left)
            ::kill(static_cast<pid_t>(p), SIGKILL);
        QThread::msleep(20);
    }
    // The QProcess itself, postgres or runuser, must also end, so that it is reaped.
    if (!m_server->waitForFinished(30000)) return fail(QStringLiteral("the server did not end within 30 s"));
    return true;
}

qint64 PgCluster::postmasterPid() const
{
    QFile f(path(QStringLiteral("data/postmaster.pid")));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    // The first line of postmaster.pid is the pid; a missing or unreadable file gives 0.
    return f.readLine().trimmed().toLongLong();
}

} // namespace kelu::test
