#pragma once

#include "print/documento.h"
#include "print/impresoras.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <optional>

namespace kelu {

// What goes to a printer with no dialog, kept whole until it has printed: a failure leaves it for
// a retry or for the print dialog, never dropped on its own.
struct Envio
{
    Rol rol = Rol::recibos;
    std::optional<Destino> destino; // given (the test page); else the role's, read when sent
    std::optional<Documento> doc;   // none: only the drawer's pulse
    int copias = 1;
    bool gaveta = false; // the drawer's pulse with it (a thermal printer on the network only)
};

// The kitchen ticket's lines by where they are prepared: the kitchen's first, then the bar's, each
// ticket with the same header. A ticket with no lines for the bar is the whole ticket, as given.
QList<QPair<Rol, ComandaData>> repartirComanda(const ComandaData& d, const ImpresorasCfg& cfg);

// The bytes for a thermal printer: the document `copias` times, the drawer's pulse with the first;
// only the pulse when there is no document. `logo` is the ready raster command, or empty.
QByteArray bytesEscPos(const Envio& e, Papel papel, const QByteArray& logo);

// The line the failure notice shows: "No se pudo imprimir en «Cocina»: la impresora no responde."
QString textoFallo(const Envio& e, const QString& reason);

} // namespace kelu
