/*
 * Keeps the program's store in a shared PostgreSQL database through libpq. connect makes the
 * tables on first use and listens for change notices, load and loadRecords read whole keys or
 * single records, write applies a batch of store operations in one transaction, and takeNotices
 * collects what other terminals changed. A plain key is a value in kelu_kv; a list key is a
 * kelu_kv row marked list plus one kelu_items row per record, ordered by ord and then row. Every
 * write locks the keys it touches and is applied once per uid through kelu_writes. It ends with a
 * pg_notify naming the changed keys and ids, tagged with this link's terminal id so the sender
 * skips its own notices.
 */
#include "pg_link.h"

#include <QUuid>
#include <algorithm>
#include <libpq-fe.h>
#include <set>

namespace kelu {

namespace {

// A statement's parameters: texts, or raw bytes for bytea columns.
struct Params
{
    // Each value's bytes live here because Res hands pointers into them to libpq for the call.
    std::vector<QByteArray> values;
    // One format flag per value, kept in step with values: 0 sends the value as text, 1 as raw
    // binary for bytea.
    std::vector<int> binary;
    Params& text(const QByteArray& v)
    {
        values.push_back(v);
        binary.push_back(0);
        return *this;
    }
    Params& text(const QString& v) { return text(v.toUtf8()); }
    Params& text(const std::string& v) { return text(QByteArray(v.data(), static_cast<qsizetype>(v.size()))); }
    Params& bytes(const std::string& v)
    {
        values.emplace_back(v.data(), static_cast<qsizetype>(v.size()));
        binary.push_back(1);
        return *this;
    }
};

// One result, freed when it goes. Rows come in binary form: bytea and text as their bytes.
class Res
{
public:
    // Parameter types are left to the server (nullptr), so each $n takes the type its SQL casts to
    // or implies. With binaryResult, values come back in binary form, which is why callers that
    // need readable text cast to ::text, build text with a CASE, or pass false.
    Res(PGconn* c, const char* sql, const Params& p = {}, bool binaryResult = true)
    {
        std::vector<const char*> v;
        std::vector<int> len;
        for (const auto& b : p.values) {
            v.push_back(b.constData());
            len.push_back(static_cast<int>(b.size()));
        }
        // The pointer and length vectors are built first so they stay valid for the call; they are
        // empty for a statement without parameters.
        m_r = PQexecParams(c, sql, static_cast<int>(v.size()), nullptr, v.data(), len.data(), p.binary.data(),
                           binaryResult ? 1 : 0);
    }
    ~Res() { PQclear(m_r); }
    Res(const Res&) = delete;
    Res& operator=(const Res&) = delete;
    bool ok() const
    {
        const auto s = PQresultStatus(m_r);
        // A null result from a lost connection also counts as not ok, since libpq reports a fatal
        // error status for it.
        return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
    }
    int rows() const { return PQntuples(m_r); }
    std::string value(int row, int col) const
    {
        // Uses the reported length rather than a terminator, so binary values holding zero bytes
        // come back whole.
        return std::string(PQgetvalue(m_r, row, col), static_cast<std::size_t>(PQgetlength(m_r, row, col)));
    }
    bool isNull(int row, int col) const { return PQgetisnull(m_r, row, col) != 0; }
    QString state() const
    {
        // The five-character SQLSTATE, or an empty string when the result carries none.
        const char* s = PQresultErrorField(m_r, PG_DIAG_SQLSTATE);
        return s ? QString::fromLatin1(s) : QString();
    }
    QString message() const { return QString::fromUtf8(PQresultErrorMessage(m_r)).trimmed(); }

private:
    PGresult* m_r = nullptr;
};

// Serialisation failures and deadlocks are the server's way of asking for the transaction again.
bool worthRetrying(const QString& state)
{
    return state == QLatin1String("40001") || state == QLatin1String("40P01");
}

// Escapes a field for COPY's text format, where tab separates columns, newline ends a row and
// backslash escapes, so no text can split into another column or row; a tab becomes the two
// characters backslash and t.
QByteArray copyField(const std::string& s)
{
    QByteArray out;
    out.reserve(static_cast<qsizetype>(s.size()));
    for (const char c : s) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// The two bytes A and B give \\x4142 on the wire, which COPY unescapes to \x4142, the hex input
// form of bytea.
QByteArray copyBytes(const std::string& s)
{
    // bytea in COPY's text form: \\x and hex (the backslash itself escaped for COPY).
    return QByteArrayLiteral("\\\\x") + QByteArray(s.data(), static_cast<qsizetype>(s.size())).toHex();
}

// A text[] parameter: every element quoted, so no text can change the array's shape.
QByteArray textArray(const QStringList& v)
{
    // For example a and b"c give {"a","b\"c"}; an empty list gives {}, which matches no key.
    QByteArray out = "{";
    for (int i = 0; i < v.size(); ++i) {
        QByteArray k = v[i].toUtf8();
        k.replace("\\", "\\\\").replace("\"", "\\\"");
        out += (i ? ",\"" : "\"") + k + "\"";
    }
    return out + "}";
}

// Lists of events, whose records are only ever added (their ids may repeat across terminals).
bool isEventKey(const QString& key)
{
    return key == QLatin1String("kelu_ventas") || key == QLatin1String("kelu_compras") ||
           key == QLatin1String("kelu_devoluciones");
}

// Run in order, inside one transaction, by connect when kelu_meta is missing; IF NOT EXISTS lets a
// terminal that waited for the lock run them again without error. kelu_items.row keeps insertion
// order among records that share an ord.
const char* const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS kelu_meta(name text PRIMARY KEY, value text NOT NULL)",
    "CREATE TABLE IF NOT EXISTS kelu_kv(key text PRIMARY KEY, value bytea, list boolean NOT NULL DEFAULT false)",
    "CREATE TABLE IF NOT EXISTS kelu_items(row bigserial PRIMARY KEY, key text NOT NULL, id text NOT NULL, "
    "ord double precision NOT NULL, value bytea NOT NULL)",
    "CREATE INDEX IF NOT EXISTS kelu_items_key_id ON kelu_items(key, id)",
    "CREATE INDEX IF NOT EXISTS kelu_items_key_ord ON kelu_items(key, ord)",
    "CREATE TABLE IF NOT EXISTS kelu_writes(uid uuid PRIMARY KEY, at timestamptz NOT NULL DEFAULT now())",
};

} // namespace

// m_terminal is the first eight characters of a random UUID, different on every run, and tags this
// link's notices so takeNotices can skip them.
PgLink::PgLink(QString conninfo)
    : m_conninfo(std::move(conninfo)), m_terminal(QUuid::createUuid().toByteArray(QUuid::WithoutBraces).left(8))
{
}

PgLink::~PgLink()
{
    close();
}

// Calling it again does nothing, because m_conn is reset to null.
void PgLink::close()
{
    if (m_conn)
        PQfinish(m_conn);
    m_conn = nullptr;
}

bool PgLink::connected() const
{
    return m_conn && PQstatus(m_conn) == CONNECTION_OK;
}

int PgLink::socket() const
{
    return m_conn ? PQsocket(m_conn) : -1;
}

bool PgLink::connect(QString* error)
{
    // Any earlier connection is dropped first, so every connect starts from a new session.
    close();
    // A server that stops answering is noticed within seconds, not at the system's TCP timeout.
    const QByteArray info = m_conninfo.toUtf8();
    // tcp_user_timeout: a write the network stopped carrying fails in seconds, not at TCP's own
    // retransmission limit (minutes), so the cashier gets "Reintentar guardar" instead of a wait.
    const char* keys[] = {"dbname", "connect_timeout", "application_name", "keepalives", "keepalives_idle",
                          "keepalives_interval", "keepalives_count", "tcp_user_timeout", "client_encoding", nullptr};
    // The conninfo goes in as dbname with expand_dbname set (the final 1), so a full connection
    // string can be passed. Keepalives probe after 5 idle seconds, then every 2 seconds, giving up
    // after 2 misses; unacknowledged writes fail after 6000 ms.
    const char* vals[] = {info.constData(), "3", "kelu", "1", "5", "2", "2", "6000", "UTF8", nullptr};
    m_conn = PQconnectdbParams(keys, vals, 1);
    if (!connected()) {
        if (error)
            *error = QString::fromUtf8(m_conn ? PQerrorMessage(m_conn) : "sin memoria").trimmed();
        close();
        return false;
    }
    // Every failure after connecting reports the statement's message and closes the connection, so
    // connected() is false afterwards.
    auto fail = [&](const Res& r) {
        if (error)
            *error = r.message();
        close();
        return false;
    };
    {
        // Asked for in text form so the boolean comes back as "t" or "f" rather than a raw byte.
        Res exists(m_conn, "SELECT to_regclass('kelu_meta') IS NOT NULL", {}, false);
        if (!exists.ok())
            return fail(exists);
        if (exists.value(0, 0) != "t") {
            // The first terminal makes the tables; others starting at the same moment wait for it.
            Res begin(m_conn, "BEGIN");
            // The lock is released by COMMIT or ROLLBACK. A terminal that waited here then runs
            // the CREATE statements as no-ops, and its version insert does nothing on conflict.
            Res lock(m_conn, "SELECT pg_advisory_xact_lock(735001)");
            if (!lock.ok())
                return fail(lock);
            for (const char* sql : kSchema) {
                Res r(m_conn, sql);
                if (!r.ok()) {
                    Res rollback(m_conn, "ROLLBACK");
                    return fail(r);
                }
            }
            // Records the schema version this program writes; the first terminal's row wins.
            Res version(m_conn, "INSERT INTO kelu_meta(name, value) VALUES('esquema', $1) ON CONFLICT DO NOTHING",
                        Params().text(QByteArray::number(kSchemaVersion)));
            Res commit(m_conn, "COMMIT");
            if (!version.ok() || !commit.ok())
                return fail(version.ok() ? commit : version);
        }
    }
    Res version(m_conn, "SELECT value FROM kelu_meta WHERE name = 'esquema'", {}, false);
    if (!version.ok())
        return fail(version);
    // No version row lets the connection through, and the "0" prefix makes an empty value read as
    // 0. A stored 3 against a kSchemaVersion of 2 is refused.
    if (version.rows() == 1 && std::stoi("0" + version.value(0, 0)) > kSchemaVersion) {
        if (error)
            *error = QStringLiteral("la base de datos es de una versión más nueva de KELU; actualiza este equipo");
        close();
        return false;
    }
    // Subscribes to the channel runOps notifies on; the notices then queue on this connection
    // until takeNotices reads them.
    Res listen(m_conn, "LISTEN kelu_cambios");
    if (!listen.ok())
        return fail(listen);
    // True on every connect after the first one of this object.
    m_reconnected = m_connects++ > 0;
    return true;
}

bool PgLink::load(Contents& out, QString* error, const QStringList& only)
{
    // Connects on demand; when that fails, out is left untouched.
    if (!connected() && !connect(error))
        return false;
    // Built once and shared by both queries when only is not empty; an empty only loads every key.
    Params keyParam;
    keyParam.text(textArray(only));
    const bool some = !only.isEmpty();
    // One snapshot for both reads.
    Res begin(m_conn, "BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY");
    // list is turned into the text '1' or '0' because the result is binary, where a boolean would
    // be a single raw byte.
    Res kv(m_conn,
           some ? "SELECT key, CASE WHEN list THEN '1' ELSE '0' END, value FROM kelu_kv WHERE key = ANY($1::text[])"
                : "SELECT key, CASE WHEN list THEN '1' ELSE '0' END, value FROM kelu_kv",
           some ? keyParam : Params());
    // Sorted by key, then ord, then row, so each key's records arrive together and in list order.
    Res items(m_conn,
              some ? "SELECT key, value FROM kelu_items WHERE key = ANY($1::text[]) ORDER BY key, ord, row"
                   : "SELECT key, value FROM kelu_items ORDER BY key, ord, row",
              some ? keyParam : Params());
    // Committing before the checks ends the read-only transaction in every case.
    Res commit(m_conn, "COMMIT");
    if (!kv.ok() || !items.ok()) {
        if (error)
            *error = kv.ok() ? items.message() : kv.message();
        return false;
    }
    for (int r = 0; r < kv.rows(); ++r) {
        KeyRow row;
        row.key = QString::fromStdString(kv.value(r, 0));
        row.list = kv.value(r, 1) == "1";
        // A list key's value is null, so only a plain key carries text.
        if (!row.list)
            row.text = kv.value(r, 2);
        // Every list key gets an entry, so an empty list loads as empty rather than absent.
        if (row.list)
            out.items[row.key];
        out.keys.push_back(std::move(row));
    }
    QString lastKey;
    std::vector<std::string>* into = nullptr;
    // Records of a key with no kelu_kv list row are skipped: into stays null, and each such row
    // looks the key up again.
    for (int r = 0; r < items.rows(); ++r) {
        const std::string k = items.value(r, 0);
        if (!into || lastKey.toStdString() != k) {
            lastKey = QString::fromStdString(k);
            const auto it = out.items.find(lastKey);
            into = it == out.items.end() ? nullptr : &it->second;
            if (!into)
                continue;
        }
        into->push_back(items.value(r, 1));
    }
    return true;
}

bool PgLink::loadRecords(const QString& key, const QStringList& ids, std::vector<Record>& out, QString* error)
{
    if (!connected() && !connect(error))
        return false;
    // Last first: each record's successor is then already in place when it is put before it.
    Res r(m_conn,
          "SELECT a.id, a.value, COALESCE((SELECT b.id FROM kelu_items b WHERE b.key = a.key AND "
          "(b.ord, b.row) > (a.ord, a.row) ORDER BY b.ord, b.row LIMIT 1), '') FROM kelu_items a "
          "WHERE a.key = $1 AND a.id = ANY($2::text[]) ORDER BY a.ord DESC, a.row DESC",
          Params().text(key).text(textArray(ids)));
    if (!r.ok()) {
        if (error)
            *error = r.message();
        return false;
    }
    // Appends without clearing out; an id matching several rows yields each of them, and an id not
    // found yields nothing.
    for (int i = 0; i < r.rows(); ++i)
        out.push_back({r.value(i, 0), r.value(i, 1), r.value(i, 2)});
    return true;
}

PgLink::Result PgLink::write(const QByteArray& uid, const StoreOps& ops,
                             std::vector<std::optional<std::string>>* stored, QString* error, bool intoEmpty)
{
    // A dropped connection is made again once; the write's uid keeps a write that did reach the
    // server from being applied twice. A serialisation failure or deadlock is tried again a few times.
    for (int attempt = 0; attempt < 4; ++attempt) {
        // Attempts 0 and 1 may connect; from attempt 2 on, a link that is not connected gives up,
        // so one write connects at most twice.
        if (!connected() && (attempt > 1 || !connect(error)))
            return Result::Failed;
        QString why;
        const Result r = runOps(uid, ops, stored, &why, intoEmpty);
        // Ok and Conflict are final answers and clear any error text left by an earlier attempt.
        if (r != Result::Failed) {
            if (error)
                error->clear();
            return r;
        }
        if (error)
            *error = why;
        // A retry keeps the connection; a write that keeps deadlocking fails after the fourth
        // attempt.
        if (why.startsWith(QLatin1String("retry:")))
            continue;
        // A server that went away can leave the connection looking fine until asked again.
        if (connected()) {
            // If the server still answers, the failure came from the statement itself and would
            // repeat; otherwise the connection is closed so the next attempt reconnects.
            Res ping(m_conn, "SELECT 1");
            if (ping.ok())
                return Result::Failed;
            close();
        }
    }
    return Result::Failed;
}

PgLink::Result PgLink::runOps(const QByteArray& uid, const StoreOps& ops,
                              std::vector<std::optional<std::string>>* stored, QString* error, bool intoEmpty)
{
    // Each slot starts empty; Add and Put fill theirs with the text they actually store.
    stored->assign(ops.size(), std::nullopt);
    // Rolls back so no transaction stays open after a failed statement, and marks serialisation
    // failures and deadlocks with "retry:" for write.
    auto failed = [&](const Res& r) {
        const QString state = r.state();
        if (error)
            *error = (worthRetrying(state) ? QStringLiteral("retry:") : QString()) + r.message();
        Res rollback(m_conn, "ROLLBACK");
        return Result::Failed;
    };
    Res begin(m_conn, "BEGIN");
    if (!begin.ok())
        return failed(begin);
    // The table lock blocks other writers until this transaction ends, so two terminals cannot
    // both find the database empty and fill it.
    if (intoEmpty) {
        // Nobody writes while this looks: a database that holds a restaurant is never added to.
        Res lock(m_conn, "LOCK TABLE kelu_kv IN SHARE ROW EXCLUSIVE MODE");
        Res any(m_conn, "SELECT 1 FROM kelu_kv LIMIT 1");
        if (!lock.ok() || !any.ok())
            return failed(lock.ok() ? any : lock);
        if (any.rows() > 0) {
            Res rollback(m_conn, "ROLLBACK");
            return Result::Conflict;
        }
    }
    {
        // The uid must be in uuid form. Its row belongs to this transaction, so it is kept only
        // when the write commits.
        Res once(m_conn, "INSERT INTO kelu_writes(uid) VALUES($1::uuid) ON CONFLICT DO NOTHING RETURNING 1",
                 Params().text(uid));
        if (!once.ok())
            return failed(once);
        if (once.rows() == 0) {
            // Already stored: the answer to an earlier try was lost on the way back.
            Res rollback(m_conn, "ROLLBACK");
            // Reports each Add and Put text as it was sent, without reading back the rows the
            // earlier try stored.
            for (std::size_t i = 0; i < ops.size(); ++i)
                if (ops[i].kind == StoreOp::Kind::Add || ops[i].kind == StoreOp::Kind::Put)
                    (*stored)[i] = ops[i].text;
            return Result::Ok;
        }
    }
    // Every key the write changes is locked, in one order, for the whole transaction: terminals
    // writing one list take turns, and two writes never wait for each other crosswise.
    std::set<QString> keys;
    // A key counts as a list if any op on it is not Text; this only sets list on a row created
    // here.
    std::map<QString, bool> asList;
    for (const auto& op : ops) {
        keys.insert(op.key);
        asList[op.key] = asList[op.key] || op.kind != StoreOp::Kind::Text;
    }
    for (const auto& k : keys) {
        // The row is made first, with no value, so a key that does not exist yet still has a row
        // for FOR UPDATE to lock.
        Res make(m_conn, "INSERT INTO kelu_kv(key, value, list) VALUES($1, NULL, $2::boolean) ON CONFLICT DO NOTHING",
                 Params().text(k).text(QByteArray(asList[k] ? "true" : "false")));
        if (!make.ok())
            return failed(make);
        Res lock(m_conn, "SELECT 1 FROM kelu_kv WHERE key = $1 FOR UPDATE", Params().text(k));
        if (!lock.ok())
            return failed(lock);
    }
    std::map<QString, std::set<std::string>> changed;
    // On a failed insert it rolls back through failed, which sets the error text; the caller then
    // just returns Failed.
    auto insertAt = [&](const StoreOp& op, const std::string& id, const std::string& text) -> bool {
        const char* sql = nullptr;
        Params p;
        p.text(op.key).text(id).bytes(text);
        switch (op.at) {
        // With ords 1 to 3 the new record gets 0; in an empty list it gets -1.
        case StoreOp::At::Front:
            sql = "INSERT INTO kelu_items(key, id, ord, value) VALUES($1, $2, "
                  "(SELECT COALESCE(MIN(ord), 0) - 1 FROM kelu_items WHERE key = $1), $3)";
            break;
        // With ords 1 to 3 the new record gets 4; in an empty list it gets 1.
        case StoreOp::At::Back:
            sql = "INSERT INTO kelu_items(key, id, ord, value) VALUES($1, $2, "
                  "(SELECT COALESCE(MAX(ord), 0) + 1 FROM kelu_items WHERE key = $1), $3)";
            break;
        case StoreOp::At::Before:
            // Halfway between the anchor and the record before it; last when the anchor is gone.
            sql = "INSERT INTO kelu_items(key, id, ord, value) VALUES($1, $2, COALESCE("
                  "(SELECT COALESCE((SELECT MAX(b.ord) FROM kelu_items b WHERE b.key = $1 AND b.ord < a.ord), "
                  "a.ord - 2) / 2 + a.ord / 2 FROM kelu_items a WHERE a.key = $1 AND a.id = $4 ORDER BY a.ord, a.row "
                  "LIMIT 1), (SELECT COALESCE(MAX(ord), 0) + 1 FROM kelu_items WHERE key = $1)), $3)";
            // $4 is the anchor id. An anchor at ord 3 after one at 1 gives 1/2 + 3/2 = 2; with
            // nothing before it the record goes at 3 - 1 = 2.
            p.text(op.anchor);
            break;
        }
        Res r(m_conn, sql, p);
        if (!r.ok()) {
            failed(r);
            return false;
        }
        return true;
    };
    for (std::size_t i = 0; i < ops.size(); ++i) {
        const StoreOp& op = ops[i];
        // An Add without an id takes the one idOfText reads from its text through the key's
        // idField; other kinds use op.id as given.
        const std::string id = op.id.empty() && op.kind == StoreOp::Kind::Add ? idOfText(op.text, idField(op.key)) : op.id;
        switch (op.kind) {
        case StoreOp::Kind::Text: {
            // A key set to plain text drops any records it held as a list.
            Res del(m_conn, "DELETE FROM kelu_items WHERE key = $1", Params().text(op.key));
            Res put(m_conn, "UPDATE kelu_kv SET value = $2, list = false WHERE key = $1",
                    Params().text(op.key).bytes(op.text));
            if (!del.ok() || !put.ok())
                return failed(del.ok() ? put : del);
            // "*" tells other terminals to reload the whole key.
            changed[op.key].insert("*");
            break;
        }
        case StoreOp::Kind::Delete: {
            Res del(m_conn, "DELETE FROM kelu_items WHERE key = $1", Params().text(op.key));
            Res kv(m_conn, "DELETE FROM kelu_kv WHERE key = $1", Params().text(op.key));
            if (!del.ok() || !kv.ok())
                return failed(del.ok() ? kv : del);
            changed[op.key].insert("*");
            break;
        }
        case StoreOp::Kind::List:
        case StoreOp::Kind::Splice: {
            // A whole list (a splice arrives here already made whole by the store).
            Res del(m_conn, "DELETE FROM kelu_items WHERE key = $1", Params().text(op.key));
            Res kv(m_conn, "UPDATE kelu_kv SET value = NULL, list = true WHERE key = $1", Params().text(op.key));
            if (!del.ok() || !kv.ok())
                return failed(del.ok() ? kv : del);
            if (!op.items.empty()) {
                // COPY streams all records at once instead of one INSERT each; if it cannot start,
                // the write rolls back without the retry mark.
                PGresult* start = PQexec(m_conn, "COPY kelu_items(key, id, ord, value) FROM STDIN");
                const bool copying = PQresultStatus(start) == PGRES_COPY_IN;
                const QString why = QString::fromUtf8(PQresultErrorMessage(start)).trimmed();
                PQclear(start);
                if (!copying) {
                    if (error)
                        *error = why;
                    Res rollback(m_conn, "ROLLBACK");
                    return Result::Failed;
                }
                const QByteArray key = copyField(op.key.toStdString());
                const char* field = idField(op.key);
                QByteArray chunk;
                bool sent = true;
                for (std::size_t j = 0; j < op.items.size() && sent; ++j) {
                    // ord is the item's position j (0, 1, 2 and so on), so the list is stored in
                    // the given order; each id is read from its text as for Add.
                    chunk += key + '\t' + copyField(idOfText(op.items[j], field)) + '\t' + QByteArray::number(qlonglong(j)) +
                             '\t' + copyBytes(op.items[j]) + '\n';
                    // Data goes out in chunks of just over 1 MiB, plus whatever remains after the
                    // last item.
                    if (chunk.size() > (1 << 20) || j + 1 == op.items.size()) {
                        sent = PQputCopyData(m_conn, chunk.constData(), static_cast<int>(chunk.size())) == 1;
                        chunk.clear();
                    }
                }
                // Passing an error message makes the server abort the COPY, so a partly sent list
                // is never kept.
                PQputCopyEnd(m_conn, sent ? nullptr : "no se pudo enviar");
                PGresult* end = PQgetResult(m_conn);
                const bool copied = PQresultStatus(end) == PGRES_COMMAND_OK;
                const QString message = QString::fromUtf8(PQresultErrorMessage(end)).trimmed();
                PQclear(end);
                // Drains any further results so the connection is ready for the next statement.
                while (PGresult* more = PQgetResult(m_conn))
                    PQclear(more);
                if (!copied) {
                    if (error)
                        *error = message;
                    Res rollback(m_conn, "ROLLBACK");
                    return Result::Failed;
                }
            }
            changed[op.key].insert("*");
            break;
        }
        case StoreOp::Kind::Add: {
            // Dishes, tables, ingredients and fixed costs are named by ids a terminal picks from
            // the list it sees: one another terminal took meanwhile refuses the write, which is
            // then seen again and redone. Events (sales, purchases, returns) may share an id.
            if (!isEventKey(op.key)) {
                // Checked while the key's row is locked, so no other terminal can add the same id
                // between this check and the insert.
                Res taken(m_conn, "SELECT 1 FROM kelu_items WHERE key = $1 AND id = $2 LIMIT 1",
                          Params().text(op.key).text(id));
                if (!taken.ok())
                    return failed(taken);
                if (taken.rows() > 0) {
                    Res rollback(m_conn, "ROLLBACK");
                    return Result::Conflict;
                }
            }
            if (!insertAt(op, id, op.text))
                return Result::Failed;
            (*stored)[i] = op.text;
            changed[op.key].insert("+" + id); // new: the others need not look for it
            break;
        }
        case StoreOp::Kind::Put: {
            // row is read as text because the result is binary, and goes back as a text parameter
            // cast to bigint. Only the first record with this id, in list order, is read and
            // updated.
            Res cur(m_conn,
                    "SELECT row::text, value FROM kelu_items WHERE key = $1 AND id = $2 ORDER BY ord, row LIMIT 1",
                    Params().text(op.key).text(id));
            if (!cur.ok())
                return failed(cur);
            if (cur.rows() == 0) {
                // A strict Put needs the record to exist and to still equal op.base; otherwise the
                // whole write is a Conflict.
                if (op.strict) {
                    Res rollback(m_conn, "ROLLBACK");
                    return Result::Conflict;
                }
                if (!insertAt(op, id, op.text))
                    return Result::Failed;
                (*stored)[i] = op.text;
            } else {
                const std::string now = cur.value(0, 1);
                std::string text = op.text;
                // A non-strict Put with fields whose base is out of date is merged by carryOnto
                // onto the current text; a Put with neither is written over as given.
                if ((op.strict || !op.fields.empty()) && now != op.base) {
                    if (op.strict) {
                        Res rollback(m_conn, "ROLLBACK");
                        return Result::Conflict;
                    }
                    text = carryOnto(now, op);
                }
                Res up(m_conn, "UPDATE kelu_items SET value = $2 WHERE row = $1::bigint",
                       Params().text(cur.value(0, 0)).bytes(text));
                if (!up.ok())
                    return failed(up);
                (*stored)[i] = std::move(text);
            }
            changed[op.key].insert(id);
            break;
        }
        case StoreOp::Kind::Remove: {
            // Deletes only the first record with this id; an id that is missing deletes nothing
            // and is not an error.
            Res del(m_conn,
                    "DELETE FROM kelu_items WHERE row = (SELECT row FROM kelu_items WHERE key = $1 AND id = $2 "
                    "ORDER BY ord, row LIMIT 1)",
                    Params().text(op.key).text(id));
            if (!del.ok())
                return failed(del);
            changed[op.key].insert(id);
            break;
        }
        }
    }
    // Who changed what, for the other terminals; a long list of ids becomes "the whole key".
    std::string payload = "{\"t\":\"" + m_terminal.toStdString() + "\",\"c\":{";
    bool firstKey = true;
    for (const auto& [k, ids] : changed) {
        Json arr = Json::array();
        // Ids a and +b under one key give ["+b","a"] in std::set order; a "*" or more than 50 ids
        // give ["*"].
        if (ids.count("*") || ids.size() > 50)
            arr.push_back("*");
        else
            for (const auto& id : ids)
                arr.push_back(id);
        payload += (firstKey ? "" : ",") + dumpJson(Json(k.toStdString())) + ":" + dumpJson(arr);
        firstKey = false;
    }
    payload += "}}";
    // Past 7000 bytes, the payload is cut down to key names with "*"; PostgreSQL refuses a
    // notification payload of 8000 bytes or more.
    if (payload.size() > 7000) {
        payload = "{\"t\":\"" + m_terminal.toStdString() + "\",\"c\":{";
        firstKey = true;
        for (const auto& [k, ids] : changed) {
            payload += (firstKey ? "" : ",") + dumpJson(Json(k.toStdString())) + ":[\"*\"]";
            firstKey = false;
        }
        payload += "}}";
    }
    // A notification sent inside a transaction is delivered only on commit, so other terminals
    // never hear of a rolled-back write.
    Res notify(m_conn, "SELECT pg_notify('kelu_cambios', $1)", Params().text(payload));
    if (!notify.ok())
        return failed(notify);
    Res commit(m_conn, "COMMIT");
    if (!commit.ok())
        return failed(commit);
    return Result::Ok;
}

std::map<QString, QStringList> PgLink::takeNotices()
{
    std::map<QString, QStringList> out;
    // Without a connection nothing is read and the map is empty.
    if (!m_conn)
        return out;
    if (!PQconsumeInput(m_conn) || PQstatus(m_conn) != CONNECTION_OK) {
        close(); // the server went away: the next look connects again
        return out;
    }
    while (PGnotify* n = PQnotifies(m_conn)) {
        // Payloads that are not objects holding a "c" object are ignored, as are this terminal's
        // own.
        const Json j = parseJson(n->extra ? std::string_view(n->extra) : std::string_view());
        PQfreemem(n);
        if (!j.is_object() || !j.contains("c") || !j["c"].is_object())
            continue;
        if (j.value("t", std::string()) == m_terminal.toStdString())
            continue;
        // Ids from several notices merge per key without duplicates; a key whose value is not an
        // array still appears, with no ids.
        for (auto it = j["c"].begin(); it != j["c"].end(); ++it) {
            QStringList& ids = out[QString::fromStdString(it.key())];
            if (it.value().is_array())
                for (const auto& id : it.value())
                    if (id.is_string() && !ids.contains(QString::fromStdString(id.get<std::string>())))
                        ids.append(QString::fromStdString(id.get<std::string>()));
        }
    }
    return out;
}

} // namespace kelu
