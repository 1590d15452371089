#pragma once

#include "auto_backup.h"
#include "store.h"
#include "store_notices.h"

#include <QList>
#include <QObject>
#include <memory>

namespace kelu {

// The store and its automatic backups, wired together: every accepted write schedules a backup,
// every refused write takes one at once (holding the refused text) when the backup folder's disk
// has room to spare for it, and then raises storageFull; the alert is meant to be shown once per
// run.
class Persistence : public QObject
{
    Q_OBJECT
public:
    Persistence(const QString& storePath, std::shared_ptr<const BackupService> service,
                std::uint64_t capacity = Store::kDefaultCapacity, QObject* parent = nullptr);
    ~Persistence() override;

    Store& store() { return *m_store; }
    AutoBackup& backups() { return *m_backups; }

    // Before the user interface goes away: one last backup after every pending write, written when
    // this returns.
    void finalBackup();
    // On a shared database one terminal keeps the automatic copies; the others take one only to
    // keep a change the server refused.
    void setKeepsCopies(bool keeps) { m_keepsCopies = keeps; }
    bool keepsCopies() const { return m_keepsCopies; }

signals:
    // kelu-storage-full, once the backup taken for the refusal has answered; showAlert is true only
    // for the first refusal of the run, backedUp whether that backup holds the refused change (the
    // alert's text: storageFullText).
    void storageFull(bool showAlert, bool backedUp);
    // Another program holds the store's file: changes wait in memory (true), or are stored (false).
    void busy(bool waiting);

private:
    void backUpRefused();

    std::unique_ptr<Store> m_store;
    std::unique_ptr<AutoBackup> m_backups;
    bool m_alertShown = false;
    bool m_keepsCopies = true;
    // Refusals whose notice waits for a backup ("show the alert" for each), and whether one runs.
    QList<bool> m_refusals;
    bool m_backingUp = false;
};

} // namespace kelu
