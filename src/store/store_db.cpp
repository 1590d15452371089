#include "store_db.h"

#include "model/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>

namespace kelu {

namespace {

// A view of the text for binding, not a copy: it is bound only while the text stays as it is, and
// SQLite copies it into the file as the statement runs.
QByteArray blob(const std::string& s)
{
    return QByteArray::fromRawData(s.data(), static_cast<qsizetype>(s.size()));
}

std::string fromBlob(const QVariant& v)
{
    const QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

// SQLite's primary result codes that matter here.
constexpr int kBusy = 5, kLocked = 6, kCorrupt = 11, kNotADb = 26;

// After a large write the log is folded back into the file, so it never keeps growing.
constexpr std::size_t kCheckpointAfter = 1u << 20;

} // namespace

struct StoreDb::Pending
{
    QString key;
    bool full = false;
    std::vector<std::int64_t> removeSeqs;
    std::vector<std::pair<std::int64_t, std::string>> upserts;
};

std::size_t StoreDb::Entry::size() const
{
    if (!list)
        return text.size();
    std::size_t n = 2 + (items.empty() ? 0 : items.size() - 1);
    for (const auto& i : items)
        n += i.size();
    return n;
}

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

int StoreDb::sqliteCode(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? (code & 0xFF) : 0;
}

QString StoreDb::errorText(const QSqlError& e)
{
    QString t = e.databaseText();
    if (t.isEmpty())
        t = e.driverText();
    if (!e.nativeErrorCode().isEmpty())
        t += QStringLiteral(" (código %1)").arg(e.nativeErrorCode());
    return t.trimmed();
}

StoreDb::StoreDb(QString path, std::uint64_t capacity)
    : m_path(std::move(path)), m_conn(QUuid::createUuid().toString()), m_capacity(capacity)
{
}

StoreDb::~StoreDb()
{
    closeDb();
}

void StoreDb::closeDb()
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_conn);
    }
}

bool StoreDb::exec(const QString& sql)
{
    QSqlQuery q(m_db);
    return q.exec(sql);
}

StoreDb::OpenResult StoreDb::openAt(const QString& path)
{
    closeDb();
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
    m_db.setDatabaseName(path);
    // Short waits: a file held by another program is reported and retried, never waited on for long.
    m_db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=250"));
    QSqlError err;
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
    ok = ok && run(QStringLiteral("PRAGMA journal_mode=WAL")) && run(QStringLiteral("PRAGMA synchronous=FULL")) &&
         run(QStringLiteral("PRAGMA journal_size_limit=1048576")) &&
         run(QStringLiteral("PRAGMA quick_check"), &check);
    if (ok && check != QLatin1String("ok")) {
        m_openError = check;
        return OpenResult::Damaged;
    }
    QString version;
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
    m_openError = errorText(err);
    const int code = sqliteCode(err);
    // Only SQLite's own word that the file is not a database, or is corrupt, counts as damage.
    return code == kNotADb || code == kCorrupt ? OpenResult::Damaged : OpenResult::Failed;
}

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
    QSqlQuery it(m_db);
    it.setForwardOnly(true);
    if (!it.exec(QStringLiteral("SELECT key, seq, value FROM items ORDER BY key, seq")))
        return fail(it);
    QString lastKey;
    Entry* e = nullptr;
    while (it.next()) {
        const QString key = it.value(0).toString();
        if (!e || key != lastKey) {
            lastKey = key;
            const auto found = m_mirror.find(key);
            e = found != m_mirror.end() && found->second->list ? found->second.get() : nullptr;
            if (!e)
                continue; // rows without a list key are leftovers
        }
        e->seqs.push_back(it.value(1).toLongLong());
        e->items.push_back(fromBlob(it.value(2)));
    }
    if (it.lastError().isValid())
        return fail(it);
    m_storedSize.clear();
    m_storedTotal = 0;
    for (const auto& [k, en] : m_mirror) {
        const auto s = en->size();
        m_storedSize[k] = s;
        m_storedTotal += s;
    }
    return true;
}

StoreDb::OpenState StoreDb::open()
{
    const QFileInfo info(m_path);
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
        if (openAt(QStringLiteral(":memory:")) == OpenResult::Ok)
            return OpenState::Unavailable;
        return OpenState::Failed;
    }
    // A damaged file is kept aside, never deleted, and never overwritten with defaults.
    closeDb();
    const QString aside = info.absolutePath() + QStringLiteral("/kelu-danado-") +
                          Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".db");
    if (!QFile::rename(m_path, aside)) {
        m_openError = QStringLiteral("los datos están dañados y no se pudieron apartar: ") + m_openError;
        return OpenState::Failed;
    }
    for (const char* suffix : {"-wal", "-shm"})
        QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
    m_movedTo = aside;
    if (openAt(m_path) == OpenResult::Ok)
        return OpenState::Damaged;
    closeDb();
    return OpenState::Failed;
}

QStringList StoreDb::keys() const
{
    QStringList out;
    for (const auto& [k, e] : m_mirror)
        out.append(k);
    return out;
}

QStringList StoreDb::pendingKeys() const
{
    QStringList out;
    for (const auto& k : m_dirty)
        out.append(k);
    return out;
}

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
    return e->assembled();
}

StoreDb::Snapshot StoreDb::snapshot(QLatin1StringView prefix) const
{
    Snapshot out;
    for (const auto& [k, e] : m_mirror)
        if (k.startsWith(prefix))
            out.emplace_back(k, e);
    return out;
}

std::uint64_t StoreDb::diskSize() const
{
    if (m_path == QLatin1String(":memory:"))
        return 0;
    return static_cast<std::uint64_t>(QFileInfo(m_path).size() + QFileInfo(m_path + QStringLiteral("-wal")).size());
}

StoreDb::Entry& StoreDb::mutableEntry(const QString& key)
{
    auto& slot = m_mirror[key];
    if (!slot)
        slot = std::make_shared<Entry>();
    else if (slot.use_count() > 1) // a backup still reads this one: change a copy
        slot = std::make_shared<Entry>(*slot);
    return *slot;
}

StoreDb::Applied StoreDb::apply(const std::vector<StoreOp>& ops)
{
    // The mirror always takes the change; the file takes it only when it fits and SQLite agrees.
    std::vector<Pending> work;
    for (const auto& op : ops) {
        if (op.kind == StoreOp::Kind::Splice && op.remove == 0 && op.items.empty())
            continue; // changes nothing, and must not turn a text the program could not read into a list
        // A second op on a key in the same batch rewrites that key whole: row edits of the two
        // ops cannot be replayed in a fixed order of deletions and insertions.
        auto same = std::find_if(work.begin(), work.end(), [&op](const Pending& w) { return w.key == op.key; });
        if (same == work.end()) {
            work.push_back({op.key, false, {}, {}});
            same = work.end() - 1;
        } else {
            same->full = true;
        }
        Pending& p = *same;
        const auto found = m_mirror.find(op.key);
        const bool isList = found != m_mirror.end() && found->second->list;
        const bool canSplice = op.kind == StoreOp::Kind::Splice && !p.full && isList && !m_dirty.count(op.key);
        switch (op.kind) {
        case StoreOp::Kind::Delete:
            m_mirror.erase(op.key);
            p.full = true;
            continue;
        case StoreOp::Kind::Text: {
            auto e = std::make_shared<Entry>();
            e->text = op.text;
            m_mirror[op.key] = std::move(e);
            p.full = true;
            continue;
        }
        case StoreOp::Kind::List: {
            auto e = std::make_shared<Entry>();
            e->list = true;
            e->items = op.items;
            m_mirror[op.key] = std::move(e);
            p.full = true;
            continue;
        }
        case StoreOp::Kind::Splice:
            break;
        }
        if (!isList) {
            // Nothing to splice into: the op is relative to an empty list.
            auto fresh = std::make_shared<Entry>();
            fresh->list = true;
            m_mirror[op.key] = std::move(fresh);
        }
        Entry& e = mutableEntry(op.key);
        const std::size_t n = e.items.size();
        const std::size_t pos = std::min(op.pos, n);
        const std::size_t rem = std::min(op.remove, n - pos);
        const std::size_t m = op.items.size();
        if (!canSplice) {
            e.items.erase(e.items.begin() + pos, e.items.begin() + pos + rem);
            e.items.insert(e.items.begin() + pos, op.items.begin(), op.items.end());
            p.full = true;
            continue;
        }
        if (rem == m) {
            for (std::size_t i = 0; i < m; ++i) {
                e.items[pos + i] = op.items[i];
                p.upserts.emplace_back(e.seqs[pos + i], op.items[i]);
            }
        } else if (pos == 0 && rem == 0) {
            const std::int64_t base = e.seqs.empty() ? 0 : e.seqs.front();
            std::vector<std::int64_t> fresh(m);
            for (std::size_t i = 0; i < m; ++i) {
                fresh[i] = base - static_cast<std::int64_t>(m - i);
                p.upserts.emplace_back(fresh[i], op.items[i]);
            }
            e.items.insert(e.items.begin(), op.items.begin(), op.items.end());
            e.seqs.insert(e.seqs.begin(), fresh.begin(), fresh.end());
        } else {
            // Rewrite everything from pos on: removing or adding in the middle of a list is rare.
            for (std::size_t i = pos; i < n; ++i)
                p.removeSeqs.push_back(e.seqs[i]);
            e.items.erase(e.items.begin() + pos, e.items.begin() + pos + rem);
            e.items.insert(e.items.begin() + pos, op.items.begin(), op.items.end());
            e.seqs.resize(pos);
            std::int64_t next = pos > 0 ? e.seqs[pos - 1] + 1 : 0;
            for (std::size_t i = pos; i < e.items.size(); ++i) {
                e.seqs.push_back(next);
                p.upserts.emplace_back(next++, e.items[i]);
            }
        }
    }
    if (m_waiting) {
        // The file is held by another program: memory takes the change, the retry stores it.
        for (const auto& p : work)
            m_dirty.insert(p.key);
        return Applied::Busy;
    }
    return writeWork(work);
}

StoreDb::Applied StoreDb::applyAll(const std::vector<StoreOp>& ops)
{
    // Holding the old entries keeps them as they are: a change to a shared entry changes a copy.
    struct Before
    {
        QString key;
        std::shared_ptr<Entry> entry;
        bool dirty;
    };
    std::vector<Before> before;
    for (const auto& op : ops) {
        if (std::any_of(before.begin(), before.end(), [&op](const Before& b) { return b.key == op.key; }))
            continue;
        const auto it = m_mirror.find(op.key);
        before.push_back({op.key, it == m_mirror.end() ? nullptr : it->second, m_dirty.count(op.key) > 0});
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
        }
    };
    Applied result = Applied::Refused;
    try {
        result = apply(ops);
    } catch (...) {
        undo();
        throw;
    }
    if (result != Applied::Ok)
        undo();
    return result;
}

StoreDb::Applied StoreDb::retryPending()
{
    std::vector<Pending> work;
    for (const auto& k : m_dirty)
        work.push_back({k, true, {}, {}});
    const Applied result = work.empty() ? Applied::Ok : writeWork(work);
    m_waiting = result == Applied::Busy;
    return result;
}

bool StoreDb::fits(const std::vector<Pending>& work, std::uint64_t& total, std::map<QString, std::size_t>& sizes) const
{
    // Capacity counts the text the file would hold afterwards, and what SQLite really takes on
    // disk (pages, log) where that is more.
    total = m_storedTotal;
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
    const std::uint64_t onDisk = diskSize() + (total - m_storedTotal);
    return onDisk <= m_capacity + m_capacity / 4 + (1u << 20);
}

StoreDb::Applied StoreDb::writeWork(const std::vector<Pending>& work)
{
    auto wait = [&](Applied why) {
        for (const auto& p : work)
            m_dirty.insert(p.key);
        return why;
    };
    std::uint64_t total = 0;
    std::map<QString, std::size_t> newSizes;
    if (!fits(work, total, newSizes))
        return wait(Applied::Refused);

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
    QSqlQuery ins(m_db), del(m_db), kvPut(m_db), kvDel(m_db), itemsDel(m_db);
    auto step = [&](QSqlQuery& q) {
        if (!q.exec()) {
            err = q.lastError();
            ok = false;
        }
        return ok;
    };
    ok = ins.prepare(QStringLiteral("INSERT OR REPLACE INTO items(key, seq, value) VALUES(?, ?, ?)")) &&
         del.prepare(QStringLiteral("DELETE FROM items WHERE key = ? AND seq = ?")) &&
         kvPut.prepare(QStringLiteral("INSERT OR REPLACE INTO kv(key, value, list) VALUES(?, ?, ?)")) &&
         kvDel.prepare(QStringLiteral("DELETE FROM kv WHERE key = ?")) &&
         itemsDel.prepare(QStringLiteral("DELETE FROM items WHERE key = ?"));
    if (!ok)
        err = ins.lastError().isValid() ? ins.lastError() : m_db.lastError();
    for (const auto& p : work) {
        if (!ok)
            break;
        const bool full = p.full || m_dirty.count(p.key);
        if (!full) {
            for (const auto seq : p.removeSeqs) {
                del.addBindValue(p.key);
                del.addBindValue(QVariant::fromValue<qlonglong>(seq));
                if (!step(del))
                    break;
            }
            for (const auto& [seq, text] : p.upserts) {
                if (!ok)
                    break;
                ins.addBindValue(p.key);
                ins.addBindValue(QVariant::fromValue<qlonglong>(seq));
                ins.addBindValue(blob(text));
                step(ins);
                written += text.size();
            }
            continue;
        }
        itemsDel.addBindValue(p.key);
        if (!step(itemsDel))
            break;
        if (!m_mirror.count(p.key)) {
            kvDel.addBindValue(p.key);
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
            e.seqs.resize(e.items.size());
            for (std::size_t i = 0; i < e.items.size() && ok; ++i) {
                e.seqs[i] = static_cast<std::int64_t>(i);
                ins.addBindValue(p.key);
                ins.addBindValue(QVariant::fromValue<qlonglong>(e.seqs[i]));
                ins.addBindValue(blob(e.items[i]));
                step(ins);
                written += e.items[i].size();
            }
        }
    }
    if (!ok)
        return failed(err);
    if (!m_db.commit())
        return failed(m_db.lastError());
    m_storedTotal = total;
    for (const auto& [k, s] : newSizes) {
        m_storedSize[k] = s;
        m_dirty.erase(k);
        if (!m_mirror.count(k))
            m_storedSize.erase(k);
    }
    if (written >= kCheckpointAfter)
        exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    return Applied::Ok;
}

} // namespace kelu
