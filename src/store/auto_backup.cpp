#include "auto_backup.h"

#include "key_catalog.h"
#include "model/clock.h"
#include "model/json.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QStorageInfo>
#include <algorithm>
#include <cstring>
#include <map>

namespace kelu {

QString backupStamp(const QDateTime& when)
{
    return when.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
}

QString backupName(const QDateTime& when)
{
    return QStringLiteral("kelu-") + BACKUP_APP + QLatin1Char('-') + backupStamp(when) + QStringLiteral(".json");
}

QStringList autoBackupNames(const QStringList& listing)
{
    const QString prefix = QStringLiteral("kelu-") + BACKUP_APP + QLatin1Char('-');
    QStringList out;
    for (const auto& n : listing)
        if (n.startsWith(prefix))
            out.append(n);
    std::sort(out.begin(), out.end());
    return out;
}

QDate backupDay(const QString& name)
{
    static const QRegularExpression stamped(QStringLiteral("^kelu-comida-(\\d{8})-\\d{6}(_\\d{2})?\\.json$"));
    const auto m = stamped.match(name);
    return m.hasMatch() ? QDate::fromString(m.captured(1), QStringLiteral("yyyyMMdd")) : QDate();
}

QStringList namesToPrune(const QStringList& listing, const QDate& today, const QStringList& damagedStamps,
                         const QString& keep)
{
    const QStringList names = autoBackupNames(listing);
    // keep counts among the fifteen, but the oldest others go in its place.
    QStringList others = names;
    others.removeAll(keep);
    const qsizetype excess = names.size() - BACKUP_KEEP;
    QStringList out = excess > 0 ? others.mid(0, excess) : QStringList{};
    // A busy day fills the fifteen within hours: the last copy of each earlier day stays too, so
    // that yesterday and last week can still be restored.
    std::map<QDate, QString> lastOfDay;
    for (const auto& n : names)
        if (const QDate day = backupDay(n); day.isValid() && day < today)
            lastOfDay[day] = n; // names run oldest first: the last one seen is the day's newest
    int days = 0;
    for (auto it = lastOfDay.rbegin(); it != lastOfDay.rend() && days < BACKUP_DAYS; ++it, ++days)
        out.removeAll(it->second);
    // The last copy taken before damage was found holds what the damaged file held: it stays.
    const QString prefix = QStringLiteral("kelu-") + BACKUP_APP + QLatin1Char('-');
    for (const auto& stamp : damagedStamps) {
        QString keep;
        for (const auto& n : names)
            if (n.mid(prefix.size(), 15) <= stamp)
                keep = n;
        out.removeAll(keep);
    }
    return out;
}

namespace {

// The stored data summed up key by key, in key order as the store keeps them; the stored texts are
// fed as they are, never assembled.
QByteArray snapshotDigest(const StoreDb::Snapshot& data, QCryptographicHash::Algorithm algorithm)
{
    QCryptographicHash h(algorithm);
    for (const auto& [key, entry] : data) {
        h.addData(key.toUtf8());
        h.addData(QByteArrayView("\0", 1));
        if (!data.eachPiece(key, *entry, [&h](std::string_view piece) {
                h.addData(QByteArrayView(piece.data(), static_cast<qsizetype>(piece.size())));
            }))
            return {}; // the file could not be read: no digest
        h.addData(QByteArrayView("\0", 1));
    }
    return h.result();
}

// What the newest copy must match for a new one to be skipped. Only our own data is compared, so a
// fast digest will do.
QByteArray dataDigest(const StoreDb::Snapshot& data)
{
    return snapshotDigest(data, QCryptographicHash::Sha1);
}

// Takes what writeBackupContent would write and checks it against a backup file as it goes: the
// same bytes, the "ts" value aside. A large copy is read a piece at a time, never whole.
class SameContent : public QIODevice
{
public:
    explicit SameContent(QIODevice& file) : m_file(file) { open(QIODevice::WriteOnly); }

    // Everything written matched and the file holds nothing more.
    bool same()
    {
        return m_same && m_pastStamp && m_at == m_buf.size() && m_file.read(1).isEmpty();
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        std::string_view ours(data, static_cast<std::size_t>(size));
        while (m_same && !ours.empty()) {
            if (!m_pastStamp) {
                ours = beforeAndInStamp(ours);
                continue;
            }
            if (!fill()) {
                m_same = false;
                break;
            }
            const std::size_t n = std::min<std::size_t>(ours.size(), static_cast<std::size_t>(m_buf.size() - m_at));
            m_same = std::memcmp(ours.data(), m_buf.constData() + m_at, n) == 0;
            m_at += static_cast<qsizetype>(n);
            ours.remove_prefix(n);
        }
        return size;
    }

private:
    static bool stampChar(char c) { return (c >= '0' && c <= '9') || c == '-'; }

    // Bytes up to and including "\"ts\":" compared one by one; then the digits of both stamps
    // skipped, whatever their length.
    std::string_view beforeAndInStamp(std::string_view ours)
    {
        static const std::string_view head = "\"ts\":";
        while (!ours.empty() && m_same) {
            if (!m_inStamp) {
                const int c = next();
                m_same = c == static_cast<unsigned char>(ours.front());
                m_written += ours.front();
                ours.remove_prefix(1);
                if (m_written.size() >= head.size() && std::string_view(m_written).ends_with(head))
                    m_inStamp = true;
                continue;
            }
            if (stampChar(ours.front())) {
                ours.remove_prefix(1);
                continue;
            }
            // Our stamp is over: skip the file's.
            while (fill() && stampChar(m_buf[m_at]))
                ++m_at;
            m_pastStamp = true;
            break;
        }
        return ours;
    }
    bool fill()
    {
        if (m_at < m_buf.size())
            return true;
        m_buf = m_file.read(1 << 20);
        m_at = 0;
        return !m_buf.isEmpty();
    }
    int next() { return fill() ? static_cast<unsigned char>(m_buf[m_at++]) : -1; }

    QIODevice& m_file;
    QByteArray m_buf;
    qsizetype m_at = 0;
    std::string m_written; // the head, short
    bool m_inStamp = false;
    bool m_pastStamp = false;
    bool m_same = true;
};

// The name itself, or, when a file already has it (two copies in one second), the same stamp with
// "_02", "_03"… so that no copy replaces another and the names still sort oldest first.
QString freeName(const QString& name, const QStringList& listing)
{
    if (!listing.contains(name))
        return name;
    const QString base = name.chopped(5); // without ".json"
    for (int n = 2; n < 100; ++n) {
        const QString next = base + QStringLiteral("_%1.json").arg(n, 2, 10, QLatin1Char('0'));
        if (!listing.contains(next))
            return next;
    }
    return {};
}

} // namespace

QByteArray backupDataHash(const StoreDb::Snapshot& data)
{
    return snapshotDigest(data, QCryptographicHash::Sha256);
}

QByteArray backupDataHash(const Json& data)
{
    QCryptographicHash h(QCryptographicHash::Sha256);
    std::vector<std::string> keys;
    for (auto it = data.begin(); it != data.end(); ++it)
        if (it.value().is_string() && QString::fromStdString(it.key()).startsWith(KELU_PREFIX))
            keys.push_back(it.key());
    std::sort(keys.begin(), keys.end());
    for (const auto& k : keys) {
        h.addData(QByteArrayView(k.data(), static_cast<qsizetype>(k.size())));
        h.addData(QByteArrayView("\0", 1));
        const auto& v = data[k].get_ref<const std::string&>();
        h.addData(QByteArrayView(v.data(), static_cast<qsizetype>(v.size())));
        h.addData(QByteArrayView("\0", 1));
    }
    return h.result();
}

bool writeSnapshot(QIODevice& out, std::string head, const StoreDb::Snapshot& data, const SnapshotLayout& layout)
{
    std::string buf = std::move(head);
    bool ok = true;
    auto drain = [&](bool force) {
        if (ok && (force || buf.size() >= (1u << 20))) {
            ok = out.write(buf.data(), static_cast<qint64>(buf.size())) == static_cast<qint64>(buf.size());
            buf.clear();
        }
    };
    bool first = true;
    for (const auto& [key, entry] : data) {
        buf += first ? layout.first : layout.next;
        first = false;
        buf += dumpJson(Json(toStd(key)));
        buf += layout.colon;
        buf += '"';
        ok = data.eachPiece(key, *entry, [&](std::string_view piece) {
            jsonEscapeInto(buf, piece);
            drain(false);
        }) && ok;
        buf += '"';
        drain(false);
    }
    buf += first ? layout.closeEmpty : layout.close;
    drain(true);
    return ok;
}

bool writeBackupContent(QIODevice& out, std::int64_t ts, const StoreDb::Snapshot& data)
{
    return writeSnapshot(out,
                         "{\"app\":" + dumpJson(Json(toStd(BACKUP_APP))) + ",\"ver\":1,\"ts\":" + std::to_string(ts) +
                             ",\"data\":{",
                         data, {"", ",", ":", "}}", "}}"});
}

std::string backupContent(std::int64_t ts, const StoreDb& db)
{
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    writeBackupContent(b, ts, db.snapshot(KELU_PREFIX));
    return b.data().toStdString();
}

namespace {

// Whether the backup file holds exactly the data, whatever its stamp.
bool holdsSame(const BackupService& service, const QString& name, std::int64_t ts, const StoreDb::Snapshot& data)
{
    // Compared as it is read: a copy is as large as the store.
    return service
        .backup_read_with(name,
                          [&](QIODevice& file) {
                              SameContent cmp(file);
                              return writeBackupContent(cmp, ts, data) && cmp.same();
                          })
        .isOk();
}

} // namespace

BackupResult AutoBackup::writeBackup(const BackupService& service, Newest& last, const QString& stampName,
                                     std::int64_t ts, const StoreDb::Snapshot& data, const QStringList& damaged,
                                     const Request& request)
{
    const QByteArray hash = dataDigest(data);
    if (hash.isEmpty())
        return BackupResult::Failed; // the store's file could not be read: no copy now
    // A copy that would hold exactly what the newest one holds is not written: restarts and idle
    // saves must not push the older, different copies out of the fifteen.
    auto listing = service.backup_list();
    // Only names this program writes count as the newest copy: "kelu-comida-old.json" sorts last.
    static const QRegularExpression stamped(QStringLiteral("^kelu-comida-\\d{8}-\\d{6}(_\\d{2})?\\.json$"));
    QStringList names = listing.isOk() ? autoBackupNames(listing.value()) : QStringList{};
    names = names.filter(stamped);
    const QString newest = names.isEmpty() ? QString() : names.last();
    // The newest copy is read again when it is another file, or the same name changed on disk
    // since it was read or written (edited, cut short, put back from elsewhere).
    const auto state = newest.isEmpty() ? Answer<BackupFileState>::fail({}) : service.backup_state(newest);
    const BackupFileState file = state.isOk() ? state.value() : BackupFileState{};
    if (!newest.isEmpty() && (last.name != newest || last.file != file)) {
        last.name = newest;
        last.file = file;
        last.hash.clear();
        if (holdsSame(service, newest, ts, data))
            last.hash = hash;
    }
    auto prune = [&] {
        listing = service.backup_list();
        if (!listing.isOk())
            return false;
        const QDate today = QDateTime::fromMSecsSinceEpoch(ts).toLocalTime().date();
        for (const auto& old : namesToPrune(listing.value(), today, damaged, request.keep))
            (void)service.backup_delete(old); // a failure leaves one extra file for next time
        return true;
    };
    if (!newest.isEmpty() && last.name == newest && last.hash == hash)
        return BackupResult::Unchanged;
    // The copy just restored already holds this data: it stays, and no second file repeats it.
    if (!request.keep.isEmpty() && holdsSame(service, request.keep, ts, data))
        return prune() ? BackupResult::Unchanged : BackupResult::Failed;
    const QString name = freeName(stampName, listing.isOk() ? listing.value() : QStringList{});
    if (name.isEmpty())
        return BackupResult::Failed;
    // Written beside its name while the caller still decides, and put in place only if it agrees.
    if (!service
             .backup_write_with(name,
                                [&](QIODevice& out) {
                                    return writeBackupContent(out, ts, data) &&
                                           (!request.proceed || request.proceed());
                                })
             .isOk())
        return BackupResult::Failed;
    const auto written = service.backup_state(name);
    last.name = name;
    last.file = written.isOk() ? written.value() : BackupFileState{};
    last.hash = hash;
    if (request.prune && !prune())
        return BackupResult::Failed;
    // Without pruning the folder is still listed: a copy whose folder cannot be listed is no copy.
    if (!request.prune && !service.backup_list().isOk())
        return BackupResult::Failed;
    return BackupResult::Written;
}

AutoBackup::AutoBackup(Store& store, std::shared_ptr<const BackupService> service, QObject* parent)
    : QObject(parent), m_store(store), m_service(std::move(service)), m_damaged(store.damagedStamps())
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(BACKUP_DELAY_MS);
    connect(&m_timer, &QTimer::timeout, this, [this] { doBackup(); });
}

void AutoBackup::scheduleBackup()
{
    if (m_service)
        m_timer.start();
}

void AutoBackup::onSnapshot(std::function<BackupResult(const StoreDb::Snapshot&)> job,
                            std::function<void(BackupResult)> answer)
{
    Store* store = &m_store;
    auto writer = m_writer;
    // The store's thread only takes a snapshot, which shares the stored texts; the file is written
    // on the backup thread, so no read of the store ever waits for a backup.
    m_store.post([=, job = std::move(job), answer = std::move(answer)](StoreDb& db) mutable {
        writer->post([=, data = db.snapshot(KELU_PREFIX)]() {
            BackupResult result = BackupResult::Failed;
            try {
                result = job(data);
            } catch (...) {
                result = BackupResult::Failed; // out of memory or the like: not taken, the next one tries
            }
            // Answered on the user-interface thread.
            QMetaObject::invokeMethod(
                store, [result, answer] { answer(result); }, Qt::QueuedConnection);
        });
    });
}

void AutoBackup::keepUnreadableCopy(const QStringList& unreadable, std::function<void(bool)> done)
{
    auto answer = [done = std::move(done)](BackupResult result) {
        if (done)
            done(result != BackupResult::Failed);
    };
    if (!m_service) {
        answer(BackupResult::Failed);
        return;
    }
    const std::int64_t ts = Clock::nowMs();
    onSnapshot(
        [service = m_service, ts, unreadable](const StoreDb::Snapshot& data) {
            // Named after the texts that could not be read, not the whole store, which changes
            // with every sale.
            StoreDb::Snapshot texts;
            texts.file = data.file;
            for (const auto& entry : data)
                if (unreadable.contains(entry.first))
                    texts.entries.push_back(entry);
            const QByteArray hash = texts.empty() ? QByteArray() : backupDataHash(texts);
            if (hash.isEmpty())
                return BackupResult::Failed;
            const QString name = QStringLiteral("kelu-ilegible-") +
                                 QString::fromLatin1(hash.toHex().left(16)) + QStringLiteral(".json");
            const auto listing = service->backup_list();
            if (listing.isOk() && listing.value().contains(name))
                return BackupResult::Unchanged;
            return service->backup_write_with(name, [&](QIODevice& out) { return writeBackupContent(out, ts, data); })
                           .isOk()
                       ? BackupResult::Written
                       : BackupResult::Failed;
        },
        std::move(answer));
}

void AutoBackup::waitWritten()
{
    m_store.flush(); // the snapshots are taken on the store's thread, then handed to the writer
    m_writer->waitIdle();
}

namespace {

std::function<void(BackupResult)> saying(std::function<void(bool)> done)
{
    if (!done)
        return {};
    return [done = std::move(done)](BackupResult result) { done(result != BackupResult::Failed); };
}

} // namespace

void AutoBackup::doBackup(std::function<void(bool)> done, QObject* context)
{
    take({}, saying(std::move(done)), context);
}

void AutoBackup::backupNow(std::function<void(BackupResult)> done, QObject* context)
{
    take({}, std::move(done), context);
}

void AutoBackup::doBackupAfterReplace(const QString& keep)
{
    Request request;
    request.keep = keep;
    take(std::move(request), {}, nullptr);
}

void AutoBackup::doBackupWhen(std::shared_future<bool> go, std::function<void(bool)> done, QObject* context)
{
    Request request;
    request.prune = false;
    if (go.valid())
        request.proceed = [go] {
            try {
                return go.get();
            } catch (...) {
                return false; // abandoned
            }
        };
    // A copy that is not taken leaves the backup that was pending still to come.
    const bool pending = m_timer.isActive();
    QPointer<AutoBackup> self(this);
    QPointer<QObject> ctx(context);
    take(std::move(request),
         [self, pending, ctx, hasContext = context != nullptr, told = saying(std::move(done))](BackupResult result) {
             if (told && (!hasContext || ctx))
                 told(result);
             if (self && pending && result == BackupResult::Failed)
                 self->scheduleBackup();
         },
         nullptr);
}

void AutoBackup::take(Request request, std::function<void(BackupResult)> done, QObject* context)
{
    if (!m_service) {
        if (done)
            done(BackupResult::Failed);
        return;
    }
    QPointer<QObject> ctx(context);
    QPointer<AutoBackup> self(this);
    auto answer = [self, ctx, hasContext = context != nullptr, done = std::move(done)](BackupResult result) {
        if (done && (!hasContext || ctx))
            done(result);
        if (self)
            emit self->backupDone(result != BackupResult::Failed);
    };
    m_timer.stop();
    const std::int64_t ts = Clock::nowMs();
    const QString name = backupName(QDateTime::fromMSecsSinceEpoch(ts));
    onSnapshot([service = m_service, last = m_last, name, ts, damaged = m_damaged, request = std::move(request)](
                   const StoreDb::Snapshot& data) { return writeBackup(*service, *last, name, ts, data, damaged, request); },
               std::move(answer));
}

std::uint64_t backupSizeBound(const StoreDb::Snapshot& data)
{
    std::uint64_t out = 64; // {"app":…,"ver":1,"ts":…,"data":{…}}
    for (const auto& [key, entry] : data)
        out += static_cast<std::uint64_t>(key.size()) * 2 + 6 + 2 * static_cast<std::uint64_t>(entry->size());
    return out;
}

bool backupHasRoom(std::uint64_t sizeBound, std::int64_t freeBytes)
{
    return freeBytes >= 0 &&
           static_cast<std::uint64_t>(freeBytes) >= sizeBound + std::max(sizeBound, BACKUP_SPARE);
}

void AutoBackup::doBackupWithRoom(std::function<void(bool)> done, QObject* context)
{
    if (!m_service) {
        if (done)
            done(false);
        return;
    }
    QPointer<QObject> ctx(context);
    QPointer<AutoBackup> self(this);
    auto answer = [self, ctx, hasContext = context != nullptr, done = std::move(done)](BackupResult result) {
        const bool ok = result != BackupResult::Failed;
        if (done && (!hasContext || ctx))
            done(ok);
        if (self)
            emit self->backupDone(ok);
    };
    // This copy stands for a pending one: a later copy on the same full disk would only take space.
    m_timer.stop();
    const std::int64_t ts = Clock::nowMs();
    const QString name = backupName(QDateTime::fromMSecsSinceEpoch(ts));
    onSnapshot(
        [service = m_service, last = m_last, name, ts, damaged = m_damaged,
         probe = m_freeSpace](const StoreDb::Snapshot& data) {
            const auto folder = service->folder();
            if (!folder.isOk())
                return BackupResult::Failed;
            // The folder may not be made yet: its disk is the one of its nearest existing parent.
            QString at = folder.value();
            while (!QFileInfo::exists(at) && QFileInfo(at).absolutePath() != at)
                at = QFileInfo(at).absolutePath();
            const std::int64_t free = probe ? probe(at) : QStorageInfo(at).bytesAvailable();
            if (!backupHasRoom(backupSizeBound(data), free))
                return BackupResult::Failed;
            return writeBackup(*service, *last, name, ts, data, damaged, {});
        },
        std::move(answer));
}

} // namespace kelu
