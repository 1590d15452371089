/*
 * Wraps a StoreDb that is made, used and destroyed only on one SerialWorker thread. Reads reach it
 * with run, which blocks the caller; writes go through post. Every result comes back through a
 * queued invokeMethod, so signals and done callbacks fire on the Store's own thread. A Busy write
 * is reported as held and starts a single-shot retry that repeats until the database answers
 * otherwise, and then it answers the callbacks parked meanwhile. On a server location a repeating
 * timer also polls for other terminals' changes and for reachability.
 */
#include "store.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace kelu {

// Any two numbers count as one kind, so a stored 3 read with a fallback of 2.5 is kept; every
// other value must match the fallback's type exactly.
bool sameJsonKind(const Json& a, const Json& b)
{
    if (a.is_number() && b.is_number())
        return true;
    return a.type() == b.type();
}

QString Store::defaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Makes the data directory first, so the database file can be created inside it.
    QDir().mkpath(dir);
    return dir + QStringLiteral("/kelu.db");
}

Store::Store(const QString& path, std::uint64_t capacity, QObject* parent)
    : QObject(parent), m_path(path), m_capacity(capacity), m_worker(std::make_unique<SerialWorker>())
{
    // The connection lives on the store's thread, so it is made there.
    m_worker->run([&] {
        // run waits for this lambda, so capturing path, capacity and the members by reference
        // holds.
        m_db = std::make_unique<StoreDb>(path, capacity);
        m_openState = m_db->open();
        m_movedTo = m_db->movedTo();
        m_openError = m_db->openError();
    });
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &Store::retry);
    m_server = isServerLocation(path);
    // Polling starts only for a server location whose open did not fail.
    if (m_server && m_openState != StoreDb::OpenState::Failed) {
        m_listen.setInterval(kListenMs);
        connect(&m_listen, &QTimer::timeout, this, &Store::listen);
        m_listen.start();
    }
}

void Store::listen()
{
    // One look at a time; a write in progress goes first.
    if (m_listening)
        return;
    // Cleared only in the queued reply, so at most one poll is queued at any time.
    m_listening = true;
    m_worker->post([this] {
        std::vector<StoreDb::Pulled> changes;
        bool up = false;
        // A throw leaves changes empty and up false, so a failed poll reads as the server being
        // unreachable.
        try {
            changes = m_db->pullElsewhere();
            up = m_db->serverUp();
        } catch (...) {
        }
        QMetaObject::invokeMethod(
            this,
            [this, changes = std::move(changes), up] {
                m_listening = false;
                // serverReachable fires only when the state differs from the last one seen.
                if (up != m_serverUp) {
                    m_serverUp = up;
                    emit serverReachable(up);
                }
                if (!changes.empty())
                    emit changedElsewhere(changes);
            },
            Qt::QueuedConnection);
    });
}

Store::~Store()
{
    // One last try for changes that waited on another program; backups hold them in any case.
    m_worker->run([this] {
        // run queues behind every job already posted, so all earlier writes reach the StoreDb
        // before it is reset on its own thread.
        if (m_db && m_db->hasPending())
            m_db->retryPending();
        m_db.reset();
    });
    m_worker.reset();
}

QStringList Store::damagedFiles() const
{
    // A path starting with ':' or a server location yields no list.
    if (m_path.startsWith(QLatin1Char(':')) || m_server)
        return {};
    const QFileInfo info(m_path);
    const QDir dir = info.absoluteDir();
    QStringList out;
    for (const auto& n : dir.entryList({QStringLiteral("kelu-danado-*.db")}, QDir::Files, QDir::Name))
        out.append(dir.filePath(n));
    return out;
}

QStringList Store::damagedStamps() const
{
    QStringList out;
    for (const auto& f : damagedFiles())
        out.append(QFileInfo(f).completeBaseName().mid(QStringLiteral("kelu-danado-").size(), 15));
    return out;
}

Json Store::get(const QString& key, const Json& fallback)
{
    const auto t = text(key);
    if (!t)
        return fallback;
    Json j = parseJson(*t);
    // Unparseable, null or differently typed text all give the fallback, so the caller always gets
    // the kind it asked for.
    if (j.is_discarded() || j.is_null() || !sameJsonKind(j, fallback))
        return fallback;
    return j;
}

std::optional<std::string> Store::text(const QString& key)
{
    std::optional<std::string> out;
    // Going through run, a read sees every write posted before it.
    m_worker->run([&] { out = m_db->text(key); });
    return out;
}

QStringList Store::keys()
{
    QStringList out;
    m_worker->run([&] { out = m_db->keys(); });
    return out;
}

void Store::set(const QString& key, const Json& value)
{
    setText(key, dumpJson(value));
}

void Store::setText(const QString& key, std::string text)
{
    StoreOp op;
    op.kind = StoreOp::Kind::Text;
    op.key = key;
    op.text = std::move(text);
    write({std::move(op)});
}

void Store::del(const QString& key)
{
    // A failed deletion is ignored: no alert, no backup; the key stays until it is written again.
    m_worker->post([this, key] {
        StoreOp op;
        op.kind = StoreOp::Kind::Delete;
        op.key = key;
        bool ok = false;
        try {
            // Only Ok announces the key. A throw marks it pending, so it is written again later; a
            // Refused or Busy result is dropped without a signal.
            ok = m_db->apply({op}) == StoreDb::Applied::Ok;
        } catch (...) {
            m_db->markPending(key);
        }
        if (ok)
            QMetaObject::invokeMethod(
                this, [this, key] { emit written({key}); }, Qt::QueuedConnection);
    });
}

void Store::write(std::vector<StoreOp> ops, std::function<void(bool)> done)
{
    // An empty list still goes through when there is a callback, so the caller is answered after
    // all earlier writes.
    if (ops.empty() && !done)
        return;
    // The hook sees, and may change, the ops on the caller's thread before they are queued.
    if (m_beforeWrite)
        m_beforeWrite(ops);
    m_worker->post([this, ops = std::move(ops), done = std::move(done)]() mutable {
        // The keys are taken here because apply consumes the ops.
        const QStringList keys = keysOf(ops);
        StoreDb::Applied result = StoreDb::Applied::Refused;
        bool broke = false;
        try {
            result = m_db->apply(std::move(ops));
        } catch (...) {
            // Out of memory half-way: the keys are written whole at their next change.
            for (const auto& k : keys)
                m_db->markPending(k);
            broke = true;
        }
        // On disk means none of its keys still differs from memory: an op that changed nothing
        // is stored at once, but not a key an earlier write left behind.
        const bool durable = result == StoreDb::Applied::Ok &&
                             std::none_of(keys.begin(), keys.end(), [this](const QString& k) { return m_db->isDirty(k); });
        QMetaObject::invokeMethod(
            this,
            [this, result, durable, broke, keys, done = std::move(done)]() mutable {
                // lost comes before the report; after a throw the result is still Refused, so
                // refused follows it.
                if (broke)
                    emit lost(keys);
                report(result, keys);
                answer(result, durable, std::move(done));
            },
            Qt::QueuedConnection);
    });
}

void Store::answer(StoreDb::Applied result, bool durable, std::function<void(bool)> done)
{
    if (!done)
        return;
    // A Busy write's callback waits in m_waitingDone for the retry's outcome.
    if (result == StoreDb::Applied::Busy)
        m_waitingDone.push_back(std::move(done));
    else
        done(durable);
}

void Store::writeAll(std::vector<StoreOp> ops, std::function<void(bool)> done)
{
    m_worker->post([this, ops = std::move(ops), done = std::move(done)]() mutable {
        const QStringList keys = keysOf(ops);
        bool ok = false;
        try {
            // Unlike write, an empty list counts as a failure here.
            ok = !ops.empty() && m_db->applyAll(std::move(ops)) == StoreDb::Applied::Ok;
        } catch (...) {
            ok = false; // out of memory half-way: undone
        }
        ops.clear(); // the texts are in the store now, or not needed
        QMetaObject::invokeMethod(
            this,
            [this, ok, keys, done = std::move(done)] {
                if (ok)
                    emit written(keys);
                if (done)
                    done(ok);
            },
            Qt::QueuedConnection);
    });
}

void Store::report(StoreDb::Applied result, const QStringList& keys)
{
    switch (result) {
    case StoreDb::Applied::Ok:
        emit written(keys);
        return;
    case StoreDb::Applied::Refused:
        emit refused(keys);
        return;
    case StoreDb::Applied::Conflict:
        emit conflicted(keys);
        return;
    case StoreDb::Applied::Busy:
        emit held(keys);
        // busy(true) is sent once per busy period, and retry sends busy(false).
        if (!m_busy) {
            m_busy = true;
            emit busy(true);
        }
        if (!m_retry.isActive()) // later writes must not put the retry off
            m_retry.start();
        return;
    }
}

void Store::retry()
{
    m_worker->post([this] {
        StoreDb::Applied result = StoreDb::Applied::Busy;
        // The keys are taken before the retry so the report can name them afterwards.
        QStringList keys = m_db->pendingKeys();
        try {
            result = m_db->retryPending();
        } catch (...) {
        }
        QMetaObject::invokeMethod(
            this,
            [this, result, keys] {
                // Still busy: wait another interval, leaving the parked callbacks where they are.
                if (result == StoreDb::Applied::Busy) {
                    m_retry.start();
                    return;
                }
                m_busy = false;
                emit busy(false);
                report(result, keys);
                // Whatever waited for the file is stored now, or was refused with the rest.
                auto waiting = std::exchange(m_waitingDone, {});
                for (auto& done : waiting)
                    done(result == StoreDb::Applied::Ok);
            },
            Qt::QueuedConnection);
    });
}

void Store::flush()
{
    // Returns once the worker's queue is empty and no job runs; replies already queued to this
    // thread may still be waiting in its event loop.
    m_worker->waitIdle();
}

void Store::withDb(const std::function<void(StoreDb&)>& fn)
{
    // fn runs on the worker thread while the caller blocks, after everything posted before it.
    m_worker->run([&] { fn(*m_db); });
}

void Store::post(std::function<void(StoreDb&)> fn)
{
    m_worker->post([this, fn = std::move(fn)] { fn(*m_db); });
}

} // namespace kelu
