// A full disk and a failing disk under the store and the backup folder: every refused charge is
// reported (the alert once), nothing confirmed is lost, the store stays whole, no half file carries
// a backup's name, and the program goes on and stores everything once space returns.

#include "fault_vfs.h"
#include "host/backup_service.h"
#include "store/auto_backup.h"
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "store/store_notices.h"
#include "till.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <set>
#include <unistd.h>

using namespace kelu;
namespace fv = kelu::test::faultvfs;

namespace {

// The program's store, backups and charge path over one folder, with every charge's answer
// recorded in order.
struct Till
{
    // Without backups, a refused write takes no backup (which costs a large fsync each time).
    explicit Till(const QString& dir, int history = 0, bool backups = true) : dir(dir)
    {
        if (backups)
            service = std::make_shared<BackupService>(dir + QStringLiteral("/copias"));
        per = std::make_unique<Persistence>(dir + QStringLiteral("/kelu.db"), service);
        data = std::make_unique<AppData>(per->store());
        till::seedMenu(*data);
        till::addHistory(*data, history, rng);
        settle();
        QObject::connect(&per->store(), &Store::written, per.get(), [this] { answered(true); });
        QObject::connect(&per->store(), &Store::refused, per.get(), [this] { answered(false); });
        QObject::connect(per.get(), &Persistence::storageFull, per.get(), [this](bool show, bool backup) {
            alerts.append(show);
            backedUp.append(backup);
        });
    }

    void settle()
    {
        per->store().flush();
        QCoreApplication::processEvents();
    }

    void answered(bool ok)
    {
        if (waiting.empty())
            return;
        const auto id = waiting.front();
        waiting.pop_front();
        if (ok)
            confirmed.insert(id);
        else
            ++refusals;
    }

    // One charge, answered.
    std::int64_t sell()
    {
        const auto id = till::charge(*data, rng);
        if (!id)
            return 0;
        waiting.push_back(*id);
        for (int i = 0; i < 1000 && !waiting.empty(); ++i) {
            per->store().flush();
            QCoreApplication::processEvents();
        }
        return *id;
    }

    std::vector<std::int64_t> memoryIds() const
    {
        std::vector<std::int64_t> out;
        for (const auto& v : data->ventas.value())
            out.push_back(v->id);
        return out;
    }

    void close()
    {
        data.reset();
        per.reset();
    }

    QString dir;
    QRandomGenerator rng{20261215};
    std::shared_ptr<BackupService> service;
    std::unique_ptr<Persistence> per;
    std::unique_ptr<AppData> data;
    std::deque<std::int64_t> waiting;
    std::set<std::int64_t> confirmed;
    int refusals = 0;
    QList<bool> alerts; // storageFull's "show the alert", in order
    QList<bool> backedUp; // and whether the backup taken for the refusal was written
};

QString integrity(const QString& path)
{
    const QString conn = QStringLiteral("integrity");
    QString answer;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
        db.setDatabaseName(path);
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next())
                answer = q.value(0).toString();
        }
    }
    QSqlDatabase::removeDatabase(conn);
    return answer;
}

template <class T> Lista<T> storedList(const StoreDb& db, QLatin1StringView key)
{
    const auto* e = db.entry(key);
    bool good = true, objects = true;
    return e && e->list ? readItems<T>(db, key, &good, &objects) : Lista<T>{};
}

struct Stored
{
    std::vector<std::int64_t> ids;
    QString stock; // what does not agree, empty when all does
};

Stored reopen(const QString& dir)
{
    StoreDb db(dir + QStringLiteral("/kelu.db"), Store::kDefaultCapacity);
    Stored out;
    if (db.open() != StoreDb::OpenState::Ok) {
        out.stock = QStringLiteral("no abre: ") + db.openError();
        return out;
    }
    const auto ventas = storedList<Venta>(db, keys::ventas);
    for (const auto& v : ventas)
        out.ids.push_back(v->id);
    out.stock = till::stockMismatch(storedList<Ingrediente>(db, keys::ings), storedList<Plato>(db, keys::platos),
                                    ventas, storedList<Mesa>(db, keys::mesas));
    return out;
}

// The sale ids a backup file's data holds; nothing when the file is not a whole backup.
std::optional<std::vector<std::int64_t>> backupIds(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = f.readAll();
    const Json j = parseJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    if (!j.is_object() || !j.contains("data") || !j["data"].is_object() || j.value("app", Json()) != "comida")
        return std::nullopt;
    std::vector<std::int64_t> ids;
    const auto it = j["data"].find("kelu_ventas");
    if (it == j["data"].end())
        return ids;
    const Json list = parseJson(it->get<std::string>());
    if (!list.is_array())
        return std::nullopt;
    for (const auto& v : list)
        ids.push_back(v.value("id", std::int64_t(0)));
    return ids;
}

// Every file of the backup folder: its name, and whether it is a whole backup.
QMap<QString, bool> backupFolder(const QString& dir)
{
    QMap<QString, bool> out;
    const QDir d(dir + QStringLiteral("/copias"));
    for (const auto& n : d.entryList(QDir::Files | QDir::Hidden | QDir::System))
        out.insert(n, backupIds(d.filePath(n)).has_value());
    return out;
}

// Fails the write that would go past `room` bytes, having written what fits, like a full disk.
class CutShort : public QIODevice
{
public:
    CutShort(QIODevice& out, qint64 room) : m_out(out), m_room(room) { open(QIODevice::WriteOnly); }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override
    {
        const qint64 n = std::min(len, m_room);
        if (n > 0 && m_out.write(data, n) != n)
            return -1;
        m_room -= n;
        return n < len ? -1 : len;
    }

private:
    QIODevice& m_out;
    qint64 m_room;
};

} // namespace

class TstFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { fv::install(); }
    void cleanup() { fv::disarm(); }

    void refusedChargesAreReportedAndRecover_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint64>("budget");
        QTest::addRow("disk full at once") << int(fv::Kind::Full) << qint64(0);
        QTest::addRow("disk full part-way through a page") << int(fv::Kind::Full) << qint64(4100);
        QTest::addRow("disk full after a few charges") << int(fv::Kind::Full) << qint64(40000);
        QTest::addRow("write error at once") << int(fv::Kind::IoErr) << qint64(0);
        QTest::addRow("write error after a few charges") << int(fv::Kind::IoErr) << qint64(40000);
        QTest::addRow("sync error at once") << int(fv::Kind::SyncErr) << qint64(0);
        QTest::addRow("sync error after a few charges") << int(fv::Kind::SyncErr) << qint64(40000);
    }
    void refusedChargesAreReportedAndRecover()
    {
        QFETCH(int, kind);
        QFETCH(qint64, budget);
        QTemporaryDir tmp;
        Till t(tmp.path());
        for (int i = 0; i < 3; ++i)
            t.sell();
        QCOMPARE(t.confirmed.size(), 3u);

        fv::armBytes(tmp.path(), fv::Kind(kind), budget);
        for (int i = 0; i < 10; ++i)
            t.sell();
        QVERIFY(fv::faults() > 0);
        QVERIFY(t.refusals > 0);
        QCOMPARE(t.confirmed.size() + std::size_t(t.refusals), 13u);
        // Every refusal raises the notice (once its backup has answered); only the first one shows
        // the alert.
        QTRY_COMPARE(t.alerts.size(), t.refusals);
        QCOMPARE(t.alerts.count(true), 1);
        QVERIFY(t.alerts.first());
        // The backup taken at the refusal holds the refused sales (the backup folder has room).
        t.per->backups().waitWritten();
        QCoreApplication::processEvents();
        const QStringList names = autoBackupNames(t.service->backup_list().value());
        QVERIFY(!names.isEmpty());
        const auto inBackup = backupIds(tmp.filePath(QStringLiteral("copias/") + names.last()));
        QVERIFY(inBackup);
        QCOMPARE(*inBackup, t.memoryIds());

        // Space returns: the next charge is stored, and with it every sale the disk refused.
        fv::disarm();
        const auto id = t.sell();
        QVERIFY(t.confirmed.count(id));
        const auto memory = t.memoryIds();
        const auto confirmed = t.confirmed;
        t.close();
        QCOMPARE(integrity(tmp.filePath(QStringLiteral("kelu.db"))), QStringLiteral("ok"));
        const Stored s = reopen(tmp.path());
        QCOMPARE(s.stock, QString());
        QCOMPARE(s.ids, memory);
        for (const auto c : confirmed)
            QVERIFY(std::count(s.ids.begin(), s.ids.end(), c) == 1);
    }

    // SQLite's own way: fail the first write (or sync) of a charge, then the second, and so on
    // until the charge goes through untouched. Each time the store stays whole, the refused sale
    // is reported, and the next charge stores everything.
    void everyFailurePointOfAWrite_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("history");
        for (const auto& [name, kind] : {std::pair{"full", fv::Kind::Full}, std::pair{"write error", fv::Kind::IoErr},
                                         std::pair{"sync error", fv::Kind::SyncErr}}) {
            QTest::addRow("%s, one charge", name) << int(kind) << 0;
            // A rewrite of the whole sales list (as after a write that failed half-way) is large
            // enough to be folded back into the file at once (a checkpoint), which the sweep then
            // cuts too.
            QTest::addRow("%s, rewrite of 5000 sales", name) << int(kind) << 5000;
        }
    }
    void everyFailurePointOfAWrite()
    {
        QFETCH(int, kind);
        QFETCH(int, history);
        QTemporaryDir tmp;
        Till t(tmp.path(), history, false);
        t.sell();
        int points = 0, afterCommit = 0;
        for (int n = 1;; n += history ? 1 + n / 3 : 1) {
            if (history) { // a refused sale before, and the lists to be written whole
                fv::armCalls(tmp.path(), fv::Kind::IoErr, 1);
                const int before = t.refusals;
                t.sell();
                QCOMPARE(t.refusals, before + 1);
                t.data->ings.resync();
                t.data->ventas.resync();
            }
            fv::armCalls(tmp.path(), fv::Kind(kind), n);
            const int refusedBefore = t.refusals;
            const std::size_t confirmedBefore = t.confirmed.size();
            t.sell();
            const bool hit = fv::faults() > 0;
            fv::disarm();
            const bool refused = t.refusals == refusedBefore + 1;
            const bool confirmed = t.confirmed.size() == confirmedBefore + 1;
            QVERIFY(refused != confirmed);
            if (hit) {
                ++points;
                // A cut after the commit (folding the log back into the file) refuses nothing: the
                // sale is already safe in the log.
                if (confirmed)
                    ++afterCommit;
            } else {
                QVERIFY(confirmed);
            }
            const auto id = t.sell();
            QVERIFY2(t.confirmed.count(id), qPrintable(QStringLiteral("write point %1").arg(n)));
            QCOMPARE(integrity(tmp.filePath(QStringLiteral("kelu.db"))), QStringLiteral("ok"));
            if (!hit)
                break;
            QVERIFY(n < 100000);
        }
        QVERIFY(points > 0);
        QVERIFY(history == 0 || afterCommit > 0); // the sweep reached the fold as well
        const auto memory = t.memoryIds();
        t.close();
        const Stored s = reopen(tmp.path());
        QCOMPARE(s.stock, QString());
        QCOMPARE(s.ids, memory);
    }

    // A sale the full disk refused waits as what it is, one row and the stock it used: freeing a
    // few pages, far less than the sales list takes, lets it through, and the sales after it.
    void refusedSaleNeedsOnlyItsOwnRoom_data()
    {
        QTest::addColumn<int>("refused");
        QTest::addColumn<bool>("retry"); // "Reintentar guardar" before the next charge
        QTest::addRow("one sale, retried") << 1 << true;
        QTest::addRow("one sale, stored with the next charge") << 1 << false;
        QTest::addRow("a second sale refused while the first waits, retried") << 2 << true;
        QTest::addRow("a second sale refused while the first waits, stored with the next") << 2 << false;
    }
    void refusedSaleNeedsOnlyItsOwnRoom()
    {
        QFETCH(int, refused);
        QFETCH(bool, retry);
        constexpr std::int64_t kFewPages = 24 * 4096;
        QTemporaryDir tmp;
        Till t(tmp.path(), 5000, false);
        fv::armBytes(tmp.path(), fv::Kind::Full, 0);
        std::vector<std::int64_t> waitingIds;
        for (int i = 0; i < refused; ++i)
            waitingIds.push_back(t.sell());
        QCOMPARE(t.refusals, refused);
        QCOMPARE(t.confirmed.size(), 0u);

        fv::armBytes(tmp.path(), fv::Kind::Full, kFewPages);
        if (retry) {
            std::optional<bool> stored;
            t.data->reintentar({keys::ings, keys::ventas}, [&stored](bool ok) { stored = ok; });
            QTRY_VERIFY(stored.has_value());
            QVERIFY2(*stored, qPrintable(QStringLiteral("%1 bytes written").arg(fv::bytesWritten())));
        }
        const auto next = t.sell();
        QVERIFY2(t.confirmed.count(next),
                 qPrintable(QStringLiteral("%1 bytes written").arg(fv::bytesWritten())));
        QCOMPARE(fv::faults(), 0);
        QCOMPARE(t.refusals, refused);
        // Room for one more charge after them.
        fv::armBytes(tmp.path(), fv::Kind::Full, kFewPages);
        QVERIFY(t.confirmed.count(t.sell()));

        const auto memory = t.memoryIds();
        QCOMPARE(memory.size(), std::size_t(5000 + refused + 2));
        t.close();
        fv::disarm();
        QCOMPARE(integrity(tmp.filePath(QStringLiteral("kelu.db"))), QStringLiteral("ok"));
        const Stored s = reopen(tmp.path());
        QCOMPARE(s.stock, QString());
        QCOMPARE(s.ids, memory);
        for (const auto id : waitingIds)
            QVERIFY(std::count(s.ids.begin(), s.ids.end(), id) == 1);
    }

    // The alert says the refused changes are in a backup only when that backup was written; the
    // backup is written only with room to spare beside the store.
    void alertTellsWhereTheRefusedSaleIs_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<bool>("backedUp");
        QTest::addRow("room for the backup") << "room" << true;
        QTest::addRow("too little room to spare") << "tight" << false;
        QTest::addRow("backup folder cannot be made") << "blocked" << false;
    }
    void alertTellsWhereTheRefusedSaleIs()
    {
        QFETCH(QString, folder);
        QFETCH(bool, backedUp);
        QTemporaryDir tmp;
        const QString copias = tmp.filePath(QStringLiteral("copias"));
        if (folder == QLatin1String("blocked")) {
            QFile file(copias); // a file where the folder should be
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        Till t(tmp.path(), 200);
        if (folder == QLatin1String("tight")) // free, but less than a copy and the spare
            t.per->backups().setFreeSpace([](const QString&) { return std::int64_t(BACKUP_SPARE); });
        fv::armBytes(tmp.path(), fv::Kind::Full, 0);
        const auto first = t.sell();
        const auto second = t.sell();
        QCOMPARE(t.refusals, 2);
        QTRY_COMPARE(t.alerts.size(), 2);
        QCOMPARE(t.alerts, (QList<bool>{true, false}));
        QCOMPARE(t.backedUp, (QList<bool>{backedUp, backedUp}));
        const QString text = storageFullText(t.backedUp.first());
        if (backedUp) {
            QCOMPARE(text, STORAGE_FULL_TEXT);
        } else {
            QVERIFY(!text.contains(QStringLiteral("copia de seguridad en tu equipo")));
            QVERIFY(text.contains(QStringLiteral("memoria")));
            QVERIFY(text.contains(QStringLiteral("libera espacio")));
        }
        // A copy holds the refused sales exactly when the alert says so.
        t.per->backups().waitWritten();
        const QStringList names = autoBackupNames(QDir(copias).entryList(QDir::Files));
        QCOMPARE(!names.isEmpty(), backedUp);
        if (backedUp) {
            const auto ids = backupIds(copias + QLatin1Char('/') + names.last());
            QVERIFY(ids);
            QCOMPARE(*ids, t.memoryIds());
        }

        fv::disarm();
        QVERIFY(t.confirmed.count(t.sell()));
        const auto memory = t.memoryIds();
        t.close();
        const Stored s = reopen(tmp.path());
        QCOMPARE(s.ids, memory);
        for (const auto id : {first, second})
            QVERIFY(std::count(s.ids.begin(), s.ids.end(), id) == 1);
    }

    // A backup cut short by a full disk leaves nothing under a backup's name (not even a hidden
    // half file), and the older backups stay whole.
    void backupCutShortLeavesNoBackup_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("written");
        QTest::addRow("no room") << qint64(0) << false;
        QTest::addRow("one byte") << qint64(1) << false;
        QTest::addRow("part of the first piece") << qint64(5000) << false;
        QTest::addRow("part of the second piece") << qint64((1 << 20) + 777) << false;
        QTest::addRow("all but the last byte") << qint64(-1) << false;
        QTest::addRow("room for all") << qint64(1) << true;
    }
    void backupCutShortLeavesNoBackup()
    {
        QFETCH(qint64, room);
        QFETCH(bool, written);
        QTemporaryDir tmp;
        StoreDb db(tmp.filePath(QStringLiteral("kelu.db")), Store::kDefaultCapacity);
        QCOMPARE(db.open(), StoreDb::OpenState::Ok);
        StoreOp op;
        op.kind = StoreOp::Kind::List;
        op.key = keys::ventas;
        for (int i = 0; i < 20000; ++i)
            op.items.push_back("{\"id\":" + std::to_string(1700000000000 + i) + ",\"items\":[{\"name\":\"Café \\\"negro\\\"\",\"qty\":1}]}");
        QCOMPARE(db.apply({op}), StoreDb::Applied::Ok);
        const auto snap = db.snapshot(KELU_PREFIX);
        QBuffer whole;
        whole.open(QIODevice::WriteOnly);
        QVERIFY(writeBackupContent(whole, 1, snap));
        QVERIFY(whole.size() > (1 << 20) + 4096);
        if (room < 0)
            room = whole.size() - 1;
        if (written)
            room = whole.size();

        const BackupService service(tmp.filePath(QStringLiteral("copias")));
        const QString old = QStringLiteral("kelu-comida-20260101-120000.json");
        QVERIFY(service.backup_write_utf8(old, whole.data()).isOk());
        const QString name = QStringLiteral("kelu-comida-20260102-120000.json");
        const auto r = service.backup_write_with(name, [&](QIODevice& out) {
            CutShort cut(out, room);
            return writeBackupContent(cut, 2, snap);
        });
        QCOMPARE(r.isOk(), written);
        QMap<QString, bool> expected{{old, true}};
        if (written)
            expected.insert(name, true);
        QCOMPARE(backupFolder(tmp.path()), expected);
    }

    // A real file system that fills up, where the machine lets us make one.
    void tinyFileSystem()
    {
        if (::geteuid() != 0)
            QSKIP("Sin permisos de root no se puede montar un tmpfs pequeño; la VFS que falla cubre los mismos casos.");
        QTemporaryDir mnt;
        const QString dir = mnt.path();
        QProcess mount;
        mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                              QStringLiteral("size=2m"), QStringLiteral("tmpfs"), dir});
        if (!mount.waitForFinished(10000) || mount.exitCode() != 0)
            QSKIP(qPrintable(QStringLiteral("Esta máquina no deja montar un tmpfs (%1); la VFS que falla cubre los "
                                            "mismos casos.")
                                 .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed())));
        auto unmount = qScopeGuard([&] { QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), dir}); });

        auto t = std::make_unique<Till>(dir);
        for (int i = 0; i < 3; ++i)
            t->sell();
        QCOMPARE(t->confirmed.size(), 3u);
        t->per->backups().waitWritten();

        // Fill what is left, then give back a little: the store fills it with a few charges.
        QFile filler(dir + QStringLiteral("/relleno"));
        QVERIFY(filler.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (filler.write(block) == block.size() && filler.flush()) {
        }
        filler.close();
        QVERIFY(filler.resize(std::max<qint64>(0, filler.size() - 48 * 1024)));
        for (int i = 0; i < 200 && t->refusals < 3; ++i)
            t->sell();
        QVERIFY(t->refusals >= 3);
        QTRY_COMPARE(t->alerts.size(), t->refusals);
        QCOMPARE(t->alerts.count(true), 1);
        t->per->backups().waitWritten();
        QCoreApplication::processEvents();
        // Whatever the full disk let through, nothing under a backup's name is a half file.
        const auto folder = backupFolder(dir);
        for (auto it = folder.begin(); it != folder.end(); ++it)
            QVERIFY2(it.value() || !it.key().startsWith(QLatin1String("kelu-")), qPrintable(it.key()));

        // Space returns: the next charge stores everything, and a backup can be taken again.
        QVERIFY(QFile::remove(filler.fileName()));
        const auto id = t->sell();
        QVERIFY(t->confirmed.count(id));
        bool backedUp = false;
        t->per->backups().doBackup([&](bool ok) { backedUp = ok; });
        t->per->backups().waitWritten();
        QTRY_VERIFY(backedUp);
        const auto memory = t->memoryIds();
        const auto confirmed = t->confirmed;
        t->close();
        t.reset();
        QCOMPARE(integrity(dir + QStringLiteral("/kelu.db")), QStringLiteral("ok"));
        const Stored s = reopen(dir);
        QCOMPARE(s.stock, QString());
        QCOMPARE(s.ids, memory);
        for (const auto c : confirmed)
            QVERIFY(std::count(s.ids.begin(), s.ids.end(), c) == 1);
        const auto after = backupFolder(dir);
        for (auto it = after.begin(); it != after.end(); ++it)
            QVERIFY2(it.value(), qPrintable(it.key()));
    }
};

QTEST_GUILESS_MAIN(TstFullDisk)
#include "tst_full_disk.moc"
