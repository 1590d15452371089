#include "persistence.h"

namespace kelu {

Persistence::Persistence(const QString& storePath, std::shared_ptr<const BackupService> service,
                         std::uint64_t capacity, QObject* parent)
    : QObject(parent), m_store(std::make_unique<Store>(storePath, capacity)),
      m_backups(std::make_unique<AutoBackup>(*m_store, service))
{
    if (service)
        m_store->post([service](StoreDb&) { service->removeStaleTemps(); });
    connect(m_store.get(), &Store::written, this, [this] {
        if (m_keepsCopies)
            m_backups->scheduleBackup();
    });
    // On the shared database the terminal that keeps the copies takes the others' changes too.
    connect(m_store.get(), &Store::changedElsewhere, this, [this] {
        if (m_keepsCopies)
            m_backups->scheduleBackup();
    });
    // A change that waits for the file is kept safe in the backups meanwhile.
    connect(m_store.get(), &Store::held, this, [this] { m_backups->scheduleBackup(); });
    connect(m_store.get(), &Store::busy, this, [this](bool waiting) {
        if (waiting)
            m_backups->doBackup();
        emit busy(waiting);
    });
    connect(m_store.get(), &Store::refused, this, [this] {
        m_refusals.append(!m_alertShown);
        m_alertShown = true;
        if (!m_backingUp)
            backUpRefused();
    });
}

void Persistence::backUpRefused()
{
    // One copy at a time: refusals that come while it is written are covered by one more copy
    // after it, never by one copy each on the same full disk.
    m_backingUp = true;
    const qsizetype covered = m_refusals.size();
    m_backups->doBackupWithRoom(
        [this, covered](bool ok) {
            const QList<bool> told = m_refusals.mid(0, covered);
            m_refusals.remove(0, covered);
            m_backingUp = false;
            for (const bool show : told)
                emit storageFull(show, ok);
            if (!m_refusals.isEmpty() && !m_backingUp)
                backUpRefused();
        },
        this);
}

Persistence::~Persistence()
{
    m_store->flush();
    m_backups.reset();
    m_store.reset();
}

void Persistence::finalBackup()
{
    if (!m_keepsCopies)
        return;
    m_backups->doBackup();
    m_backups->waitWritten();
}

} // namespace kelu
