#pragma once

#include "store/persistence.h"
#include "store/respaldo.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace kelu {

inline const QString RESPALDO_OK =
    QStringLiteral("✓ Respaldo descargado. Guárdalo en un pendrive o en la nube.");
inline const QString RESPALDO_FALLO = QStringLiteral("No se pudo generar el respaldo.");
inline const QString IMPORT_OK = QStringLiteral("✓ Datos restaurados. La app se recargará…");
inline const QString IMPORT_FALLO = QStringLiteral("Ese archivo no parece un respaldo de KELU.");
// A backup's shape with no data of the program in it: nothing to restore, nothing changed.
inline const QString IMPORT_NADA = QStringLiteral("Ese archivo no trae datos de KELU; no se cambió nada.");
inline const QString SIN_COPIA_PREVIA =
    QStringLiteral("No se pudo guardar una copia de los datos actuales, así que no se cambió nada.");
inline const QString SIN_COPIA_PREGUNTA =
    QStringLiteral("No se pudo guardar una copia de los datos actuales. ¿Importar de todas formas?");
inline const QString IMPORT_PREGUNTA =
    QStringLiteral("¿Restaurar los datos de este archivo? Se reemplazan los datos actuales: el PIN del dueño, "
                   "los ajustes y las listas serán los del archivo, y la app se recarga.");
inline const QString COPIAS_LINEA =
    QStringLiteral("Copias automáticas en este equipo (se guardan solas al usar la app).");
inline const QString COPIA_GUARDANDO = QStringLiteral("Guardando…");
inline const QString COPIA_GUARDADA = QStringLiteral("Copia guardada ✓");
inline const QString COPIA_SIN_CAMBIOS = QStringLiteral("Sin cambios desde la última copia");
inline const QString COPIA_FALLO = QStringLiteral("No se pudo");
inline const QString COPIA_ILEGIBLE = QStringLiteral("No se pudo leer la copia");
inline const QString IMPORT_NO_GUARDADO =
    QStringLiteral("No se pudieron guardar los datos del archivo; no se cambió nada.");
inline const QString COPIA_NO_GUARDADA =
    QStringLiteral("No se pudieron guardar los datos de la copia; no se cambió nada.");
inline const QString COPIA_PREGUNTA =
    QStringLiteral("¿Restaurar esta copia automática? Se reemplazan los datos actuales y la app se recarga.");
inline constexpr int COPIAS_SHOWN = 8;
inline const QString COPIAS_DIAS = QStringLiteral("Días anteriores: la última copia de cada día");
inline constexpr int IMPORT_RESTART_MS = 900;

// The panel's rows: today's copies, newest first (at most COPIAS_SHOWN; a name without a date shows
// among them), then the newest copy of each earlier day, newest day first (at most BACKUP_DAYS).
struct CopiasPorDia
{
    QStringList hoy;
    QStringList dias;
};
CopiasPorDia copiasPorDia(const QStringList& newestFirst, const QDate& today);

// What the frame lends the backup card: the restart of the user interface, and a hold that keeps
// the user's hands off the old lists from the moment data starts to be replaced until the restart.
struct RespaldoHooks
{
    QPointer<QObject> context; // outlives the card (the frame)
    std::function<void()> restart;
    std::function<void(bool)> hold;
};

// The backup card and its automatic-copies panel: export, import, "Respaldar ahora" and restore.
// Heavy work (reading, parsing, writing files) runs off the user-interface thread. An import or a
// restore first takes an automatic backup of the data it replaces, then stores every key in one
// write, or changes nothing. Old copies are pruned only once the new data is stored, and never the
// copy being restored or imported.
class RespaldoState : public QObject
{
    Q_OBJECT
  public:
    RespaldoState(Persistence& persistence, RespaldoHooks hooks, QObject* parent = nullptr);
    ~RespaldoState() override;
    Q_DISABLE_COPY_MOVE(RespaldoState)

    const QString& message() const { return m_message; }
    bool messageOk() const { return m_ok; }
    // Neither success nor failure: shown without colour.
    bool messageNeutral() const { return m_neutral; }
    bool busy() const { return m_busy; }

    // The panel shows only with the backup folder.
    bool hasCopias() const { return m_persistence.backups().service() != nullptr; }
    const QString& status() const { return m_status; }
    const QStringList& copias() const { return m_copias; } // newest first
    CopiasPorDia filas() const;
    QStringList copiasShown() const; // the rows, top to bottom

    void exportTo(const QString& path, std::int64_t ms);
    void importFrom(const QString& path);
    // The answer to sinCopiaPregunta(): import without the copy of the data it replaces, or not.
    void importarSinCopia(bool importar);
    void refreshCopias();
    void respaldarAhora();
    void restaurarCopia(const QString& name);

  signals:
    void changed();
    // An import found good could not save the data it replaces first: the owner is asked whether
    // to go on (importarSinCopia).
    void sinCopiaPregunta();
    // An operation has ended (its message or status is set).
    void finished();

  private:
    enum class Kind { Import, Restore };
    // One import or restore: the checked file and the copy taken before it, whichever comes first.
    struct Replacing
    {
        Kind kind = Kind::Import;
        std::optional<ImportPlan> plan;
        std::optional<bool> saved;
        bool over = false;
        QString keep; // the copy restored or imported, left in place by the pruning that follows
    };
    void setBusy(bool busy);
    void setHold(bool hold);
    void replace(Kind kind, std::function<ImportPlan()> plan, const QString& keep);
    void step(const std::shared_ptr<Replacing>& op);
    void store(const std::shared_ptr<Replacing>& op);
    void fail(Kind kind, const QString& text);
    void setMessage(const QString& text, bool ok, bool neutral = false);

    Persistence& m_persistence;
    RespaldoHooks m_hooks;
    QString m_message;
    bool m_ok = false;
    bool m_neutral = false;
    bool m_busy = false;
    bool m_holding = false;
    QString m_status;
    QStringList m_copias;
    std::shared_ptr<Replacing> m_asking; // an import waiting for the owner's answer
};

} // namespace kelu
