#include "store_db.h"

#include "model/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>
#include <algorithm>

namespace kelu {

namespace {

QByteArray blob(const std::string& s)
{
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string fromBlob(const QVariant& v)
{
    const QByteArray b = v.toByteArray();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

} // namespace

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

StoreDb::StoreDb(QString path, std::uint64_t capacity)
    : m_path(std::move(path)), m_conn(QUuid::createUuid().toString()), m_capacity(capacity)
{
}

StoreDb::~StoreDb()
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

bool StoreDb::openAt(const QString& path)
{
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_conn);
    }
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_conn);
    m_db.setDatabaseName(path);
    if (!m_db.open()) {
        m_openError = m_db.lastError().text();
        return false;
    }
    const bool ok = exec(QStringLiteral("PRAGMA journal_mode=WAL")) && exec(QStringLiteral("PRAGMA synchronous=FULL")) &&
                    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS kv(key TEXT PRIMARY KEY, value BLOB, "
                                        "list INTEGER NOT NULL DEFAULT 0)")) &&
                    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS items(key TEXT NOT NULL, seq INTEGER NOT NULL, "
                                        "value BLOB NOT NULL, PRIMARY KEY(key, seq)) WITHOUT ROWID")) &&
                    load();
    if (!ok && m_openError.isEmpty())
        m_openError = m_db.lastError().text();
    return ok;
}

bool StoreDb::load()
{
    m_mirror.clear();
    QSqlQuery kv(m_db);
    kv.setForwardOnly(true);
    if (!kv.exec(QStringLiteral("SELECT key, value, list FROM kv")))
        return false;
    while (kv.next()) {
        Entry e;
        e.list = kv.value(2).toInt() != 0;
        if (!e.list)
            e.text = fromBlob(kv.value(1));
        m_mirror.emplace(kv.value(0).toString(), std::move(e));
    }
    if (kv.lastError().isValid())
        return false;
    QSqlQuery it(m_db);
    it.setForwardOnly(true);
    if (!it.exec(QStringLiteral("SELECT key, seq, value FROM items ORDER BY key, seq")))
        return false;
    QString lastKey;
    Entry* e = nullptr;
    while (it.next()) {
        const QString key = it.value(0).toString();
        if (!e || key != lastKey) {
            lastKey = key;
            const auto found = m_mirror.find(key);
            e = found != m_mirror.end() && found->second.list ? &found->second : nullptr;
            if (!e)
                continue; // rows without a list key are leftovers
        }
        e->seqs.push_back(it.value(1).toLongLong());
        e->items.push_back(fromBlob(it.value(2)));
    }
    if (it.lastError().isValid())
        return false;
    m_storedSize.clear();
    m_storedTotal = 0;
    for (const auto& [k, en] : m_mirror) {
        const auto s = en.size();
        m_storedSize[k] = s;
        m_storedTotal += s;
    }
    return true;
}

StoreDb::OpenState StoreDb::open()
{
    if (openAt(m_path))
        return OpenState::Ok;
    // A damaged file is kept aside, never deleted, and never overwritten with defaults.
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_conn);
    }
    const QFileInfo info(m_path);
    const QString aside = info.absolutePath() + QStringLiteral("/kelu-danado-") +
                          Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral(".db");
    if (QFile::exists(m_path) && QFile::rename(m_path, aside)) {
        for (const char* suffix : {"-wal", "-shm"})
            QFile::rename(m_path + QLatin1String(suffix), aside + QLatin1String(suffix));
        m_movedTo = aside;
        if (openAt(m_path))
            return OpenState::Damaged;
    }
    openAt(QStringLiteral(":memory:"));
    return OpenState::Unavailable;
}

QStringList StoreDb::keys() const
{
    QStringList out;
    for (const auto& [k, e] : m_mirror)
        out.append(k);
    return out;
}

const StoreDb::Entry* StoreDb::entry(const QString& key) const
{
    const auto it = m_mirror.find(key);
    return it == m_mirror.end() ? nullptr : &it->second;
}

std::optional<std::string> StoreDb::text(const QString& key) const
{
    const auto* e = entry(key);
    if (!e)
        return std::nullopt;
    return e->assembled();
}

bool StoreDb::apply(const std::vector<StoreOp>& ops)
{
    // The mirror always takes the change; the file takes it only when it fits and SQLite agrees.
    struct Pending
    {
        QString key;
        bool full;
        std::vector<std::int64_t> removeSeqs;
        std::vector<std::pair<std::int64_t, std::string>> upserts;
    };
    std::vector<Pending> work;
    for (const auto& op : ops) {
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
        auto found = m_mirror.find(op.key);
        const bool canSplice = op.kind == StoreOp::Kind::Splice && !p.full && found != m_mirror.end() &&
                               found->second.list && !m_dirty.count(op.key);
        switch (op.kind) {
        case StoreOp::Kind::Delete:
            m_mirror.erase(op.key);
            p.full = true;
            continue;
        case StoreOp::Kind::Text: {
            Entry e;
            e.text = op.text;
            m_mirror[op.key] = std::move(e);
            p.full = true;
            continue;
        }
        case StoreOp::Kind::List: {
            Entry e;
            e.list = true;
            e.items = op.items;
            m_mirror[op.key] = std::move(e);
            p.full = true;
            continue;
        }
        case StoreOp::Kind::Splice:
            break;
        }
        if (found == m_mirror.end() || !found->second.list) {
            // Nothing to splice into: the op is relative to an empty list.
            Entry e;
            e.list = true;
            found = m_mirror.insert_or_assign(op.key, std::move(e)).first;
        }
        Entry& e = found->second;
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

    // Capacity counts the text the file would hold afterwards.
    std::uint64_t total = m_storedTotal;
    std::map<QString, std::size_t> newSizes;
    for (const auto& p : work) {
        const auto* e = entry(p.key);
        const std::size_t s = e ? e->size() : 0;
        const auto old = m_storedSize.find(p.key);
        total -= old == m_storedSize.end() ? 0 : old->second;
        total += s;
        newSizes[p.key] = s;
    }
    auto refuse = [&]() {
        for (const auto& p : work)
            m_dirty.insert(p.key);
        return false;
    };
    if (total > m_capacity)
        return refuse();

    if (!m_db.transaction())
        return refuse();
    bool ok = true;
    QSqlQuery ins(m_db), del(m_db), kvPut(m_db), kvDel(m_db), itemsDel(m_db);
    ok = ins.prepare(QStringLiteral("INSERT OR REPLACE INTO items(key, seq, value) VALUES(?, ?, ?)")) &&
         del.prepare(QStringLiteral("DELETE FROM items WHERE key = ? AND seq = ?")) &&
         kvPut.prepare(QStringLiteral("INSERT OR REPLACE INTO kv(key, value, list) VALUES(?, ?, ?)")) &&
         kvDel.prepare(QStringLiteral("DELETE FROM kv WHERE key = ?")) &&
         itemsDel.prepare(QStringLiteral("DELETE FROM items WHERE key = ?"));
    for (const auto& p : work) {
        if (!ok)
            break;
        const bool full = p.full || m_dirty.count(p.key);
        if (!full) {
            for (const auto seq : p.removeSeqs) {
                del.addBindValue(p.key);
                del.addBindValue(QVariant::fromValue<qlonglong>(seq));
                ok = ok && del.exec();
            }
            for (const auto& [seq, text] : p.upserts) {
                ins.addBindValue(p.key);
                ins.addBindValue(QVariant::fromValue<qlonglong>(seq));
                ins.addBindValue(blob(text));
                ok = ok && ins.exec();
            }
            continue;
        }
        itemsDel.addBindValue(p.key);
        ok = ok && itemsDel.exec();
        auto it = m_mirror.find(p.key);
        if (it == m_mirror.end()) {
            kvDel.addBindValue(p.key);
            ok = ok && kvDel.exec();
            continue;
        }
        Entry& e = it->second;
        kvPut.addBindValue(p.key);
        kvPut.addBindValue(e.list ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(blob(e.text)));
        kvPut.addBindValue(e.list ? 1 : 0);
        ok = ok && kvPut.exec();
        if (e.list) {
            e.seqs.resize(e.items.size());
            for (std::size_t i = 0; i < e.items.size() && ok; ++i) {
                e.seqs[i] = static_cast<std::int64_t>(i);
                ins.addBindValue(p.key);
                ins.addBindValue(QVariant::fromValue<qlonglong>(e.seqs[i]));
                ins.addBindValue(blob(e.items[i]));
                ok = ins.exec();
            }
        }
    }
    if (!ok || !m_db.commit()) {
        m_db.rollback();
        return refuse();
    }
    m_storedTotal = total;
    for (const auto& [k, s] : newSizes) {
        m_storedSize[k] = s;
        m_dirty.erase(k);
        if (!m_mirror.count(k))
            m_storedSize.erase(k);
    }
    return true;
}

} // namespace kelu
