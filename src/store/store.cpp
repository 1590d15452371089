#include "store.h"

#include <QDir>
#include <QStandardPaths>

namespace kelu {

bool sameJsonKind(const Json& a, const Json& b)
{
    if (a.is_number() && b.is_number())
        return true;
    return a.type() == b.type();
}

QString Store::defaultPath()
{
    const QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(dir);
    return dir + QStringLiteral("/kelu.db");
}

Store::Store(const QString& path, std::uint64_t capacity, QObject* parent)
    : QObject(parent), m_worker(std::make_unique<SerialWorker>())
{
    // The connection lives on the store's thread, so it is made there.
    m_worker->run([&] {
        m_db = std::make_unique<StoreDb>(path, capacity);
        m_openState = m_db->open();
        m_movedTo = m_db->movedTo();
        m_openError = m_db->openError();
    });
}

Store::~Store()
{
    m_worker->run([this] { m_db.reset(); });
    m_worker.reset();
}

Json Store::get(const QString& key, const Json& fallback)
{
    const auto t = text(key);
    if (!t)
        return fallback;
    Json j = parseJson(*t);
    if (j.is_discarded() || j.is_null() || !sameJsonKind(j, fallback))
        return fallback;
    return j;
}

std::optional<std::string> Store::text(const QString& key)
{
    std::optional<std::string> out;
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
    StoreOp op;
    op.kind = StoreOp::Kind::Delete;
    op.key = key;
    write({std::move(op)});
}

void Store::write(std::vector<StoreOp> ops)
{
    if (ops.empty())
        return;
    m_worker->post([this, ops = std::move(ops)] {
        QStringList keys;
        for (const auto& op : ops)
            if (!keys.contains(op.key))
                keys.append(op.key);
        const bool ok = m_db->apply(ops);
        QMetaObject::invokeMethod(
            this, [this, ok, keys] { ok ? emit written(keys) : emit refused(keys); }, Qt::QueuedConnection);
    });
}

void Store::flush()
{
    m_worker->waitIdle();
}

void Store::withDb(const std::function<void(StoreDb&)>& fn)
{
    m_worker->run([&] { fn(*m_db); });
}

void Store::post(std::function<void(StoreDb&)> fn)
{
    m_worker->post([this, fn = std::move(fn)] { fn(*m_db); });
}

} // namespace kelu
