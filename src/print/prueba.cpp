/*
 * Builds the test page as a Documento from the profile: header lines only for the fields that are
 * set, then a dashed rule, the role in a bold box, the time and a bold accented line.
 */
#include "print/prueba.h"

namespace kelu {

Documento documentoPrueba(const Perfil& perfil, Rol rol, const QDateTime& now)
{
    Documento doc;
    doc.logo = perfil.logo;
    // An empty business name falls back to "KELU", so the header is never blank.
    doc.nombre = perfil.nombre.isEmpty() ? QStringLiteral("KELU") : perfil.nombre;
    if (!perfil.rif.isEmpty()) doc.datos << QStringLiteral("RIF: ") + perfil.rif;
    if (!perfil.dir.isEmpty()) doc.datos << perfil.dir;
    if (!perfil.tel.isEmpty()) doc.datos << perfil.tel;
    doc.titulo = QStringLiteral("Prueba de impresión");
    doc.footer = QStringLiteral("Hecho con KELU");

    DocLine rule;
    rule.kind = DocLine::Kind::DashedRule;
    DocLine para;
    para.kind = DocLine::Kind::Box;
    para.left = rolNombre(rol);
    para.bold = true;
    DocLine cuando;
    cuando.left = fechaHora(static_cast<double>(now.toMSecsSinceEpoch()));
    DocLine acentos;
    acentos.left = QStringLiteral("Pabellón, ñame, café");
    acentos.bold = true;
    doc.cuerpo << rule << para << cuando << acentos;
    return doc;
}

} // namespace kelu
