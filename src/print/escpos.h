#pragma once

#include "print/documento.h"

#include <QByteArray>
#include <QString>

namespace kelu {

// The paper of a thermal receipt printer; font A is 12 dots wide at 8 dots per millimetre.
enum class Papel {
    mm80, // 48 columns, 576 dots
    mm58, // 32 columns, 384 dots
};

int columnas(Papel papel);
int puntos(Papel papel);

struct OpcionesEscPos
{
    Papel papel = Papel::mm80;
    bool abrirGaveta = false; // the cash drawer's pulse after the cut
    QByteArray logo;          // a ready raster command (logoEscPos), printed centred above the name
};

// The document as ESC/POS bytes, in the painter's order: logo, name (bold, double size), datos,
// titulo (bold), the body, a dashed rule and the footer, then a feed and a partial cut.
// Text is sent in code page PC858; Spanish letters and "€" print as themselves, other letters
// as their plain look-alike, emoji not at all. Bold rows are bold; big rows double width and height
// where they fit on one line of half the columns, else double height (the columns stay, so a Row's
// value still fits); huge rows double width and height (half the columns). A Row keeps its value
// on its first line at the right, never wrapped (wider than a line: on a line of its own, cut at
// the left as on paper); its label wraps on words. A Box prints bold and centred between two '='
// rules.
QByteArray escPos(const Documento& doc, const OpcionesEscPos& opciones = {});

// The cash drawer's pulse (ESC p), as sent after a receipt's cut.
QByteArray pulsoGaveta();

// Text in PC858 (ESC t 19): printable bytes only, a look-alike for a letter the page lacks.
QByteArray textoPc858(const QString& text);

// A picture as a raster command (GS v 0): `gray` holds width × height grey levels (0 black …
// 255 white), row after row; it is dithered to black and white (Floyd–Steinberg).
QByteArray rasterEscPos(const QByteArray& gray, int width, int height);

} // namespace kelu
