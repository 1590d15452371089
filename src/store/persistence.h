#pragma once

#include "auto_backup.h"
#include "store.h"

#include <QObject>
#include <memory>

namespace kelu {

inline const QString STORAGE_FULL_TEXT = QStringLiteral(
    "⚠️ El almacenamiento de la app está lleno. Tus últimos cambios se guardaron en una copia de seguridad en "
    "tu equipo, pero libera espacio (borra datos viejos) para seguir guardando con normalidad.");

// The store and its automatic backups, wired together: every accepted write schedules a backup,
// every refused write takes one at once (holding the refused text) and raises storageFull; the
// alert is meant to be shown once per run.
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

signals:
    // kelu-storage-full; showAlert is true only for the first refusal of the run.
    void storageFull(bool showAlert);
    // Another program holds the store's file: changes wait in memory (true), or are stored (false).
    void busy(bool waiting);

private:
    std::unique_ptr<Store> m_store;
    std::unique_ptr<AutoBackup> m_backups;
    bool m_alertShown = false;
};

} // namespace kelu
