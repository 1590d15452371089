/*
 * Builds the Spanish messages the owner sees about stored data: a first connection to the shared
 * server that failed, a local store that would not open, damaged stores kept aside, a file held by
 * another program, and writes refused for lack of room or by the server. Each function only builds
 * text from its arguments, and the caller picks which one applies. When a caller passes an empty
 * error, "desconocido" is shown in its place, so the line after "Error:" is never blank.
 */
#include "store_notices.h"

namespace kelu {

QString serverOpenFailedText(const QString& error)
{
    return QStringLiteral("KELU no pudo conectar con el servidor de datos del restaurante.\n\nError: %1\n\n"
                          "Revisa que el servidor esté encendido y en la red, y pulsa «Reintentar».")
        .arg(error.isEmpty() ? QStringLiteral("desconocido") : error);
}

QString openFailedText(const QString& error)
{
    // An error that contains "locked" or "busy" in any case, such as "database is locked", is
    // taken to mean another program holds the data and gets that wording. Any other error gets the
    // plain "could not open" wording.
    const bool held = error.contains(QLatin1String("locked"), Qt::CaseInsensitive) ||
                      error.contains(QLatin1String("busy"), Qt::CaseInsensitive);
    const QString what = held ? QStringLiteral("Otro programa está usando los datos de KELU, así que no se pueden abrir.")
                              : QStringLiteral("KELU no pudo abrir sus datos guardados.");
    return what + QStringLiteral("\n\nError: %1\n\nLos datos no se tocaron. Cierra el otro programa o libera espacio en "
                                 "el disco y pulsa «Reintentar», o sal y vuelve a abrir KELU más tarde.")
                      .arg(error.isEmpty() ? QStringLiteral("desconocido") : error);
}

QString damagedText(const QStringList& files, const QString& justMoved)
{
    QString out;
    // The lead paragraph about starting with fresh data appears only at the start where a store
    // was just moved aside. Later starts show only the list of kept files.
    if (!justMoved.isEmpty())
        out = QStringLiteral("Los datos guardados estaban dañados y no se pudieron leer. KELU empezó con datos nuevos; "
                             "puedes restaurar una copia automática desde Administrador.\n\n");
    // The kept files are listed one per line. An empty list leaves an empty line under the
    // heading.
    out += QStringLiteral("Archivos de datos dañados guardados aparte (KELU no los usa ni los borra):\n%1\n\nCuando ya "
                          "no los necesites, bórralos o muévelos de esa carpeta y este aviso dejará de salir.")
               .arg(files.join(QLatin1Char('\n')));
    return out;
}

QString busyText()
{
    return QStringLiteral("Otro programa está usando los datos de KELU. Tus cambios quedan en memoria y en las copias "
                          "de seguridad, y se guardarán solos en cuanto el archivo quede libre.");
}

QString storageFullText(bool backedUp)
{
    // With a backup, the header's STORAGE_FULL_TEXT is returned, which says the changes reached a
    // backup. Without one, the text says they are only in memory and asks the owner not to close
    // KELU.
    if (backedUp)
        return STORAGE_FULL_TEXT;
    return QStringLiteral("⚠️ El almacenamiento de la app está lleno y no se pudo hacer una copia de seguridad. Tus "
                          "últimos cambios siguen en la memoria de KELU y se guardarán en cuanto haya espacio: no "
                          "cierres KELU, libera espacio en el disco (borra archivos o datos viejos) y pulsa "
                          "«Reintentar guardar» o sigue trabajando.");
}

QString serverRefusedText(bool backedUp)
{
    // Only the middle sentence depends on backedUp. It says whether a local backup holds the
    // changes as well as memory.
    return QStringLiteral("⚠️ El servidor de datos no guardó tus últimos cambios. %1 No cierres KELU: se guardarán en "
                          "cuanto el servidor responda; también puedes pulsar «Reintentar guardar».")
        .arg(backedUp ? QStringLiteral("Están en la memoria de KELU y en una copia de seguridad en este equipo.")
                      : QStringLiteral("Están en la memoria de KELU (no se pudo hacer una copia de seguridad en este "
                                       "equipo)."));
}

} // namespace kelu
