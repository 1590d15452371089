/*
 * Copies every kelu_ key of the local store to a PostgreSQL server. The snapshot is read inside
 * withDb and turned into StoreOps, with the keys in extra sent in place of the local ones. The
 * write then runs on a detached thread. Its outcome comes back through a call queued on qApp, and
 * done runs only while context is still alive.
 */
#include "mudanza.h"

#include "key_catalog.h"
#include "pg_link.h"
#include "store.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUuid>
#include <thread>

namespace kelu {

void llevarAlServidor(Store& local, const QString& conexion, QObject* context,
                      std::function<void(bool ok, const QString& mensaje)> done, std::map<QString, std::string> extra)
{
    // The data as it is now, read on the store's thread; the server is written on a thread of its
    // own, so the interface never waits for the network.
    auto ops = std::make_shared<StoreOps>();
    bool readAll = true;
    local.withDb([&](StoreDb& db) {
        const auto snap = db.snapshot(KELU_PREFIX);
        for (const auto& [key, entry] : snap) {
            // Skipped here and sent below as text, so the server gets extra's value instead.
            if (extra.count(key))
                continue;
            StoreOp op;
            op.key = key;
            if (entry->list) {
                op.kind = StoreOp::Kind::List;
                // ANDed after the call, so one list that fails to read keeps readAll false.
                readAll = snap.eachItem(key, *entry, [&op](std::string_view t) {
                    op.items.emplace_back(t);
                    return true;
                }) && readAll;
            } else {
                op.kind = StoreOp::Kind::Text;
                op.text = entry->text;
            }
            ops->push_back(std::move(op));
        }
    });
    for (auto& [key, text] : extra) {
        StoreOp op;
        op.kind = StoreOp::Kind::Text;
        op.key = key;
        op.text = std::move(text);
        ops->push_back(std::move(op));
    }
    QPointer<QObject> guard(context);
    auto answer = [guard, done](bool ok, QString mensaje) {
        // Posted to the application, which outlives the card: the guard is looked at only there.
        QMetaObject::invokeMethod(
            qApp, [guard, done, ok, mensaje] {
                if (guard)
                    done(ok, mensaje);
            },
            Qt::QueuedConnection);
    };
    // Nothing is sent when any list could not be read.
    if (!readAll) {
        answer(false, QStringLiteral("No se pudieron leer los datos de este equipo; no se llevó nada."));
        return;
    }
    // The lambda holds its own copies of ops, conexion and answer, and nothing waits for the
    // thread.
    std::thread([ops, conexion, answer] {
        PgLink link(conexion);
        QString why;
        if (!link.connect(&why)) {
            answer(false, QStringLiteral("No se pudo conectar con el servidor: %1. No se llevó nada.").arg(why));
            return;
        }
        std::vector<std::optional<std::string>> stored;
        switch (link.write(QUuid::createUuid().toByteArray(QUuid::WithoutBraces), *ops, &stored, &why, true)) {
        case PgLink::Result::Ok:
            answer(true, QStringLiteral("Los datos de este equipo están ahora en el servidor."));
            return;
        case PgLink::Result::Conflict:
            answer(false, QStringLiteral("La base de datos del servidor ya tiene los datos de un restaurante; no se "
                                         "llevó nada. Usa una base de datos vacía."));
            return;
        case PgLink::Result::Failed:
            answer(false, QStringLiteral("El servidor no aceptó los datos: %1. No se llevó nada.").arg(why));
            return;
        }
    }).detach();
}

} // namespace kelu
