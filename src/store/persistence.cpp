#include "persistence.h"

namespace kelu {

Persistence::Persistence(const QString& storePath, std::shared_ptr<const BackupService> service,
                         std::uint64_t capacity, QObject* parent)
    : QObject(parent), m_store(std::make_unique<Store>(storePath, capacity)),
      m_backups(std::make_unique<AutoBackup>(*m_store, service))
{
    if (service)
        m_store->post([service](StoreDb&) { service->removeStaleTemps(); });
    connect(m_store.get(), &Store::written, this, [this] { m_backups->scheduleBackup(); });
    // A change that waits for the file is kept safe in the backups meanwhile.
    connect(m_store.get(), &Store::held, this, [this] { m_backups->scheduleBackup(); });
    connect(m_store.get(), &Store::busy, this, [this](bool waiting) {
        if (waiting)
            m_backups->doBackup();
        emit busy(waiting);
    });
    connect(m_store.get(), &Store::refused, this, [this] {
        m_backups->doBackup();
        const bool first = !m_alertShown;
        m_alertShown = true;
        emit storageFull(first);
    });
}

Persistence::~Persistence()
{
    m_store->flush();
    m_backups.reset();
    m_store.reset();
}

void Persistence::finalBackup()
{
    m_backups->doBackup();
    m_backups->waitWritten();
}

} // namespace kelu
