#include "auto_backup.h"

#include "key_catalog.h"
#include "model/clock.h"

#include <QPointer>
#include <algorithm>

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

QStringList namesToPrune(const QStringList& listing)
{
    const QStringList names = autoBackupNames(listing);
    return names.size() > BACKUP_KEEP ? names.mid(0, names.size() - BACKUP_KEEP) : QStringList{};
}

std::string backupContent(std::int64_t ts, const StoreDb& db)
{
    Json data = Json::object();
    for (const auto& key : db.keys())
        if (key.startsWith(KELU_PREFIX))
            data[toStd(key)] = db.entry(key)->assembled();
    Json out = Json::object();
    out["app"] = toStd(BACKUP_APP);
    out["ver"] = 1;
    out["ts"] = ts;
    out["data"] = std::move(data);
    return dumpJson(out);
}

AutoBackup::AutoBackup(Store& store, std::shared_ptr<const BackupService> service, QObject* parent)
    : QObject(parent), m_store(store), m_service(std::move(service))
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

void AutoBackup::doBackup(std::function<void(bool)> done)
{
    if (!m_service) {
        if (done)
            done(false);
        return;
    }
    m_timer.stop();
    const std::int64_t ts = Clock::nowMs();
    const QString name = backupName(QDateTime::fromMSecsSinceEpoch(ts));
    QPointer<AutoBackup> self(this);
    Store* store = &m_store;
    m_store.post([store, self, service = m_service, ts, name, done = std::move(done)](StoreDb& db) {
        const std::string content = backupContent(ts, db);
        bool ok = service->backup_write_utf8(name, QByteArray::fromRawData(content.data(),
                                                                           static_cast<qsizetype>(content.size())))
                      .isOk();
        if (ok) {
            const auto listing = service->backup_list();
            ok = listing.isOk();
            if (ok)
                for (const auto& old : namesToPrune(listing.value()))
                    (void)service->backup_delete(old); // a failure leaves one extra file for next time
        }
        // Answered on the user-interface thread; the store outlives every job it runs.
        QMetaObject::invokeMethod(
                store,
                [self, ok, done] {
                    if (done)
                        done(ok);
                    if (self)
                        emit self->backupDone(ok);
                },
                Qt::QueuedConnection);
    });
}

} // namespace kelu
