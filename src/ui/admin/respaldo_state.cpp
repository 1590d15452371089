#include "respaldo_state.h"

#include "store/key_catalog.h"

#include <QCoreApplication>
#include <QSaveFile>
#include <QThreadPool>
#include <QTimer>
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

RespaldoState::RespaldoState(Persistence& persistence, RespaldoHooks hooks, QObject* parent)
    : QObject(parent), m_persistence(persistence), m_hooks(std::move(hooks))
{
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

void RespaldoState::setMessage(const QString& text, bool ok)
{
    m_message = text;
    m_ok = ok;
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

void RespaldoState::importFrom(const QString& path)
{
    if (m_busy || path.isEmpty()) return;
    setBusy(true);
    setHold(true);
    const std::uint64_t capacity = m_persistence.store().capacity();
    offThread<ImportPlan>(
        QPointer<QObject>(this), [path, capacity] { return planImportFile(path, capacity); },
        [this](ImportPlan plan) { apply(std::move(plan), Kind::Import); });
}

void RespaldoState::restaurarCopia(const QString& name)
{
    const auto service = m_persistence.backups().service();
    if (m_busy || !service) return;
    setBusy(true);
    setHold(true);
    offThread<ImportPlan>(
        QPointer<QObject>(this),
        [service, name] {
            const auto text = service->backup_read_utf8(name);
            if (!text.isOk()) return ImportPlan{ImportPlan::Outcome::Unreadable, {}, {}};
            const QByteArray& b = text.value();
            return planImport(std::string_view(b.constData(), static_cast<std::size_t>(b.size())));
        },
        [this](ImportPlan plan) { apply(std::move(plan), Kind::Restore); });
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

void RespaldoState::apply(ImportPlan plan, Kind kind)
{
    const QString refused = kind == Kind::Import ? IMPORT_FALLO : COPIA_ILEGIBLE;
    if (!plan.ok()) {
        fail(kind, refused);
        return;
    }
    auto ops = std::make_shared<std::vector<StoreOp>>(std::move(plan.ops));
    // The data about to be replaced goes into an automatic copy first, so that it stays one click
    // away in the panel.
    m_persistence.backups().doBackup(
        [this, ops, kind, refused](bool saved) {
            if (!saved) {
                fail(kind, SIN_COPIA_PREVIA);
                return;
            }
            // The restart must follow a stored import even if this card is gone by then: the old
            // lists must never be written over the new data.
            QPointer<RespaldoState> self(this);
            m_persistence.store().writeAll(std::move(*ops), [self, hooks = m_hooks, kind, refused](bool ok) {
                if (self && !ok) {
                    self->fail(kind, refused);
                    return;
                }
                if (!ok) return;
                if (self) {
                    if (kind == Kind::Import) self->setMessage(IMPORT_OK, true);
                    emit self->finished();
                }
                auto restart = [hooks, self] {
                    if (hooks.context && hooks.restart) hooks.restart();
                    if (self) {
                        self->setHold(false);
                        self->setBusy(false);
                    }
                };
                if (hooks.context)
                    QTimer::singleShot(kind == Kind::Import ? IMPORT_RESTART_MS : 0, hooks.context.data(),
                                       restart);
            });
        },
        this);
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
    m_persistence.backups().doBackup(
        [this](bool ok) {
            m_status = ok ? COPIA_GUARDADA : COPIA_FALLO;
            emit changed();
            refreshCopias();
        },
        this);
}

} // namespace kelu
