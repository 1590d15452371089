#include "store_db.h"

#include "model/clock.h"
#include "pg_link.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QDateTime>
#include <QUuid>
#include <QSqlDriver>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>

namespace kelu {

namespace {

// A view of the text for binding, not a copy: it is bound only while the text stays as it is, and
// SQLite copies it into the file as the statement runs.
QByteArray blob(const std::string& s)
{
    return QByteArray::fromRawData(s.data(), static_cast<qsizetype>(s.size()));
}

// Copies the column's bytes by length, so zero bytes inside the text are kept; a null value gives
// an empty string.
std::string fromBlob(const QVariant& v)
{
    const QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// The element texts the file holds for a list key, in row order; fn returns false to stop.
bool readRows(sqlite3* db, const QString& key, const std::function<bool(std::string_view)>& fn)
{
    // Gives true only when the rows ran to their end or fn asked to stop; a null handle, a failed
    // prepare or a step error gives false, and a NULL blob reaches fn as an empty view.
    sqlite3_stmt* st = nullptr;
    if (!db || sqlite3_prepare_v2(db, "SELECT value FROM items WHERE key = ? ORDER BY seq", -1, &st, nullptr) != SQLITE_OK)
        return false;
    const QByteArray k = key.toUtf8();
    // SQLITE_TRANSIENT has SQLite take its own copy of the key bytes when they are bound.
    sqlite3_bind_text(st, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
        const auto* b = static_cast<const char*>(sqlite3_column_blob(st, 0));
        const auto n = static_cast<std::size_t>(sqlite3_column_bytes(st, 0));
        if (!fn(b ? std::string_view(b, n) : std::string_view())) {
            // An early stop is reported as a complete read, so callers can tell it apart from a
            // step error.
            rc = SQLITE_DONE;
            break;
        }
    }
    sqlite3_finalize(st);
    return rc == SQLITE_DONE;
}

// Replays one recorded splice on plain texts, clamping as Entry::edit does: a pos past the end
// becomes an append, and remove is cut to what lies after pos. Example: 3 texts with pos 5 and
// remove 2 give pos 3 and rem 0, so the items are appended.
void applyEdit(std::vector<std::string>& texts, const StoreDb::Edit& ed)
{
    const std::size_t pos = std::min(ed.pos, texts.size());
    const std::size_t rem = std::min(ed.remove, texts.size() - pos);
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(pos), texts.begin() + static_cast<std::ptrdiff_t>(pos + rem));
    texts.insert(texts.begin() + static_cast<std::ptrdiff_t>(pos), ed.items.begin(), ed.items.end());
}

// A list entry's element texts in order, from memory or from the file through db.
bool itemsOf(sqlite3* db, const QString& key, const StoreDb::Entry& e, const std::function<bool(std::string_view)>& fn)
{
    // A text entry has no elements; false tells callers the key is not a list.
    if (!e.list)
        return false;
    // A warm list answers from memory; an early stop by fn still counts as success.
    if (!e.cold) {
        for (const auto& t : e.items)
            if (!fn(t))
                break;
        return true;
    }
    // A cold list with no edits since its rows were loaded is exactly the file's rows in seq
    // order, so they stream straight to fn.
    if (e.edits.empty()) {
        std::size_t count = 0;
        bool stopped = false;
        const bool ok = readRows(db, key, [&](std::string_view t) {
            ++count;
            stopped = !fn(t);
            return !stopped;
        });
        // Rows the mirror does not know of: the file was changed behind the store's back.
        return ok && (stopped || count == e.sizes.size());
    }
    // A cold list with edits reads all the file's rows, replays the recorded edits in order, and
    // hands texts to fn only after the result's length matches the mirror's count.
    std::vector<std::string> texts;
    texts.reserve(e.sizes.size());
    if (!readRows(db, key, [&texts](std::string_view t) {
            texts.emplace_back(t);
            return true;
        }))
        return false;
    for (const auto& ed : e.edits)
        applyEdit(texts, ed);
    // A length that differs from sizes means the file rows plus edits do not describe the mirror's
    // list, and fn is never called.
    if (texts.size() != e.sizes.size())
        return false;
    for (const auto& t : texts)
        if (!fn(t))
            break;
    return true;
}

// SQLite's primary result codes that matter here.
constexpr int kBusy = 5, kLocked = 6, kCorrupt = 11, kNotADb = 26;

// After a large write the log is folded back into the file, so it never keeps growing.
constexpr std::size_t kCheckpointAfter = 1u << 20;

} // namespace

// One key's share of a write: full means the key is written whole from the mirror; otherwise rows
// maps a row number to its new text, or to nullopt for a row to delete.
struct StoreDb::Pending
{
    QString key;
    bool full = false;
    Rows rows;
};

// The length of the value as JSON text: a text's own length, or for a list two brackets, one comma
// between each pair of elements, and the elements' bytes. Example: elements of 3 and 5 bytes give
// 2 + 1 + 8 = 11, the length of [abc,defgh]; an empty list gives 2.
std::size_t StoreDb::Entry::size() const
{
    if (!list)
        return text.size();
    return 2 + (sizes.empty() ? 0 : sizes.size() - 1) + itemBytes;
}

// Joins items with commas inside brackets, so it is whole only for a warm list; text() uses it
// only for texts and warm lists and builds cold lists through itemsOf.
std::string StoreDb::Entry::assembled() const
{
    if (!list)
        return text;
    std::string out;
    out.reserve(size());
    out += '[';
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i)
            out += ',';
        out += items[i];
    }
    out += ']';
    return out;
}

// Applies a splice to the lengths and byte count always, and to the texts only when they are in
// memory; a cold list records the splice in edits so the file rows can be replayed into the
// current list. seqs is left alone here: apply adjusts it for row-level writes, and writeWork
// renumbers it when a list is written whole.
void StoreDb::Entry::edit(std::size_t pos, std::size_t remove, const std::vector<std::string>& texts)
{
    // The clamped values are what edits records, so a later replay in applyEdit works on the same
    // positions.
    pos = std::min(pos, sizes.size());
    remove = std::min(remove, sizes.size() - pos);
    const auto at = sizes.begin() + static_cast<std::ptrdiff_t>(pos);
    // The removed elements' lengths leave itemBytes before their entries leave sizes.
    for (auto it = at; it != at + static_cast<std::ptrdiff_t>(remove); ++it)
        itemBytes -= *it;
    std::vector<std::uint32_t> added;
    added.reserve(texts.size());
    for (const auto& t : texts) {
        added.push_back(static_cast<std::uint32_t>(t.size()));
        itemBytes += t.size();
    }
    sizes.erase(at, at + static_cast<std::ptrdiff_t>(remove));
    sizes.insert(sizes.begin() + static_cast<std::ptrdiff_t>(pos), added.begin(), added.end());
    if (cold) {
        edits.push_back({pos, remove, texts});
        return;
    }
    items.erase(items.begin() + static_cast<std::ptrdiff_t>(pos),
                items.begin() + static_cast<std::ptrdiff_t>(pos + remove));
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(pos), texts.begin(), texts.end());
}

// Makes the entry a warm list of exactly these texts, recomputing sizes and itemBytes from scratch
// and dropping recorded edits; seqs is not touched, so a new entry has none until writeWork
// numbers its rows.
void StoreDb::Entry::setItems(std::vector<std::string> texts)
{
    items = std::move(texts);
    cold = false;
    edits.clear();
    sizes.clear();
    sizes.reserve(items.size());
    itemBytes = 0;
    for (const auto& t : items) {
        sizes.push_back(static_cast<std::uint32_t>(t.size()));
        itemBytes += t.size();
    }
}

// A second, read-only connection that starts a read and keeps it until destroyed, so a snapshot
// reads list rows as they were when the view was made while the store keeps writing.
StoreDb::FileView::FileView(const QString& path)
{
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even when opening fails, so it is closed before
        // being cleared.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
        return;
    }
    // A locked file is waited on for up to 250 ms before opening or reading fails.
    sqlite3_busy_timeout(m_db, 250);
    // The first read fixes what this view sees: the file as it is now.
    if (sqlite3_exec(m_db, "BEGIN; SELECT count(*) FROM kv;", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // A view whose read cannot start keeps no handle, and itemsOf given a null handle reads
        // nothing from the file.
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

StoreDb::FileView::~FileView()
{
    if (m_db) {
        // The read is ended before the connection is closed.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close_v2(m_db);
    }
}

// With no file view a null handle is passed, and reading any cold list then fails.
bool StoreDb::Snapshot::eachItem(const QString& key, const Entry& e,
                                 const std::function<bool(std::string_view)>& fn) const
{
    return itemsOf(file ? file->handle() : nullptr, key, e, fn);
}

// Streams the value's JSON text in pieces without building it whole: a text in one piece, a list
// as brackets, commas and element texts. The closing bracket is sent even when reading fails, so
// only the return value says whether the pieces are complete.
bool StoreDb::Snapshot::eachPiece(const QString& key, const Entry& e,
                                  const std::function<void(std::string_view)>& sink) const
{
    if (!e.list) {
        sink(e.text);
        return true;
    }
    sink("[");
    bool first = true;
    const bool ok = eachItem(key, e, [&](std::string_view t) {
        if (!first)
            sink(",");
        first = false;
        sink(t);
        return true;
    });
    sink("]");
    return ok;
}

// Takes the primary result code from the native code the driver reports: an extended code keeps it
// in its low byte, so 0xFF maps 261 to 5 (kBusy). A code that is not a number gives 0, which
// matches none of the codes tested here.
int StoreDb::sqliteCode(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : 0;
}

// The database's message is preferred over the driver's, with the native code appended when there
// is one.
QString StoreDb::errorText(const QSqlError& e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.driverText();
    if (!e.nativeErrorCode().isEmpty())
        t += QStringLiteral(" (código %1)").arg(e.nativeErrorCode());
    return t.trimmed();
}

// Each store gets its own Qt connection name from a fresh UUID, so several stores can be open at
// once; nothing is opened until open().
StoreDb::StoreDb(QString path, std::uint64_t capacity)
    : m_path(std::move(path)), m_conn(QUuid::createUuid().toString()), m_capacity(capacity)
{
}

StoreDb::~StoreDb()
{
    closeDb();
}

// The handle is reset before removeDatabase, because Qt removes a named connection cleanly only
// once no QSqlDatabase still refers to it.
void StoreDb::closeDb()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_conn);
    }
}

// Reaches the raw sqlite3 handle behind the Qt driver by checking the QVariant's type name; it is
// null when there is no connection or the driver is not SQLite's.
sqlite3* StoreDb::handle() const
{
    const QVariant v = m_db.isValid() && m_db.driver() ? m_db.driver()->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

// Loads a cold list's texts into memory through itemsOf (file rows plus replayed edits) and marks
// the entry warm; texts and warm lists are left as they are. On a failed read the entry stays cold
// and false is returned. Callers pass mutableEntry's result, so a shared entry is copied before it
// changes.
bool StoreDb::warm(Entry& e, const QString& key)
{
    if (!e.list || !e.cold)
        return true;
    std::vector<std::string> texts;
    texts.reserve(e.sizes.size());
    if (!itemsOf(handle(), key, e, [&texts](std::string_view t) {
            texts.emplace_back(t);
            return true;
        }))
        return false;
    e.items = std::move(texts);
    e.cold = false;
    e.edits.clear();
    return true;
}

// Drops a list's texts from memory once the file holds all of it, keeping sizes and seqs so
// lengths and positions still answer. Nothing happens for an in-memory database, a text entry or a
// key that still waits to be written.
void StoreDb::cool(const QString& key)
{
    const auto it = m_mirror.find(key);
    if (!m_coldLists || it == m_mirror.end() || !it->second->list || m_dirty.count(key))
        return;
    const Entry& e = *it->second;
    // Already cold, with no edits left to replay.
    if (e.cold && e.edits.empty())
        return;
    // When the mirror is the entry's only owner, the entry is emptied in place.
    if (it->second.use_count() == 1) {
        Entry& m = *it->second;
        m.items = {};
        m.edits = {};
        m.cold = true;
        return;
    }
    // A backup still reads this one: the mirror takes a new entry.
    auto fresh = std::make_shared<Entry>();
    fresh->list = true;
    fresh->cold = true;
    fresh->sizes = e.sizes;
    fresh->itemBytes = e.itemBytes;
    fresh->seqs = e.seqs;
    it->second = std::move(fresh);
}

// Runs one statement on the store's connection and only says whether it succeeded.
bool StoreDb::exec(const QString& sql)
{
    QSqlQuery q(m_db);
    return q.exec(sql);
}

// Opens path in three stages and tells damage from other failure: settings and an integrity check,
// then the schema and a write test, then loading the mirror.
StoreDb::OpenResult StoreDb::openAt(const QString& path)
{
    closeDb();
    // In an in-memory database lists keep their texts in memory, since there is no file to read
    // cold rows from again.
    m_coldLists = path != QLatin1String(":memory:");
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
    m_db.setDatabaseName(path);
    // Short waits: a file held by another program is reported and retried, never waited on for long.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
    QSqlError err;
    // Runs one statement, keeping its error in err for the caller and, when asked, the first
    // column of its first row.
    auto run = [&](const QString& sql, QString* answer = nullptr) {
        QSqlQuery q(m_db);
        if (!q.exec(sql)) {
            err = q.lastError();
            return false;
        }
        if (answer && q.next())
            *answer = q.value(0).toString();
        return true;
    };
    QString check;
    bool ok = m_db.open();
    if (!ok)
        err = m_db.lastError();
    // WAL with synchronous FULL makes each commit durable by itself, journal_size_limit trims the
    // log to 1 MiB after a checkpoint, and quick_check answers "ok" for a sound file.
    ok = ok && run(QStringLiteral("PRAGMA journal_mode=WAL")) && run(QStringLiteral("PRAGMA synchronous=FULL")) &&
         run(QStringLiteral("PRAGMA journal_size_limit=1048576")) &&
         run(QStringLiteral("PRAGMA quick_check"), &check);
    // Any other answer is SQLite's own account of the damage, kept as the open error.
    if (ok && check != QLatin1String("ok")) {
        m_openError = check;
        return OpenResult::Damaged;
    }
    QString version;
    // IF NOT EXISTS leaves an existing store as it is. kv holds each key once, with list marking
    // list keys, whose elements are items rows ordered by seq.
    ok = ok &&
         run(QStringLiteral("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value BLOB, "
                            "list INTEGER NOT NULL DEFAULT 0)")) &&
         run(QStringLiteral("CREATE TABLE IF NOT EXISTS items(key TEXT NOT NULL, seq INTEGER NOT NULL, "
                            "value BLOB NOT NULL, PRIMARY KEY(key, seq)) WITHOUT ROWID")) &&
         // A store that cannot be written (a read-only file) is found now, not at the first sale.
         run(QStringLiteral("PRAGMA user_version"), &version) &&
         run(QStringLiteral("PRAGMA user_version = %1").arg(version.toInt())) && load(&err);
    if (ok)
        return OpenResult::Ok;
    // err holds whichever step failed first, since the && chain stops there.
    m_openError = errorText(err);
    const int code = sqliteCode(err);
    // Only SQLite's own word that the file is not a database, or is corrupt, counts as damage.
    return code == kNotADb || code == kCorrupt ? OpenResult::Damaged : OpenResult::Failed;
}

// Fills the mirror in two passes: each kv row gives an entry (a text in memory, a list empty),
// then items rows, read in key and seq order, are attached to their list entries. On a read error
// false is returned with err set and the mirror only partly filled.
bool StoreDb::load(QSqlError* err)
{
    m_mirror.clear();
    QSqlQuery kv(m_db);
    kv.setForwardOnly(true);
    auto fail = [err](const QSqlQuery& q) {
        if (err)
            *err = q.lastError();
        return false;
    };
    if (!kv.exec(QStringLiteral("SELECT key, value, list FROM kv")))
        return fail(kv);
    while (kv.next()) {
        auto e = std::make_shared<Entry>();
        e->list = kv.value(2).toInt() != 0;
        if (!e->list)
            e->text = fromBlob(kv.value(1));
        m_mirror.emplace(kv.value(0).toString(), std::move(e));
    }
    if (kv.lastError().isValid())
        return fail(kv);
    // Only the rows' order and lengths are read: the texts stay in the file until asked for.
    QSqlQuery it(m_db);
    it.setForwardOnly(true);
    if (!it.exec(m_coldLists ? QStringLiteral("SELECT key, seq, length(value) FROM items ORDER BY key, seq")
                             : QStringLiteral("SELECT key, seq, value FROM items ORDER BY key, seq")))
        return fail(it);
    QString lastKey;
    Entry* e = nullptr;
    while (it.next()) {
        const QString key = it.value(0).toString();
        // Rows come grouped by key, so a list is looked up once per key; every row of a key with
        // no list entry repeats the lookup and is skipped.
        if (!e || key != lastKey) {
            lastKey = key;
            const auto found = m_mirror.find(key);
            e = found != m_mirror.end() && found->second->list ? found->second.get() : nullptr;
            if (!e)
                continue; // rows without a list key are leftovers
            e->cold = m_coldLists;
        }
        // seqs keeps the file's row numbers in list order; row-level writes address rows by them.
        e->seqs.push_back(it.value(1).toLongLong());
        if (m_coldLists) {
            // SQL length() of a blob is its byte count, so it stands for the text's size without
            // reading the text.
            const auto n = static_cast<std::uint32_t>(it.value(2).toLongLong());
            e->sizes.push_back(n);
            e->itemBytes += n;
        } else {
            std::string t = fromBlob(it.value(2));
            e->sizes.push_back(static_cast<std::uint32_t>(t.size()));
            e->itemBytes += t.size();
            e->items.push_back(std::move(t));
        }
    }
    if (it.lastError().isValid())
        return fail(it);
    // Stored sizes start equal to the mirror's sizes; fits() measures later changes against them.
    m_storedSize.clear();
    m_storedTotal = 0;
    for (const auto& [k, en] : m_mirror) {
        const auto s = en->size();
        m_storedSize[k] = s;
        m_storedTotal += s;
    }
    return true;
}

// The text after the server prefix opens a PgLink, and a first full read fills the mirror; if
// connecting or reading fails, the store is reported Failed with the reason in m_openError.
StoreDb::OpenState StoreDb::openServer()
{
    m_pg = std::make_unique<PgLink>(m_path.mid(kServerPrefix.size()));
    m_mirror.clear();
    std::vector<Pulled> read;
    if (!m_pg->connect(&m_openError) || !readServer({}, read, &m_openError))
        return OpenState::Failed;
    return OpenState::Ok;
}

// Puts one op into memory only, as the server path needs: texts, deletions and lists replace the
// entry, and record ops become splices on the list.
void StoreDb::applyToMirror(StoreOp op)
{
    switch (op.kind) {
    case StoreOp::Kind::Text: {
        auto e = std::make_shared<Entry>();
        e->text = std::move(op.text);
        m_mirror[op.key] = std::move(e);
        return;
    }
    case StoreOp::Kind::Delete:
        m_mirror.erase(op.key);
        return;
    case StoreOp::Kind::List: {
        auto e = std::make_shared<Entry>();
        e->list = true;
        e->setItems(std::move(op.items));
        m_mirror[op.key] = std::move(e);
        return;
    }
    default:
        break;
    }
    if (op.isRecord()) {
        // The text is what the server stored: memory takes it as it is.
        op.base.clear();
        op.fields.clear();
        op.strict = false;
        // With strict off and no fields, toSplice takes the text as it stands: it replaces the
        // record found by id (or at its hint), or is placed by at and anchor when none is found.
        toSplice(op);
    }
    const auto it = m_mirror.find(op.key);
    // A splice on a missing key or on a text starts from an empty list.
    if (it == m_mirror.end() || !it->second->list) {
        auto fresh = std::make_shared<Entry>();
        fresh->list = true;
        m_mirror[op.key] = std::move(fresh);
    }
    Entry& e = mutableEntry(op.key);
    // Clamped as in Entry::edit, so an op whose positions ran past the list appends instead.
    const std::size_t pos = std::min(op.pos, e.sizes.size());
    e.edit(pos, std::min(op.remove, e.sizes.size() - pos), op.items);
}

// Sends queued writes oldest first, each under the uid it was queued with; a failed send stops
// there and leaves that write and the later ones queued. Ok comes back only once the queue is
// empty.
StoreDb::Applied StoreDb::sendUnsent()
{
    while (!m_unsent.empty()) {
        auto& [uid, ops] = m_unsent.front();
        std::vector<std::optional<std::string>> stored;
        QString why;
        const auto r = m_pg->write(uid, ops, &stored, &why);
        if (r == PgLink::Result::Failed)
            return Applied::Refused;
        // A write refused as made from records that moved on is dropped, and its keys are read
        // again: memory (and the frame) go back to what the server holds, and the write that
        // asked for this learns it was not stored.
        if (r == PgLink::Result::Conflict) {
            const QStringList keys = keysOf(ops);
            m_unsent.erase(m_unsent.begin());
            m_dropped = true;
            tellServerHas(keys);
            continue;
        }
        // A stored write leaves the queue.
        m_unsent.erase(m_unsent.begin());
    }
    return Applied::Ok;
}

// Rereads keys from the server into the mirror and queues what was read in m_toTell, which
// pullElsewhere hands out next; a failed read queues nothing.
void StoreDb::tellServerHas(const QStringList& keys)
{
    std::vector<Pulled> read;
    QString why;
    if (readServer(keys, read, &why))
        m_toTell.insert(m_toTell.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

StoreDb::Applied StoreDb::applyServer(std::vector<StoreOp> ops, bool allOrNothing)
{
    // A splice names places in this terminal's list, which another terminal's list does not
    // share: it goes as the records it takes out (by id) and the records it puts in, each before
    // the record that follows the splice here. Nothing another terminal added is touched.
    std::vector<StoreOp> sent;
    std::map<QString, std::vector<std::string>> here; // this write's view of the lists it splices
    for (auto& op : ops) {
        // Whole-key ops go as they are; a List becomes this write's view of that key, while a Text
        // or Delete drops the view so a later splice starts from the mirror again.
        if (op.kind != StoreOp::Kind::Splice) {
            if (op.kind == StoreOp::Kind::List)
                here[op.key] = op.items;
            else if (!op.isRecord())
                here.erase(op.key);
            sent.push_back(std::move(op));
            continue;
        }
        if (op.remove == 0 && op.items.empty())
            continue; // changes nothing
        auto view = here.find(op.key);
        if (view == here.end()) {
            const auto it = m_mirror.find(op.key);
            // The first splice of a key starts from the mirror's items, or from an empty list when
            // the key is not a list.
            view = here.emplace(op.key, it != m_mirror.end() && it->second->list ? it->second->items
                                                                                  : std::vector<std::string>())
                       .first;
        }
        std::vector<std::string>& list = view->second;
        const char* field = idField(op.key);
        // Clamped as in applyEdit, so the ids read below come from the same elements the splice
        // touches.
        const std::size_t pos = std::min(op.pos, list.size());
        const std::size_t rem = std::min(op.remove, list.size() - pos);
        // Ids can carry the splice only if every removed element and every new one has a non-empty
        // id under the key's id field.
        bool named = true;
        for (std::size_t i = pos; i < pos + rem && named; ++i)
            named = !idOfText(list[i], field).empty();
        for (const auto& text : op.items)
            named = named && !idOfText(text, field).empty();
        if (!named) {
            // Elements without an id can only be placed by position: the list goes whole.
            applyEdit(list, Edit{op.pos, op.remove, op.items});
            op.kind = StoreOp::Kind::List;
            op.items = list;
            sent.push_back(std::move(op));
            continue;
        }
        // Each removed element goes as a Remove of its id.
        for (std::size_t i = pos; i < pos + rem; ++i) {
            StoreOp gone;
            gone.kind = StoreOp::Kind::Remove;
            gone.key = op.key;
            gone.id = idOfText(list[i], field);
            sent.push_back(std::move(gone));
        }
        // New elements go before the element that follows the removed range: to the front when pos
        // is 0, to the back when nothing follows or it has no id, otherwise before its id.
        // Example: list [a,b,c] with pos 1, remove 1 and one new text sends Remove b, then Put
        // before c.
        const std::string after = pos + rem < list.size() ? idOfText(list[pos + rem], field) : std::string();
        for (const auto& text : op.items) {
            StoreOp put;
            put.kind = StoreOp::Kind::Put;
            put.key = op.key;
            put.id = idOfText(text, field);
            put.text = text;
            put.at = pos == 0 ? StoreOp::At::Front : after.empty() ? StoreOp::At::Back : StoreOp::At::Before;
            put.anchor = after;
            sent.push_back(std::move(put));
        }
        // The view takes the splice too, so a second splice of the key in this write counts
        // positions in the already changed list.
        applyEdit(list, Edit{op.pos, op.remove, op.items});
    }
    // Older queued writes go first; m_dropped records whether any of them came back as a conflict.
    m_dropped = false;
    const bool owed = sendUnsent() != Applied::Ok;
    // A conflict on an older write answers for this one only when this write sends nothing and the
    // queue is now clear.
    if (std::exchange(m_dropped, false) && !owed && sent.empty())
        return Applied::Conflict; // what this write asked to be stored again was refused
    // While older writes are still owed this one cannot pass them: it is refused, and unless it is
    // all-or-nothing or empty, memory takes it and it joins the queue.
    if (owed) {
        if (allOrNothing || sent.empty())
            return Applied::Refused;
        for (const auto& op : sent)
            applyToMirror(op);
        m_unsent.emplace_back(QUuid::createUuid().toByteArray(QUuid::WithoutBraces), std::move(sent));
        return Applied::Refused;
    }
    if (sent.empty())
        return Applied::Ok;
    // Each write gets a fresh uid, which stays with it if it has to be queued and sent again.
    const QByteArray uid = QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    std::vector<std::optional<std::string>> stored;
    QString why;
    switch (m_pg->write(uid, sent, &stored, &why)) {
    // The keys are reread so memory holds the server's version, and nothing of this write is kept.
    case PgLink::Result::Conflict: {
        // Memory goes back to what the server holds for these keys (the frame follows).
        const QStringList keys = keysOf(sent);
        tellServerHas(keys);
        return Applied::Conflict;
    }
    // A failed send is refused; unless it is all-or-nothing, memory takes it and it is queued
    // under the same uid.
    case PgLink::Result::Failed:
        if (allOrNothing)
            return Applied::Refused;
        for (const auto& op : sent)
            applyToMirror(op);
        m_unsent.emplace_back(uid, std::move(sent));
        return Applied::Refused;
    case PgLink::Result::Ok:
        break;
    }
    // stored gives, per sent op, the text the server kept where it returns one; a different text
    // means the change was carried onto a newer record, so memory and the report take the server's
    // text.
    std::map<QString, Pulled> merged;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        if (i < stored.size() && stored[i] && *stored[i] != sent[i].text) {
            // Carried onto what another terminal wrote meanwhile: the frame takes the result.
            auto& p = merged.try_emplace(sent[i].key, Pulled{sent[i].key, false, {}}).first->second;
            p.records.push_back({false, false, sent[i].id, {}, *stored[i]});
            sent[i].text = std::move(*stored[i]);
        }
        applyToMirror(std::move(sent[i]));
    }
    // One Pulled per key carries those results, handed out by the next pullElsewhere.
    for (auto& [k, p] : merged)
        m_toTell.push_back(std::move(p));
    return Applied::Ok;
}

// For each id, what memory holds now: a gone record when the id is not found, else its text and
// the id of the record after it, empty at the end of the list.
StoreDb::Pulled StoreDb::recordsNow(const QString& key, const std::vector<std::string>& ids)
{
    Pulled p{key, false, {}};
    const char* field = idField(key);
    for (const auto& id : ids) {
        const auto at = findRecord(key, id, 0);
        const auto text = at ? itemText(key, *at) : std::nullopt;
        if (!text) {
            p.records.push_back({true, false, id, {}, {}});
            continue;
        }
        const auto after = itemText(key, *at + 1);
        p.records.push_back({false, false, id, after ? idOfText(*after, field) : std::string(), *text});
    }
    return p;
}

// Compares whole texts, not ids, and only among the first 256 in-memory items; a cold entry's
// items are empty, so nothing is found there.
bool StoreDb::alreadyNearFront(const QString& key, const std::string& text) const
{
    const auto it = m_mirror.find(key);
    if (it == m_mirror.end() || !it->second->list)
        return false;
    const auto& items = it->second->items;
    const std::size_t n = std::min<std::size_t>(items.size(), 256);
    return std::find(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(n), text) !=
           items.begin() + static_cast<std::ptrdiff_t>(n);
}

bool StoreDb::serverUp() const
{
    return m_pg && m_pg->connected();
}

// A failed read is dropped: the result is then empty and memory unchanged.
std::vector<StoreDb::Pulled> StoreDb::pullKeys(const QStringList& keys)
{
    std::vector<Pulled> out;
    QString why;
    readServer(keys, out, &why);
    return out;
}

// Reads the keys (all keys when none are named) and replaces their mirror entries with the
// server's, each reported as a whole Pulled; asked keys the server did not send are erased from
// memory and reported too. Example: asked for a and b, the server sends only a, so a is replaced,
// b removed and both reported.
bool StoreDb::readServer(const QStringList& keys, std::vector<Pulled>& out, QString* why)
{
    PgLink::Contents c;
    if (!m_pg || !m_pg->load(c, why, keys))
        return false;
    // With no keys named, the keys asked about are those memory holds before this read replaces
    // any.
    const QStringList asked = keys.isEmpty() ? this->keys() : keys;
    QStringList seen;
    for (auto& row : c.keys) {
        auto e = std::make_shared<Entry>();
        e->list = row.list;
        if (row.list)
            e->setItems(std::move(c.items[row.key]));
        else
            e->text = std::move(row.text);
        m_mirror[row.key] = std::move(e);
        seen.append(row.key);
        out.push_back({row.key, true, {}});
    }
    // Keys gone from the server go from memory too.
    for (const auto& k : asked)
        if (!seen.contains(k) && m_mirror.erase(k))
            out.push_back({k, true, {}});
    return true;
}

// Returns the changes other terminals made, ready to report, in this order: reconnect if down (at
// most one try every 2 s), hand out m_toTell, resend unsent writes, then either read everything
// after a gap or apply the keys named in the server's notices.
std::vector<StoreDb::Pulled> StoreDb::pullElsewhere()
{
    std::vector<Pulled> out;
    if (!m_pg)
        return out;
    if (!m_pg->connected()) {
        // Tried again every 2 s; once back, what it owes goes first, then everything is read.
        const std::int64_t now = QDateTime::currentMSecsSinceEpoch();
        m_wasDown = true;
        if (now < m_nextTry)
            return out;
        m_nextTry = now + 2000;
        QString why;
        if (!m_pg->connect(&why))
            return out;
    }
    // What earlier writes owe goes out even when the resend below fails.
    out = std::exchange(m_toTell, {});
    if (!m_unsent.empty() && sendUnsent() != Applied::Ok)
        return out;
    if (m_pg->takeReconnected())
        m_wasDown = true; // a write or read connected again: notices of the gap are lost
    if (m_wasDown) {
        m_wasDown = false;
        // The notices are dropped, because the full read covers them.
        m_pg->takeNotices();
        auto all = pullKeys({});
        out.insert(out.end(), std::make_move_iterator(all.begin()), std::make_move_iterator(all.end()));
        return out;
    }
    const auto notices = m_pg->takeNotices();
    // Taking notices can find the link lost; the next call then reads everything.
    if (!m_pg->connected()) {
        m_wasDown = true;
        return out;
    }
    QStringList whole;
    for (const auto& [key, ids] : notices) {
        const auto it = m_mirror.find(key);
        // A notice naming * or a key that memory does not hold as a list rereads the key whole.
        if (ids.contains(QStringLiteral("*")) || it == m_mirror.end() || !it->second->list) {
            whole.append(key);
            continue;
        }
        std::vector<PgLink::Record> found;
        QStringList plain;
        // A leading + marks a new record; the server is asked for the plain id.
        for (const auto& id : ids)
            plain.append(id.startsWith(QLatin1Char('+')) ? id.mid(1) : id);
        QString why;
        if (!m_pg->loadRecords(key, plain, found, &why)) {
            whole.append(key);
            continue;
        }
        Pulled p{key, false, {}};
        for (auto& r : found) {
            // New records are put before their successor; changed ones replaced where they are.
            const bool isNew = ids.contains(QLatin1Char('+') + QString::fromStdString(r.id));
            // npos as the hint makes findRecord skip the guess and scan from the start.
            std::optional<std::size_t> at = isNew ? std::nullopt : findRecord(key, r.id, StoreOp::npos);
            // A new record read in whole a moment ago (after a reconnection) is not put in twice:
            // it would be near the front, where new records go.
            if (isNew && alreadyNearFront(key, r.text))
                continue;
            StoreOp op;
            op.key = key;
            op.items = {r.text};
            // A found record is replaced in place; otherwise it goes before its next record when
            // that is found, else at the end. Example: with [x,y] and new r whose next is y, pos
            // is 1, giving [x,r,y].
            if (at) {
                op.pos = *at;
                op.remove = 1;
            } else {
                const std::size_t n = m_mirror[key]->sizes.size();
                const auto next = r.next.empty() ? std::nullopt : findRecord(key, r.next, 0);
                op.pos = next.value_or(n);
                op.remove = 0;
            }
            // mutableEntry copies a shared entry first, so a snapshot keeps the list as it was.
            Entry& e = mutableEntry(key);
            e.edit(op.pos, op.remove, op.items);
            p.records.push_back({false, isNew, r.id, r.next, std::move(r.text)});
        }
        // Ids the server no longer has are gone.
        for (const auto& id : plain) {
            if (std::any_of(found.begin(), found.end(), [&id](const PgLink::Record& r) { return r.id == id.toStdString(); }))
                continue;
            // Only an id memory still has is removed and reported gone.
            if (const auto at = findRecord(key, id.toStdString(), StoreOp::npos)) {
                mutableEntry(key).edit(*at, 1, {});
                p.records.push_back({true, false, id.toStdString(), {}, {}});
            }
        }
        out.push_back(std::move(p));
    }
    // Keys that could not be read record by record are read whole, in one request.
    if (!whole.isEmpty()) {
        auto more = pullKeys(whole);
        out.insert(out.end(), std::make_move_iterator(more.begin()), std::make_move_iterator(more.end()));
    }
    return out;
}

StoreDb::OpenState StoreDb::open()
{
    // A server location skips every file step.
    if (isServerLocation(m_path))
        return openServer();
    const QFileInfo info(m_path);
    // Whether the file existed before opening decides, on failure, whether the store may run in
    // memory instead.
    const bool existed = info.exists();
    const OpenResult first = openAt(m_path);
    if (first == OpenResult::Ok)
        return OpenState::Ok;
    if (first == OpenResult::Failed) {
        closeDb();
        // The real store may be there: never start on an empty one in its place.
        const QFileInfo dir(info.absolutePath());
        if (existed || (dir.exists() && !dir.isReadable()) || QFile::exists(m_path))
            return OpenState::Failed;
        // With nothing on disk to lose, the store runs in memory and reports itself Unavailable.
        if (openAt(QStringLiteral(":memory:")) == OpenResult::Ok)
            return OpenState::Unavailable;
        return OpenState::Failed;
    }
    // A damaged file is kept aside, never deleted, and never overwritten with defaults.
    closeDb();
    // The damaged file is moved beside itself, under a name stamped with the clock to the second.
    const QString aside = info.absolutePath() + QStringLiteral("/kelu-danado-") +
                          Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".db");
    if (!QFile::rename(m_path, aside)) {
        m_openError = QStringLiteral("los datos están dañados y no se pudieron apartar: ") + m_openError;
        return OpenState::Failed;
    }
    // The log and shared-memory files follow it where they exist; these renames are not checked.
    for (const char* suffix : {"-wal", "-shm"})
        QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
    m_movedTo = aside;
    // A fresh store then opens at the old path and reports Damaged, with m_movedTo naming the kept
    // file.
    if (openAt(m_path) == OpenResult::Ok)
        return OpenState::Damaged;
    closeDb();
    return OpenState::Failed;
}

// Every key the mirror holds, whether already stored or still waiting.
QStringList StoreDb::keys() const
{
    QStringList out;
    for (const auto& [k, e] : m_mirror)
        out.append(k);
    return out;
}

// True while any key waits for the file or any write waits for the server.
bool StoreDb::hasPending() const
{
    return !m_dirty.empty() || !m_unsent.empty();
}

bool StoreDb::isDirty(const QString& key) const
{
    if (m_dirty.count(key))
        return true;
    for (const auto& [uid, ops] : m_unsent)
        for (const auto& op : ops)
            if (op.key == key)
                return true;
    return false;
}

// Keys in server-queued writes are added once each, then the keys waiting for the file.
QStringList StoreDb::pendingKeys() const
{
    QStringList out;
    for (const auto& [uid, ops] : m_unsent)
        for (const auto& op : ops)
            if (!out.contains(op.key))
                out.append(op.key);
    for (const auto& k : m_dirty)
        out.append(k);
    return out;
}

// The mirror's entry, or null; the pointer is good only until the mirror next replaces that key.
const StoreDb::Entry* StoreDb::entry(const QString& key) const
{
    const auto it = m_mirror.find(key);
    return it == m_mirror.end() ? nullptr : it->second.get();
}

std::optional<std::string> StoreDb::text(const QString& key) const
{
    const auto* e = entry(key);
    if (!e)
        return std::nullopt;
    // Texts and warm lists are built from memory; a cold list is built from the file in the same
    // [a,b] form.
    if (!e->list || !e->cold)
        return e->assembled();
    std::string out;
    out.reserve(e->size());
    out += '[';
    bool first = true;
    if (!itemsOf(handle(), key, *e, [&](std::string_view t) {
            if (!first)
                out += ',';
            first = false;
            out += t;
            return true;
        }))
        return std::string(); // not JSON: read as a text that cannot be used, never as absent
    out += ']';
    return out;
}

// False for a missing key or a text, and when a cold list cannot be read.
bool StoreDb::eachItem(const QString& key, const std::function<bool(std::string_view)>& fn) const
{
    const auto* e = entry(key);
    return e && itemsOf(handle(), key, *e, fn);
}

// Shares the current entry pointers under prefix, so later changes replace entries instead of
// editing the ones the snapshot holds; a file view is opened only when some entry is cold.
StoreDb::Snapshot StoreDb::snapshot(QLatin1StringView prefix) const
{
    Snapshot out;
    bool cold = false;
    for (const auto& [k, e] : m_mirror)
        if (k.startsWith(prefix)) {
            out.entries.emplace_back(k, e);
            cold = cold || e->cold;
        }
    if (cold)
        out.file = std::make_shared<const FileView>(m_path);
    return out;
}

// The main file plus its log; zero for a server and for an in-memory store, which have no file.
std::uint64_t StoreDb::diskSize() const
{
    if (m_pg || m_path == QLatin1String(":memory:"))
        return 0;
    return static_cast<std::uint64_t>(QFileInfo(m_path).size() + QFileInfo(m_path + QStringLiteral("-wal")).size());
}

// Gives an entry this store may change: a missing key gets a new empty entry, and an entry someone
// else also holds is copied first so they keep the old one.
StoreDb::Entry& StoreDb::mutableEntry(const QString& key)
{
    auto& slot = m_mirror[key];
    if (!slot)
        slot = std::make_shared<Entry>();
    else if (slot.use_count() > 1) // a backup still reads this one: change a copy
        slot = std::make_shared<Entry>(*slot);
    return *slot;
}

// One element's text by position: a cold list with no edits reads that one row by its seq, a cold
// list with edits is warmed first, and a warm list answers from memory. A position past the end
// gives nullopt.
std::optional<std::string> StoreDb::itemText(const QString& key, std::size_t pos)
{
    const auto it = m_mirror.find(key);
    if (it == m_mirror.end() || !it->second->list || pos >= it->second->sizes.size())
        return std::nullopt;
    const Entry* e = it->second.get();
    // A single row can be read only while seqs still covers the position.
    if (e->cold && e->edits.empty() && pos < e->seqs.size()) {
        sqlite3* h = handle();
        sqlite3_stmt* st = nullptr;
        if (!h || sqlite3_prepare_v2(h, "SELECT value FROM items WHERE key = ? AND seq = ?", -1, &st, nullptr) != SQLITE_OK)
            return std::nullopt;
        const QByteArray k = key.toUtf8();
        sqlite3_bind_text(st, 1, k.constData(), static_cast<int>(k.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, e->seqs[pos]);
        std::optional<std::string> out;
        if (sqlite3_step(st) == SQLITE_ROW) {
            const auto* b = static_cast<const char*>(sqlite3_column_blob(st, 0));
            out = std::string(b ? b : "", static_cast<std::size_t>(sqlite3_column_bytes(st, 0)));
        }
        sqlite3_finalize(st);
        return out;
    }
    if (e->cold) {
        Entry& m = mutableEntry(key);
        if (!warm(m, key))
            return std::nullopt;
        // e now points at the mirror's own entry, which may be a new copy.
        e = &m;
    }
    return e->items[pos];
}

// Tries the hint first, then scans from the start for the first element with that id. Example:
// hint 4 for a record now at 2: the id at 4 differs and the scan finds it at 2.
std::optional<std::size_t> StoreDb::findRecord(const QString& key, const std::string& id, std::size_t hint)
{
    const char* field = idField(key);
    if (const auto t = itemText(key, hint); t && idOfText(*t, field) == id)
        return hint;
    std::optional<std::size_t> found;
    std::size_t i = 0;
    eachItem(key, [&](std::string_view t) {
        if (idOfText(t, field) == id) {
            found = i;
            return false;
        }
        ++i;
        return true;
    });
    return found;
}

// Turns a record op (Add, Remove or any other record kind) into a Splice at a position in this
// store's list, or returns false when a strict op cannot be placed as asked.
bool StoreDb::toSplice(StoreOp& op)
{
    const auto it = m_mirror.find(op.key);
    const std::size_t n = it != m_mirror.end() && it->second->list ? it->second->sizes.size() : 0;
    // Where a record with no current position goes: the front, before its anchor when found, else
    // the end.
    auto place = [&]() -> std::size_t {
        if (op.at == StoreOp::At::Front)
            return 0;
        if (op.at == StoreOp::At::Before && n > 0)
            if (const auto a = findRecord(op.key, op.anchor, op.hint))
                return *a;
        return n;
    };
    std::optional<std::size_t> at;
    // An Add never looks for an existing record with its id.
    if (op.kind != StoreOp::Kind::Add && n > 0) {
        at = findRecord(op.key, op.id, op.hint);
        // A record whose id does not read back the same way is where this program last saw it.
        if (!at && op.hint < n && !op.strict)
            at = op.hint;
    }
    std::string text;
    switch (op.kind) {
    case StoreOp::Kind::Add:
        op.pos = place();
        op.remove = 0;
        text = std::move(op.text);
        break;
    case StoreOp::Kind::Remove:
        // A strict Remove of an id that is not found fails.
        if (op.strict && !at)
            return false;
        op.pos = at.value_or(n);
        // A non-strict Remove of an id that is not found becomes an empty splice at the end, which
        // changes nothing.
        op.remove = at ? 1 : 0;
        break;
    default: {
        // A record that is not found is put in as new unless the op is strict.
        if (!at) {
            if (op.strict)
                return false;
            op.pos = place();
            op.remove = 0;
            text = std::move(op.text);
            break;
        }
        op.pos = *at;
        op.remove = 1;
        // When the record changed since base was read, a strict op fails and one with fields has
        // them carried onto the current text; otherwise the op's text replaces the record.
        if (op.strict || !op.fields.empty()) {
            const auto current = itemText(op.key, *at);
            if (current && *current != op.base) {
                if (op.strict)
                    return false;
                text = carryOnto(*current, op);
                break;
            }
        }
        text = std::move(op.text);
        break;
    }
    }
    op.items.clear();
    // A Remove splices nothing in.
    if (op.kind != StoreOp::Kind::Remove)
        op.items.push_back(std::move(text));
    op.kind = StoreOp::Kind::Splice;
    return true;
}

// Changes memory for every op of the write, then stores the gathered work in one transaction; the
// result tells stored, refused, conflicted or waiting for a held file.
StoreDb::Applied StoreDb::apply(std::vector<StoreOp> ops)
{
    if (m_pg)
        return applyServer(std::move(ops), false);
    // A strict change of a record that moved on refuses the whole write before anything changes.
    for (const auto& op : ops)
        if (op.strict && op.isRecord()) {
            // Each strict op is tried on a copy, so nothing changes until every strict op has
            // passed.
            StoreOp probe = op;
            if (!toSplice(probe))
                return Applied::Conflict;
        }
    // The mirror always takes the change; the file takes it only when it fits and SQLite agrees.
    std::vector<Pending> work;
    for (auto& op : ops) {
        // Each op is converted against the mirror as the write's earlier ops have already changed
        // it.
        if (op.isRecord())
            toSplice(op);
        if (op.kind == StoreOp::Kind::Splice && op.remove == 0 && op.items.empty()) {
            // Changes nothing, and must not turn a text the program could not read into a list;
            // on a key that waits, it asks for what waits to be written.
            if (m_dirty.count(op.key) &&
                std::none_of(work.begin(), work.end(), [&op](const Pending& w) { return w.key == op.key; }))
                work.push_back({op.key, false, {}});
            continue;
        }
        // Several splices of one key in a write gather their rows: each row keeps its last text
        // (or its deletion), and new rows take numbers no row has. Anything else on a key the
        // write already changed rewrites that key whole.
        auto same = std::find_if(work.begin(), work.end(), [&op](const Pending& w) { return w.key == op.key; });
        if (same == work.end()) {
            work.push_back({op.key, false, {}});
            same = work.end() - 1;
        } else if (op.kind != StoreOp::Kind::Splice) {
            same->full = true;
        }
        Pending& p = *same;
        const auto found = m_mirror.find(op.key);
        const bool isList = found != m_mirror.end() && found->second->list;
        // A list that waits only for some rows takes the edit as rows too; one that waits whole
        // is written whole.
        const bool canSplice = op.kind == StoreOp::Kind::Splice && !p.full && isList &&
                               (!m_dirty.count(op.key) || m_rowsBehind.count(op.key));
        switch (op.kind) {
        case StoreOp::Kind::Delete:
            m_mirror.erase(op.key);
            p.full = true;
            continue;
        case StoreOp::Kind::Text: {
            auto e = std::make_shared<Entry>();
            e->text = std::move(op.text);
            m_mirror[op.key] = std::move(e);
            p.full = true;
            continue;
        }
        case StoreOp::Kind::List: {
            auto e = std::make_shared<Entry>();
            e->list = true;
            e->setItems(std::move(op.items));
            m_mirror[op.key] = std::move(e);
            p.full = true;
            continue;
        }
        case StoreOp::Kind::Splice:
        case StoreOp::Kind::Add: // made into splices above
        case StoreOp::Kind::Put:
        case StoreOp::Kind::Remove:
            break;
        }
        if (!isList) {
            // Nothing to splice into: the op is relative to an empty list.
            auto fresh = std::make_shared<Entry>();
            fresh->list = true;
            m_mirror[op.key] = std::move(fresh);
        }
        Entry& e = mutableEntry(op.key);
        const std::size_t n = e.sizes.size();
        const std::size_t pos = std::min(op.pos, n);
        const std::size_t rem = std::min(op.remove, n - pos);
        const std::size_t m = op.items.size();
        // Written whole: the mirror takes the edit, and writeWork renumbers the rows.
        if (!canSplice) {
            e.edit(pos, rem, op.items);
            p.full = true;
            continue;
        }
        // The new rows go before the first replaced one; the rest replace rows in place; rows
        // left over are deleted. Only the rows that change are touched.
        const std::size_t added = m > rem ? m - rem : 0;
        // Example: at pos 2, removing 3 rows and adding 1 text gives added 0 and inPlace 1:
        // seqs[2] takes the text, and seqs[3] and seqs[4] are deleted. Removing 1 and adding 3
        // gives added 2 and inPlace 1: two new rows go before seqs[2], which takes the third text.
        const std::size_t inPlace = m - added;
        for (std::size_t i = 0; i < inPlace; ++i)
            p.rows[e.seqs[pos + i]] = op.items[added + i];
        for (std::size_t i = pos + inPlace; i < pos + rem; ++i)
            p.rows[e.seqs[i]] = std::nullopt;
        std::vector<std::int64_t> fresh(added);
        bool room = true;
        // New row numbers go below the first row at the front and after the last at the end; in
        // the middle they are used only if the gap between the neighbours holds them all. Example:
        // neighbours 10 and 14 take up to 3 new rows as 11, 12, 13, while 10 and 11 leave no room.
        if (added > 0) {
            std::int64_t first = 0;
            const auto k = static_cast<std::int64_t>(added);
            if (pos == 0)
                first = (e.seqs.empty() ? 0 : e.seqs.front()) - k;
            else if (pos == n)
                first = e.seqs.back() + 1;
            else if (e.seqs[pos] - e.seqs[pos - 1] > k)
                first = e.seqs[pos - 1] + 1;
            else
                room = false;
            for (std::size_t i = 0; i < added; ++i)
                fresh[i] = first + static_cast<std::int64_t>(i);
        }
        if (!room) {
            // No free row numbers between the neighbours (an insertion in the middle, which is
            // rare): the list is written whole.
            p.rows.clear();
            e.edit(pos, rem, op.items);
            p.full = true;
            continue;
        }
        for (std::size_t i = 0; i < added; ++i)
            p.rows[fresh[i]] = op.items[i];
        // The mirror's seqs follow the same edit: rows replaced in place keep their numbers,
        // deleted ones go, and the new ones come in before them.
        e.edit(pos, rem, op.items);
        const auto at = e.seqs.begin() + static_cast<std::ptrdiff_t>(pos);
        e.seqs.erase(at + static_cast<std::ptrdiff_t>(inPlace), at + static_cast<std::ptrdiff_t>(rem));
        e.seqs.insert(e.seqs.begin() + static_cast<std::ptrdiff_t>(pos), fresh.begin(), fresh.end());
    }
    // m_waiting stays set from a held-file failure until retryPending succeeds.
    if (m_waiting) {
        // The file is held by another program: memory takes the change, the retry stores it.
        gather(work);
        leaveBehind(work);
        return Applied::Busy;
    }
    return writeWork(work);
}

// Runs apply with a way back: the mirror entries, waiting marks and waiting rows of every key the
// ops touch are saved first and restored when the write is not Ok or throws.
StoreDb::Applied StoreDb::applyAll(std::vector<StoreOp> ops)
{
    // Holding the old entries keeps them as they are: a change to a shared entry changes a copy.
    struct Before
    {
        QString key;
        std::shared_ptr<Entry> entry;
        bool dirty;
        std::optional<Rows> rows;
    };
    std::vector<Before> before;
    for (const auto& op : ops) {
        // Each key is saved once, as it was before the first op.
        if (std::any_of(before.begin(), before.end(), [&op](const Before& b) { return b.key == op.key; }))
            continue;
        const auto it = m_mirror.find(op.key);
        const auto rows = m_rowsBehind.find(op.key);
        before.push_back({op.key, it == m_mirror.end() ? nullptr : it->second, m_dirty.count(op.key) > 0,
                          rows == m_rowsBehind.end() ? std::nullopt : std::optional<Rows>(rows->second)});
    }
    auto undo = [&] {
        for (const auto& b : before) {
            if (b.entry)
                m_mirror[b.key] = b.entry;
            else
                m_mirror.erase(b.key);
            if (b.dirty)
                m_dirty.insert(b.key);
            else
                m_dirty.erase(b.key);
            if (b.rows)
                m_rowsBehind[b.key] = *b.rows;
            else
                m_rowsBehind.erase(b.key);
        }
    };
    // The server path does not use undo: all-or-nothing there keeps memory unchanged on a refusal,
    // and a conflict rereads the keys from the server.
    if (m_pg)
        return applyServer(std::move(ops), true);
    Applied result = Applied::Refused;
    try {
        result = apply(std::move(ops));
    } catch (...) {
        undo();
        throw;
    }
    // Busy and Refused undo as well, so a change that could not be stored does not wait in memory
    // for a later write.
    if (result != Applied::Ok)
        undo();
    return result;
}

// Retries every key waiting for the file, each written whole or by its waiting rows as gather
// decides; m_waiting then follows the result, so apply writes to the file again once this is no
// longer Busy. On a server it resends the queued writes.
StoreDb::Applied StoreDb::retryPending()
{
    if (m_pg)
        return sendUnsent();
    std::vector<Pending> work;
    for (const auto& k : m_dirty)
        work.push_back({k, false, {}});
    const Applied result = work.empty() ? Applied::Ok : writeWork(work);
    m_waiting = result == Applied::Busy;
    return result;
}

bool StoreDb::fits(const std::vector<Pending>& work, std::uint64_t& total, std::map<QString, std::size_t>& sizes) const
{
    // Capacity counts the text the file would hold afterwards, and what SQLite really takes on
    // disk (pages, log) where that is more.
    total = m_storedTotal;
    // Each key's new size replaces its stored size in the total; a deleted key counts 0.
    for (const auto& p : work) {
        const auto* e = entry(p.key);
        const std::size_t s = e ? e->size() : 0;
        const auto old = m_storedSize.find(p.key);
        total -= old == m_storedSize.end() ? 0 : old->second;
        total += s;
        sizes[p.key] = s;
    }
    if (total > m_capacity)
        return false;
    // SQLite's pages and log take more than the text; a growing store is measured on disk as well
    // (with room for SQLite's own fixed overhead).
    if (total <= m_storedTotal)
        return true;
    // The growth is added to what the file and log take now, allowed up to a quarter over capacity
    // plus 1 MiB. Example: a 1 GiB capacity allows 1.25 GiB plus 1 MiB on disk.
    const std::uint64_t onDisk = diskSize() + (total - m_storedTotal);
    return onDisk <= m_capacity + m_capacity / 4 + (1u << 20);
}

// Merges what already waits for each key into this write: a key waiting with no waiting rows is
// written whole, and waiting rows are merged under this write's rows, which win. Waiting rows
// leave m_rowsBehind either way, since the work now carries them.
void StoreDb::gather(std::vector<Pending>& work)
{
    for (auto& p : work) {
        if (!p.full && m_dirty.count(p.key)) {
            const auto it = m_rowsBehind.find(p.key);
            if (it == m_rowsBehind.end()) {
                p.full = true;
            } else {
                // The later edit of a row wins; a row added and then deleted is deleted (harmlessly).
                Rows rows = std::move(it->second);
                for (auto& [seq, text] : p.rows)
                    rows[seq] = std::move(text);
                p.rows = std::move(rows);
            }
        }
        if (p.full)
            p.rows.clear();
        m_rowsBehind.erase(p.key);
    }
}

// The reverse when a write cannot be stored: every key is marked waiting, and a row-level key
// keeps its rows for the next try, while a full key is written whole from the mirror then.
void StoreDb::leaveBehind(std::vector<Pending>& work)
{
    for (auto& p : work) {
        m_dirty.insert(p.key);
        if (!p.full)
            m_rowsBehind[p.key] = std::move(p.rows);
    }
}

// Stores gathered work in one transaction after checking capacity and warming lists to be written
// whole; on any failure nothing is committed and the work is left waiting.
StoreDb::Applied StoreDb::writeWork(std::vector<Pending>& work)
{
    gather(work);
    auto wait = [&](Applied why) {
        leaveBehind(work);
        return why;
    };
    std::uint64_t total = 0;
    std::map<QString, std::size_t> newSizes;
    if (!fits(work, total, newSizes))
        return wait(Applied::Refused);
    // A list written whole needs its texts, read before the write begins to delete rows.
    for (const auto& p : work) {
        const auto it = m_mirror.find(p.key);
        if (p.full && it != m_mirror.end() && it->second->cold &&
            !warm(mutableEntry(p.key), p.key))
            return wait(Applied::Refused);
    }

    // Rolls back and tells a held file (busy or locked) from any other failure; only the former
    // sets m_waiting, which makes apply keep later writes in memory.
    auto failed = [&](const QSqlError& e) {
        m_db.rollback();
        const int code = sqliteCode(e);
        m_waiting = code == kBusy || code == kLocked;
        return wait(m_waiting ? Applied::Busy : Applied::Refused);
    };
    if (!m_db.transaction())
        return failed(m_db.lastError());
    bool ok = true;
    QSqlError err;
    std::size_t written = 0;
    QSqlQuery del(m_db), kvPut(m_db), kvDel(m_db), itemsDel(m_db);
    // Rows go in straight through SQLite: a list written whole is hundreds of thousands of them.
    sqlite3* const h = handle();
    // The unique_ptr finalises the insert statement on every early return as well.
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> ins(nullptr, sqlite3_finalize);
    auto rawError = [h](int rc) {
        return QSqlError(QStringLiteral("SQLite"), h ? QString::fromUtf8(sqlite3_errmsg(h)) : QString(),
                         QSqlError::StatementError, QString::number(rc));
    };
    // SQLITE_STATIC is enough: the step runs before the call returns, while key and text are still
    // alive.
    auto insert = [&](const QByteArray& key, std::int64_t seq, const std::string& text) {
        sqlite3_stmt* st = ins.get();
        sqlite3_bind_text(st, 1, key.constData(), static_cast<int>(key.size()), SQLITE_STATIC);
        sqlite3_bind_int64(st, 2, seq);
        sqlite3_bind_blob64(st, 3, text.data(), text.size(), SQLITE_STATIC);
        const int rc = sqlite3_step(st);
        sqlite3_reset(st);
        if (rc != SQLITE_DONE) {
            err = rawError(rc);
            ok = false;
        }
        return ok;
    };
    auto step = [&](QSqlQuery& q) {
        if (!q.exec()) {
            err = q.lastError();
            ok = false;
        }
        return ok;
    };
    sqlite3_stmt* prepared = nullptr;
    const int prc = h ? sqlite3_prepare_v2(h, "INSERT OR REPLACE INTO items(key, seq, value) VALUES(?, ?, ?)", -1,
                                           &prepared, nullptr)
                      : SQLITE_MISUSE;
    ins.reset(prepared);
    ok = prc == SQLITE_OK && del.prepare(QStringLiteral("DELETE FROM items WHERE key = ? AND seq = ?")) &&
         kvPut.prepare(QStringLiteral("INSERT OR REPLACE INTO kv(key, value, list) VALUES(?, ?, ?)")) &&
         kvDel.prepare(QStringLiteral("DELETE FROM kv WHERE key = ?")) &&
         itemsDel.prepare(QStringLiteral("DELETE FROM items WHERE key = ?"));
    if (!ok)
        err = prc != SQLITE_OK ? rawError(prc) : m_db.lastError();
    for (const auto& p : work) {
        if (!ok)
            break;
        // Row-level work deletes or replaces only the listed rows, and leaves the list's kv row as
        // it is.
        if (!p.full) {
            const QByteArray key = p.key.toUtf8();
            for (const auto& [seq, text] : p.rows) {
                if (!text) {
                    del.addBindValue(p.key);
                    del.addBindValue(QVariant::fromValue<qlonglong>(seq));
                    if (!step(del))
                        break;
                    continue;
                }
                if (!insert(key, seq, *text))
                    break;
                written += text->size();
            }
            continue;
        }
        // Full work deletes all the key's rows, then either drops its kv row when the key was
        // deleted, or writes it: a text as its value, a list as a NULL value with list 1, followed
        // by its rows numbered from 0.
        itemsDel.addBindValue(p.key);
        if (!step(itemsDel))
            break;
        if (!m_mirror.count(p.key)) {
            kvDel.addBindValue(p.key);
            // A failed delete still clears ok, which stops the loop at its next turn and rolls
            // back.
            step(kvDel);
            continue;
        }
        Entry& e = mutableEntry(p.key);
        kvPut.addBindValue(p.key);
        kvPut.addBindValue(e.list ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(blob(e.text)));
        kvPut.addBindValue(e.list ? 1 : 0);
        if (!step(kvPut))
            break;
        written += e.text.size();
        if (e.list) {
            const QByteArray key = p.key.toUtf8();
            // The mirror's seqs are renumbered to match, so later row-level edits address the rows
            // just written.
            e.seqs.resize(e.items.size());
            for (std::size_t i = 0; i < e.items.size() && ok; ++i) {
                e.seqs[i] = static_cast<std::int64_t>(i);
                if (!insert(key, e.seqs[i], e.items[i]))
                    break;
                written += e.items[i].size();
            }
        }
    }
    // The insert statement is finalised before the commit.
    ins.reset();
    if (!ok)
        return failed(err);
    if (!m_db.commit())
        return failed(m_db.lastError());
    // Stored sizes and waiting marks change only after the commit; a deleted key's stored size is
    // dropped.
    m_storedTotal = total;
    for (const auto& [k, s] : newSizes) {
        m_storedSize[k] = s;
        m_dirty.erase(k);
        if (!m_mirror.count(k))
            m_storedSize.erase(k);
        // A list just written whole drops its texts from memory again.
        cool(k);
    }
    // TRUNCATE also empties the log file after folding it back.
    if (written >= kCheckpointAfter)
        exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return Applied::Ok;
}

} // namespace kelu
