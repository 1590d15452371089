/*
 * Prepares jobs for printers with no dialog. repartirComanda splits a kitchen ticket by where each
 * line is prepared. bytesEscPos turns an Envio into the raw ESC/POS stream through escPos and
 * pulsoGaveta. textoFallo words a failed job for the notice.
 */
#include "envio.h"

#include "model/clock.h"

#include <algorithm>

namespace kelu {

QList<QPair<Rol, ComandaData>> repartirComanda(const ComandaData& d, const ImpresorasCfg& cfg)
{
    ComandaData cocina = d, barra = d;
    cocina.items.clear();
    barra.items.clear();
    for (const auto& l : d.items)
        (cfg.rolDe(l.cat) == Rol::barra ? barra : cocina).items.append(l);
    // With a single destination the ticket is returned untouched, so its time may still be
    // missing.
    if (barra.items.isEmpty()) return {{Rol::cocina, d}};
    if (cocina.items.isEmpty()) return {{Rol::barra, d}};
    // One moment for both tickets, so their headers match.
    cocina.ts = barra.ts = d.ts.value_or(static_cast<double>(Clock::nowMs()));
    return {{Rol::cocina, cocina}, {Rol::barra, barra}};
}

QByteArray bytesEscPos(const Envio& e, Papel papel, const QByteArray& logo)
{
    if (!e.doc) {
        // The pulse alone: no paper, no cut.
        return QByteArray("\x1b@") + pulsoGaveta();
    }
    QByteArray out = escPos(*e.doc, {papel, e.gaveta, logo});
    // Copies after the first are built without the drawer pulse, so the drawer opens once per job.
    const QByteArray copia = e.copias > 1 ? escPos(*e.doc, {papel, false, logo}) : QByteArray();
    // copias is held within 1 and COPIAS_MAX: with 3, the first document is followed by two
    // copies.
    for (int i = 1; i < std::clamp(e.copias, 1, ImpresorasCfg::COPIAS_MAX); ++i)
        out += copia;
    return out;
}

QString textoFallo(const Envio& e, const QString& reason)
{
    const QString donde =
        QStringLiteral("«") + rolNombre(e.rol) + QStringLiteral("»: ") + reason + QLatin1Char('.');
    return (e.doc ? QStringLiteral("No se pudo imprimir en ")
                  : QStringLiteral("No se pudo abrir la gaveta en ")) +
           donde;
}

} // namespace kelu
