#include "respaldo_state.h"

#include "model/clock.h"
#include "store/key_catalog.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
#include <future>
#include <limits>
#include <memory>

namespace kelu {

namespace {

// Runs work on a pool thread and hands its result to done on the user-interface thread, while
// alive still points to something. The pointer is made on the interface thread and only copied
// elsewhere.
template <class Result, class Work, class Done> void offThread(QPointer<QObject> alive, Work work, Done done)
{
    auto job = std::make_shared<Work>(std::move(work));
    QThreadPool::globalInstance()->start([alive, job, done = std::move(done)]() mutable {
        auto result = std::make_shared<Result>();
        try {
            *result = (*job)();
        } catch (...) {
            *result = Result{}; // out of memory or the like: the operation fails, nothing changed
        }
        job.reset(); // what it held goes now, on this thread
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [alive, done, result] {
                if (alive) done(std::move(*result));
            },
            Qt::QueuedConnection);
    });
}

} // namespace

CopiasPorDia copiasPorDia(const QStringList& newestFirst, const QDate& today)
{
    CopiasPorDia out;
    QDate shownDay;
    for (const auto& name : newestFirst) {
        const QDate day = backupDay(name);
        if (!day.isValid() || day >= today) {
            if (out.hoy.size() < COPIAS_SHOWN) out.hoy.append(name);
        } else if (day != shownDay && out.dias.size() < BACKUP_DAYS) {
            out.dias.append(name); // the first of its day is the day's newest
            shownDay = day;
        }
    }
    return out;
}

CopiasPorDia RespaldoState::filas() const
{
    return copiasPorDia(m_copias, Clock::now().date());
}

QStringList RespaldoState::copiasShown() const
{
    const CopiasPorDia f = filas();
    return f.hoy + f.dias;
}

RespaldoState::RespaldoState(Persistence& persistence, RespaldoHooks hooks, QObject* parent)
    : QObject(parent), m_persistence(persistence), m_hooks(std::move(hooks))
{
    // Every copy written shows in the list, whoever asked for it.
    connect(&m_persistence.backups(), &AutoBackup::backupDone, this, [this](bool ok) {
        if (ok) refreshCopias();
    });
}

RespaldoState::~RespaldoState()
{
    setHold(false);
}

void RespaldoState::setBusy(bool busy)
{
    if (m_busy == busy) return;
    m_busy = busy;
    emit changed();
}

void RespaldoState::setHold(bool hold)
{
    if (m_holding == hold) return;
    m_holding = hold;
    if (m_hooks.context && m_hooks.hold) m_hooks.hold(hold);
}

void RespaldoState::setMessage(const QString& text, bool ok, bool neutral)
{
    m_message = text;
    m_ok = ok;
    m_neutral = neutral;
    emit changed();
}

void RespaldoState::exportTo(const QString& path, std::int64_t ms)
{
    if (m_busy || path.isEmpty()) return;
    setBusy(true);
    const QString fecha = respaldoFecha(ms);
    QPointer<QObject> alive(this);
    auto answer = [this](bool ok) {
        setBusy(false);
        setMessage(ok ? RESPALDO_OK : RESPALDO_FALLO, ok);
        emit finished();
    };
    // The store's thread only takes the snapshot (it shares the stored texts, no copy); the file
    // is written on a pool thread, whole under a temporary name and then put in place.
    m_persistence.store().post([alive, path, fecha, answer](StoreDb& db) {
        offThread<bool>(
            alive,
            [path, fecha, data = db.snapshot(KELU_PREFIX)] {
                QSaveFile f(path);
                return f.open(QIODevice::WriteOnly) && writeRespaldoContent(f, fecha, data) && f.commit();
            },
            answer);
    });
}

namespace {

// Plans on the pool thread and settles the gate of the copy taken meanwhile: that copy is written
// only for a file that will be stored.
ImportPlan planAndSettle(const std::function<ImportPlan()>& plan, std::promise<bool>& gate)
{
    ImportPlan out;
    try {
        out = plan();
    } catch (...) {
        out = ImportPlan{}; // out of memory or the like: refused, nothing changed
    }
    gate.set_value(out.ok());
    return out;
}

} // namespace

void RespaldoState::importFrom(const QString& path)
{
    if (m_busy || path.isEmpty()) return;
    const std::uint64_t capacity = m_persistence.store().capacity();
    // A file taken from the copies folder is one of the copies: pruning leaves it in place.
    QString keep;
    if (const auto service = m_persistence.backups().service()) {
        const auto folder = service->folder();
        const QFileInfo file(path);
        if (folder.isOk() && file.canonicalPath() == QFileInfo(folder.value()).canonicalFilePath())
            keep = file.fileName();
    }
    replace(Kind::Import, [path, capacity] { return planImportFile(path, capacity); }, keep);
}

void RespaldoState::restaurarCopia(const QString& name)
{
    const auto service = m_persistence.backups().service();
    if (m_busy || !service) return;
    // A copy larger than the store could hold is refused unread, as an import file is.
    const auto capacity = static_cast<qint64>(
        std::min<std::uint64_t>(m_persistence.store().capacity(), std::numeric_limits<qint64>::max()));
    replace(Kind::Restore, [service, name, capacity] {
        const auto text = service->backup_read_utf8(name, capacity);
        if (!text.isOk()) return ImportPlan{ImportPlan::Outcome::Unreadable, {}, {}};
        const QByteArray& b = text.value();
        return planImport(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
    }, name);
}

void RespaldoState::replace(Kind kind, std::function<ImportPlan()> plan, const QString& keep)
{
    setBusy(true);
    setHold(true);
    // The copy of the data about to be replaced is taken while the file is read and checked; it
    // is written once the file is found good, and the store is written only after it.
    auto op = std::make_shared<Replacing>();
    op->kind = kind;
    op->keep = keep;
    auto gate = std::make_shared<std::promise<bool>>();
    m_persistence.backups().doBackupWhen(
        gate->get_future().share(),
        [this, op](bool saved) {
            op->saved = saved;
            step(op);
        },
        this);
    offThread<ImportPlan>(
        QPointer<QObject>(this), [plan = std::move(plan), gate] { return planAndSettle(plan, *gate); },
        [this, op](ImportPlan result) {
            op->plan = std::move(result);
            step(op);
        });
}

void RespaldoState::fail(Kind kind, const QString& text)
{
    setHold(false);
    setBusy(false);
    if (kind == Kind::Import) {
        setMessage(text, false);
    } else {
        m_status = text;
        emit changed();
    }
    emit finished();
}

void RespaldoState::step(const std::shared_ptr<Replacing>& op)
{
    if (op->over || !op->plan) return;
    const Kind kind = op->kind;
    const ImportPlan::Outcome outcome = op->plan->outcome;
    if (kind == Kind::Import && outcome == ImportPlan::Outcome::NoKeluData) {
        // Nothing to write: the store and the screens stay as they are.
        op->over = true;
        setHold(false);
        setBusy(false);
        setMessage(IMPORT_NADA, false, true);
        emit finished();
        return;
    }
    if (outcome != ImportPlan::Outcome::Ok) {
        op->over = true;
        fail(kind, kind == Kind::Import ? IMPORT_FALLO : COPIA_ILEGIBLE);
        return;
    }
    if (!op->saved) return;
    op->over = true;
    if (!*op->saved && kind == Kind::Import) {
        // Nothing is replaced yet: the owner decides, with the window free to answer.
        m_asking = op;
        setHold(false);
        emit sinCopiaPregunta();
        return;
    }
    if (!*op->saved) {
        fail(kind, SIN_COPIA_PREVIA);
        return;
    }
    store(op);
}

void RespaldoState::importarSinCopia(bool importar)
{
    const auto op = std::move(m_asking);
    m_asking.reset();
    if (!op) return;
    if (!importar) {
        fail(Kind::Import, SIN_COPIA_PREVIA);
        return;
    }
    setHold(true);
    store(op);
}

void RespaldoState::store(const std::shared_ptr<Replacing>& op)
{
    const Kind kind = op->kind;
    const QString refused = kind == Kind::Import ? IMPORT_NO_GUARDADO : COPIA_NO_GUARDADA;
    auto ops = std::move(op->plan->ops);
    op->plan.reset();
    // The restart must follow a stored import even if this card is gone by then: the old lists
    // must never be written over the new data.
    QPointer<RespaldoState> self(this);
    AutoBackup* backups = &m_persistence.backups();
    m_persistence.store().writeAll(std::move(ops), [self, hooks = m_hooks, kind, refused, backups,
                                                    keep = op->keep](bool ok) {
        if (self && !ok) {
            self->fail(kind, refused);
            return;
        }
        if (!ok) return;
        if (self) {
            if (kind == Kind::Import) self->setMessage(IMPORT_OK, true);
            emit self->finished();
        }
        auto restart = [hooks, self, backups, keep] {
            if (hooks.context && hooks.restart) hooks.restart();
            // The new data gets its own copy at once, after what the restart stores; only now,
            // with the new data stored, are old copies pruned.
            backups->doBackupAfterReplace(keep);
            if (self) {
                self->setHold(false);
                self->setBusy(false);
            }
        };
        if (hooks.context)
            QTimer::singleShot(kind == Kind::Import ? IMPORT_RESTART_MS : 0, hooks.context.data(), restart);
    });
}

void RespaldoState::refreshCopias()
{
    const auto service = m_persistence.backups().service();
    if (!service) return;
    offThread<std::optional<QStringList>>(
        QPointer<QObject>(this),
        [service]() -> std::optional<QStringList> {
            const auto listing = service->backup_list();
            if (!listing.isOk()) return std::nullopt;
            return listing.value();
        },
        [this](std::optional<QStringList> listing) {
            if (!listing) // a failure leaves the list as it was
                return;
            m_copias = copiasNewestFirst(*listing);
            emit changed();
        });
}

void RespaldoState::respaldarAhora()
{
    m_status = COPIA_GUARDANDO;
    emit changed();
    m_persistence.backups().backupNow(
        [this](BackupResult result) {
            m_status = result == BackupResult::Written     ? COPIA_GUARDADA
                       : result == BackupResult::Unchanged ? COPIA_SIN_CAMBIOS
                                                           : COPIA_FALLO;
            emit changed();
            refreshCopias();
        },
        this);
}

} // namespace kelu
