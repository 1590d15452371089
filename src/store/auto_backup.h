#pragma once

#include "host/backup_service.h"
#include "store.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>
#include <QObject>
#include <QTimer>
#include <functional>
#include <future>
#include <memory>

namespace kelu {

inline constexpr QLatin1StringView BACKUP_APP{"comida"};
inline constexpr int BACKUP_KEEP = 15;
// Earlier days whose last copy stays beside the newest BACKUP_KEEP.
inline constexpr int BACKUP_DAYS = 14;
inline constexpr int BACKUP_DELAY_MS = 4000;

// YYYYMMDD-HHMMSS in local time.
QString backupStamp(const QDateTime& when);
// kelu-comida-<stamp>.json; a copy taken in a second that already has one is written as
// kelu-comida-<stamp>_02.json, _03… instead of replacing it.
QString backupName(const QDateTime& when);
// Names of the automatic backups ("kelu-comida-…"), oldest first.
QStringList autoBackupNames(const QStringList& listing);
// The local day of a copy's stamp; invalid for a name that has none (kelu-comida-old.json).
QDate backupDay(const QString& name);
// The names pruning deletes so that the newest BACKUP_KEEP remain, together with the newest copy of
// each of the BACKUP_DAYS latest days before today that have one (days without copies, such as a
// day off, are skipped rather than counted); for each stamp of a damaged store that was moved
// aside, the newest copy taken before it is kept as well, and so is keep.
QStringList namesToPrune(const QStringList& listing, const QDate& today,
                         const QStringList& damagedStamps = {}, const QString& keep = {});
// The white space of a store's keys written as a JSON object: before the first entry, before each
// other one, after a key, and what closes the object and the file, without entries and with them.
struct SnapshotLayout
{
    const char* first;
    const char* next;
    const char* colon;
    const char* closeEmpty;
    const char* close;
};
// head, then every key of data with its stored text as a JSON string, in pieces of about 1 MiB: a
// large store is never copied whole in memory.
bool writeSnapshot(QIODevice& out, std::string head, const StoreDb::Snapshot& data, const SnapshotLayout& layout);
// {"app","ver","ts","data"} with every kelu_ key of the store, its stored text as a JSON string.
bool writeBackupContent(QIODevice& out, std::int64_t ts, const StoreDb::Snapshot& data);
std::string backupContent(std::int64_t ts, const StoreDb& db);
// A digest of what a backup's "data" holds, from the store or from a backup file's "data".
QByteArray backupDataHash(const StoreDb::Snapshot& data);
QByteArray backupDataHash(const Json& data);
// The most a backup of data can take: every stored character escaped, plus names and punctuation.
std::uint64_t backupSizeBound(const StoreDb::Snapshot& data);
// A backup taken beside a waiting write leaves at least as much free as it takes, and never less
// than BACKUP_SPARE.
inline constexpr std::uint64_t BACKUP_SPARE = 64ull << 20;
bool backupHasRoom(std::uint64_t sizeBound, std::int64_t freeBytes);

// What a backup asked for came to: a new file, nothing new (the newest copy already holds the same
// data), or no copy.
enum class BackupResult { Failed, Written, Unchanged };

// Dated copies of the whole store: one 4 s after the last change, one on demand, one as the
// program ends. Each holds what was stored when it was asked for (after every pending write);
// the file is written on a thread of its own.
class AutoBackup : public QObject
{
    Q_OBJECT
public:
    // service may be null: no backups are taken (running without the backup folder).
    AutoBackup(Store& store, std::shared_ptr<const BackupService> service, QObject* parent = nullptr);

    void scheduleBackup();
    // The backup folder's commands; null when running without it.
    const std::shared_ptr<const BackupService>& service() const { return m_service; }
    // done, if given, gets true when the file was written and the folder listed (or when the newest
    // copy already holds the same data); with a context, only while the context still exists.
    void doBackup(std::function<void(bool)> done = {}, QObject* context = nullptr);
    // The same, telling a new file from a copy found unnecessary.
    void backupNow(std::function<void(BackupResult)> done, QObject* context = nullptr);
    // The copy of the data about to be replaced: the file is written only once go gives true (it
    // is waited for on the backup thread, after the snapshot is taken and compared with the newest
    // copy); false, or a go that is abandoned, answers false with nothing written. It prunes
    // nothing, so a replacement the store then refuses deletes no copy; a pending backup stays
    // pending unless this copy was taken. go must be settled without the interface thread, which
    // may be waiting for the backups.
    void doBackupWhen(std::shared_future<bool> go, std::function<void(bool)> done, QObject* context = nullptr);
    // After a refused write: the same, but the file is written only when the backup folder's disk
    // keeps room to spare afterwards (backupHasRoom), so that the copy never takes the space the
    // waiting write needs; otherwise nothing is written and done gets false.
    void doBackupWithRoom(std::function<void(bool)> done, QObject* context = nullptr);
    // Bytes free for new files in a folder; tests give their own.
    using FreeSpace = std::function<std::int64_t(const QString& folder)>;
    void setFreeSpace(FreeSpace probe) { m_freeSpace = std::move(probe); }
    // The copy of the data just stored by an import or a restore: it prunes what the copy before
    // left over, but never keep (the copy restored or imported, when it is one of ours), and when
    // keep already holds exactly the stored data no new file is written.
    void doBackupAfterReplace(const QString& keep);
    bool pending() const { return m_timer.isActive(); }
    // Waits until every backup asked for so far is written (its answer still arrives later).
    void waitWritten();
    // A copy of the store that pruning never deletes ("kelu-ilegible-<digest>.json", in the backup
    // format), taken when the stored texts of these keys could not be read: it still holds them
    // after the user's changes replace them and fifteen newer backups have come. The name comes
    // from those texts alone, so restarts (with new sales or not) add nothing while they stay.
    void keepUnreadableCopy(const QStringList& unreadable, std::function<void(bool)> done = {});

signals:
    void backupDone(bool ok);

private:
    // The newest backup's name, its file as it was when read or written, and its data digest,
    // known on the backup thread.
    struct Newest
    {
        QString name;
        BackupFileState file;
        QByteArray hash;
    };
    // One copy asked for: whether it may prune, and the copy it must leave in place.
    struct Request
    {
        std::function<bool()> proceed;
        bool prune = true;
        QString keep;
    };
    void take(Request request, std::function<void(BackupResult)> answer, QObject* context);
    // Runs job on the backup thread with what is stored once every pending write is in; the
    // answer comes on the interface thread.
    void onSnapshot(std::function<BackupResult(const StoreDb::Snapshot&)> job,
                    std::function<void(BackupResult)> answer);
    static BackupResult writeBackup(const BackupService& service, Newest& last, const QString& stampName,
                                    std::int64_t ts, const StoreDb::Snapshot& data, const QStringList& damaged,
                                    const Request& request);

    Store& m_store;
    std::shared_ptr<const BackupService> m_service;
    std::shared_ptr<Newest> m_last = std::make_shared<Newest>();
    QStringList m_damaged;
    FreeSpace m_freeSpace;
    QTimer m_timer;
    std::shared_ptr<SerialWorker> m_writer = std::make_shared<SerialWorker>(); // last: stops first
};

} // namespace kelu
