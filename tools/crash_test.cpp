// Power-cut test of the store and the charge path. A child process runs the real store, automatic
// backups and order screen state (no widgets), charges sales in a loop and prints each sale's id
// once the store reports it written; the parent kills it with SIGKILL at random moments (during
// start-up, between sales, while a backup is being written), then checks what is on disk:
//   - SQLite's integrity_check passes and the store opens as it is (nothing moved aside),
//   - every confirmed sale is stored, none twice,
//   - the stock left agrees with the stored sales and open table accounts,
//   - every file with a backup's name is a whole backup, and its lists agree with each other too.
//
//   kelu_crash_test [--kills N] [--window MS] [--history N] [--seed S] [--dir D] [--quiet]

#include "host/backup_service.h"
#include "model/clock.h"
#include "store/auto_backup.h"
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "till.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <deque>
#include <optional>
#include <poll.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using namespace kelu;

namespace {

void say(const QByteArray& line)
{
    const QByteArray out = line + '\n';
    qsizetype done = 0;
    while (done < out.size()) {
        const auto n = ::write(STDOUT_FILENO, out.constData() + done, static_cast<size_t>(out.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

// ---------------------------------------------------------------------------------------------
// The child: a cashier who never stops.

int runChild(const QString& dir, quint64 seed, int history)
{
    QRandomGenerator rng(seed);
    auto service = std::make_shared<BackupService>(dir + QStringLiteral("/copias"));
    Persistence per(dir + QStringLiteral("/kelu.db"), service);
    if (per.store().openState() != StoreDb::OpenState::Ok) {
        say("E store " + per.store().openError().toUtf8());
        return 3;
    }
    AppData data(per.store());
    if (!data.unreadable().isEmpty()) {
        say("E unreadable " + data.unreadable().join(QLatin1Char(',')).toUtf8());
        return 3;
    }
    till::seedMenu(data);
    till::addHistory(data, history, rng);

    // Every write the child makes answers with exactly one of written, refused or held, in order;
    // a sale is told confirmed by the answer the order screen waits for.
    std::deque<std::int64_t> waiting; // sale ids, 0 for writes that are not sales
    int refused = 0;
    auto answered = [&](bool ok) {
        if (waiting.empty())
            return;
        waiting.pop_front();
        if (!ok)
            ++refused;
    };
    per.store().flush();
    QCoreApplication::processEvents(); // start-up writes answer before the count starts
    QObject::connect(&per.store(), &Store::written, &per, [&](const QStringList&) { answered(true); });
    QObject::connect(&per.store(), &Store::refused, &per, [&](const QStringList&) { answered(false); });
    QObject::connect(&per.store(), &Store::held, &per, [&](const QStringList&) { answered(false); });
    say("R");

    int ops = 0;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &per, [&] {
        if (waiting.size() >= 2) // at most two charges on their way to the disk
            return;
        ++ops;
        if (ops % 25 == 0) {
            say("B");
            per.backups().doBackup();
        }
        if (ops % 7 == 0) {
            if (till::orderToTable(data, rng))
                waiting.push_back(0);
            return;
        }
        // The answer comes through the event loop, after the id is known.
        auto sale = std::make_shared<std::int64_t>(0);
        const auto id = till::charge(data, rng, [sale](bool ok) {
            if (ok) // the order screen shows "¡Comanda cobrada!" now
                say("V " + QByteArray::number(static_cast<qlonglong>(*sale)));
        });
        if (id) {
            *sale = *id;
            waiting.push_back(*id);
        }
    });
    tick.start();
    return QCoreApplication::exec();
}

// ---------------------------------------------------------------------------------------------
// The parent: kills and checks.

struct Totals
{
    int kills = 0;
    int duringStart = 0;
    int duringBackup = 0; // an unfinished backup was left behind by the kill
    std::set<std::int64_t> confirmed;
    std::size_t stored = 0;
    int backupsChecked = 0;
};

// Lines the child printed, until deadline (ms on timer) or until stop says so.
struct ChildOut
{
    int fd = -1;
    QByteArray buf;
    bool eof = false;

    // Reads what is there, waiting up to ms; returns the complete lines.
    QList<QByteArray> read(int ms)
    {
        QList<QByteArray> lines;
        if (eof)
            return lines;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) {
            char chunk[4096];
            const auto n = ::read(fd, chunk, sizeof chunk);
            if (n > 0)
                buf.append(chunk, n);
            else if (n == 0 || errno != EINTR)
                eof = true;
        }
        qsizetype nl;
        while ((nl = buf.indexOf('\n')) >= 0) {
            lines.append(buf.left(nl));
            buf.remove(0, nl + 1);
        }
        return lines;
    }
};

template <class T> Lista<T> readList(const StoreDb& db, QLatin1StringView key, QString* problem)
{
    const auto* e = db.entry(key);
    if (!e)
        return {};
    bool good = true, objects = true;
    Lista<T> out;
    if (e->list) {
        out = readItems<T>(db, key, &good, &objects);
    } else {
        const JsonDoc doc(e->text);
        good = doc.root().is_array();
        for (JsonNode el = doc.root().firstChild(); good && el.valid(); el = el.next())
            if (el.is_object())
                out.push_back(share(T::fromJson(el)));
    }
    if (!good || !objects)
        *problem = QStringLiteral("%1 no se puede leer").arg(key);
    return out;
}

template <class T> Lista<T> listFromText(const Json& data, const char* key, QString* problem)
{
    Lista<T> out;
    if (!data.contains(key))
        return out;
    const auto& text = data[key].get_ref<const std::string&>();
    const JsonDoc doc(text);
    if (!doc.root().is_array()) {
        *problem = QStringLiteral("%1 de la copia no es una lista").arg(QLatin1String(key));
        return out;
    }
    for (JsonNode el = doc.root().firstChild(); el.valid(); el = el.next())
        if (el.is_object())
            out.push_back(share(T::fromJson(el)));
    return out;
}

// What is wrong with one backup file, or empty.
QString checkBackup(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("no se puede leer");
    const QByteArray bytes = f.readAll();
    const Json j = parseJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!j.is_object() || j.value("app", Json()) != "comida" || j.value("ver", Json()) != 1 ||
        !j.contains("ts") || !j["ts"].is_number() || !j.contains("data") || !j["data"].is_object())
        return QStringLiteral("no es una copia entera (%1 bytes)").arg(bytes.size());
    const Json& data = j["data"];
    for (auto it = data.begin(); it != data.end(); ++it)
        if (!it.value().is_string())
            return QStringLiteral("%1 no es texto").arg(QString::fromStdString(it.key()));
    QString problem;
    const auto ings = listFromText<Ingrediente>(data, "kelu_ings", &problem);
    const auto platos = listFromText<Plato>(data, "kelu_platos", &problem);
    const auto ventas = listFromText<Venta>(data, "kelu_ventas", &problem);
    const auto mesas = listFromText<Mesa>(data, "kelu_mesas", &problem);
    if (!problem.isEmpty())
        return problem;
    if (!platos.empty())
        return till::stockMismatch(ings, platos, ventas, mesas);
    return {};
}

// Everything the kill may have broken; empty when all holds. The store is checked on a copy of
// its file and log, as a power cut would leave them (no shared-memory index), so that opening it
// here changes nothing the next run recovers from.
QString checkDisk(const QString& dir, Totals& t)
{
    const QString live = dir + QStringLiteral("/kelu.db");
    if (!QFile::exists(live))
        return {};
    const QString scratch = dir + QStringLiteral("/revision");
    QDir(scratch).removeRecursively();
    QDir().mkpath(scratch);
    const QString path = scratch + QStringLiteral("/kelu.db");
    for (const char* suffix : {"", "-wal"})
        if (QFile::exists(live + QLatin1String(suffix)) &&
            !QFile::copy(live + QLatin1String(suffix), path + QLatin1String(suffix)))
            return QStringLiteral("no se pudo copiar el almacén para revisarlo");
    if (!QDir(dir).entryList({QStringLiteral("kelu-danado-*")}, QDir::Files).isEmpty())
        return QStringLiteral("el almacén se apartó como dañado");
    {
        const QString conn = QStringLiteral("integrity");
        QString answer;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            db.setDatabaseName(path);
            if (!db.open())
                return QStringLiteral("no se puede abrir: ") + db.lastError().text();
            QSqlQuery q(db);
            if (!q.exec(QStringLiteral("PRAGMA integrity_check")) || !q.next())
                return QStringLiteral("integrity_check no responde: ") + q.lastError().text();
            answer = q.value(0).toString();
            db.close();
        }
        QSqlDatabase::removeDatabase(conn);
        if (answer != QLatin1String("ok"))
            return QStringLiteral("integrity_check: ") + answer;
    }
    StoreDb db(path, Store::kDefaultCapacity);
    if (db.open() != StoreDb::OpenState::Ok)
        return QStringLiteral("el almacén no abre tal cual: ") + db.openError();
    QString problem;
    const auto ings = readList<Ingrediente>(db, keys::ings, &problem);
    const auto platos = readList<Plato>(db, keys::platos, &problem);
    const auto ventas = readList<Venta>(db, keys::ventas, &problem);
    const auto mesas = readList<Mesa>(db, keys::mesas, &problem);
    if (!problem.isEmpty())
        return problem;
    std::set<std::int64_t> ids;
    for (const auto& v : ventas)
        if (!ids.insert(v->id).second)
            return QStringLiteral("la venta %1 está dos veces").arg(v->id);
    for (const auto id : t.confirmed)
        if (!ids.count(id))
            return QStringLiteral("la venta confirmada %1 no está guardada").arg(id);
    t.stored = ids.size();
    if (!platos.empty()) {
        const QString stock = till::stockMismatch(ings, platos, ventas, mesas);
        if (!stock.isEmpty())
            return QStringLiteral("existencias y ventas no cuadran: ") + stock;
    }
    const QDir copias(dir + QStringLiteral("/copias"));
    for (const auto& name : copias.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!name.startsWith(QLatin1String("kelu-")))
            continue; // unfinished writes carry a name no backup can have
        const QString bad = checkBackup(copias.filePath(name));
        if (!bad.isEmpty())
            return name + QStringLiteral(": ") + bad;
        ++t.backupsChecked;
    }
    return {};
}

bool leftUnfinishedBackup(const QString& dir)
{
    const QDir copias(dir + QStringLiteral("/copias"));
    return !copias.entryList({QString::fromLatin1(kTempPrefix) + QLatin1Char('*')}, QDir::Files | QDir::Hidden)
                .isEmpty();
}

int runParent(const QStringList& args)
{
    int kills = 30, window = 300, history = 3000;
    quint64 seed = static_cast<quint64>(QDateTime::currentMSecsSinceEpoch());
    QString dirArg;
    bool quiet = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&] { return i + 1 < args.size() ? args[++i] : QString(); };
        if (a == QLatin1String("--kills"))
            kills = next().toInt();
        else if (a == QLatin1String("--window"))
            window = next().toInt();
        else if (a == QLatin1String("--history"))
            history = next().toInt();
        else if (a == QLatin1String("--seed"))
            seed = next().toULongLong();
        else if (a == QLatin1String("--dir"))
            dirArg = next();
        else if (a == QLatin1String("--quiet"))
            quiet = true;
        else {
            std::fprintf(stderr, "uso: kelu_crash_test [--kills N] [--window MS] [--history N] [--seed S] "
                                 "[--dir D] [--quiet]\n");
            return 2;
        }
    }
    QTemporaryDir tmp;
    const QString dir = dirArg.isEmpty() ? tmp.path() : dirArg;
    QDir().mkpath(dir);
    std::printf("kelu_crash_test: %d cortes, semilla %llu, carpeta %s\n", kills, static_cast<unsigned long long>(seed),
                qPrintable(dir));
    std::fflush(stdout);

    QRandomGenerator rng(seed);
    Totals t;
    qint64 startupMs = 300; // the last child's time to its first sale
    QElapsedTimer clock;
    clock.start();
    const QByteArray self = QFile::encodeName(QCoreApplication::applicationFilePath());
    for (int k = 1; k <= kills; ++k) {
        int fds[2];
        if (::pipe(fds) != 0)
            return 2;
        const quint64 childSeed = rng.generate64();
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            ::close(fds[0]);
            ::close(fds[1]);
            const QByteArray d = QFile::encodeName(dir), s = QByteArray::number(childSeed),
                             h = QByteArray::number(history);
            ::execl(self.constData(), self.constData(), "--child", d.constData(), s.constData(), h.constData(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(fds[1]);
        ChildOut out{fds[0], {}, false};
        // Where this kill falls: during start-up, at a random moment of the selling, or while a
        // backup's file is being written (seen from here as its unfinished temporary file).
        const quint32 mode = rng.bounded(100);
        const bool atStart = mode < 15;
        const bool atBackup = mode >= 70;
        QElapsedTimer since;
        since.start();
        bool ready = false;
        std::optional<qint64> killAt, backupAsked;
        if (atStart)
            killAt = static_cast<qint64>(rng.bounded(static_cast<quint32>(startupMs + 1)));
        QByteArray failure;
        while (true) {
            const qint64 now = since.elapsed();
            if (killAt && now >= *killAt)
                break;
            if (!ready && now > 20000) { // a child that never gets going is a failure of its own
                failure = "el proceso no arrancó en 20 s";
                break;
            }
            if (!killAt && now > 25000) // no backup asked for in time: cut now
                killAt = now;
            if (backupAsked && !killAt) {
                if (leftUnfinishedBackup(dir))
                    killAt = now + static_cast<qint64>(rng.bounded(3));
                else if (now - *backupAsked > 300) // written already, or not at all: cut now
                    killAt = now;
            }
            const int wait = killAt ? static_cast<int>(*killAt - now) : backupAsked ? 0 : 50;
            for (const QByteArray& line : out.read(std::max(0, wait))) {
                if (line.startsWith("V "))
                    t.confirmed.insert(line.mid(2).toLongLong());
                else if (line == "R" && !ready) {
                    ready = true;
                    startupMs = since.elapsed();
                    if (!killAt && !atBackup)
                        killAt = startupMs + static_cast<qint64>(rng.bounded(static_cast<quint32>(window + 1)));
                } else if (line == "B" && atBackup && !backupAsked && !killAt) {
                    backupAsked = since.elapsed();
                } else if (line.startsWith("E ")) {
                    failure = line;
                }
            }
            if (out.eof && !failure.size())
                failure = "el proceso terminó solo";
            if (failure.size())
                break;
            if (backupAsked && !killAt)
                ::usleep(200);
        }
        ::kill(pid, SIGKILL);
        // What it printed before it died was confirmed before it died.
        while (!out.eof)
            for (const QByteArray& line : out.read(1000))
                if (line.startsWith("V "))
                    t.confirmed.insert(line.mid(2).toLongLong());
        ::close(fds[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ++t.kills;
        if (!ready)
            ++t.duringStart;
        if (leftUnfinishedBackup(dir)) {
            ++t.duringBackup;
            // The next start deletes it; gone now, it cannot stand for the next kill's.
            const QDir copias(dir + QStringLiteral("/copias"));
            for (const auto& n : copias.entryList({QString::fromLatin1(kTempPrefix) + QLatin1Char('*')},
                                                  QDir::Files | QDir::Hidden))
                QFile::remove(copias.filePath(n));
        }
        if (failure.isEmpty() && !(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
            failure = "el proceso terminó con código " + QByteArray::number(WEXITSTATUS(status));
        const QString bad = failure.isEmpty() ? checkDisk(dir, t) : QString::fromUtf8(failure);
        if (!quiet && (k % 50 == 0 || k == kills))
            std::printf("  %d cortes, %zu ventas confirmadas, %zu guardadas, %.1f s\n", k, t.confirmed.size(),
                        t.stored, clock.elapsed() / 1000.0);
        std::fflush(stdout);
        if (!bad.isEmpty()) {
            tmp.setAutoRemove(false);
            std::printf("FALLO en el corte %d (semilla %llu): %s\nLos datos quedan en %s\n", k,
                        static_cast<unsigned long long>(seed), qPrintable(bad), qPrintable(dir));
            return 1;
        }
    }
    std::printf("RESULTADO: %d cortes con SIGKILL (%d durante el arranque, %d a mitad de una copia de seguridad); "
                "%zu ventas confirmadas, 0 perdidas; %zu ventas guardadas; integrity_check ok tras cada corte; "
                "%d archivos de copia revisados, todos enteros; %.1f s\n",
                t.kills, t.duringStart, t.duringBackup, t.confirmed.size(), t.stored, t.backupsChecked,
                clock.elapsed() / 1000.0);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args[1] == QLatin1String("--child"))
        return runChild(args[2], args[3].toULongLong(), args[4].toInt());
    return runParent(args);
}
