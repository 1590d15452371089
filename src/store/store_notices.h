#pragma once

#include <QString>
#include <QStringList>

namespace kelu {

// What the owner is told about the state of the stored data, in the program's words.

// The store exists but could not be opened; error is SQLite's own text.
QString openFailedText(const QString& error);
// The shared database could not be reached at start.
QString serverOpenFailedText(const QString& error);
// Damaged stores kept aside; justMoved is the one moved aside at this start, if any. Shown at every
// start while any of them is still there.
QString damagedText(const QStringList& files, const QString& justMoved);
// Writes wait in memory because another program holds the file.
QString busyText();

inline const QString STORAGE_FULL_TEXT = QStringLiteral(
    "⚠️ El almacenamiento de la app está lleno. Tus últimos cambios se guardaron en una copia de seguridad en "
    "tu equipo, pero libera espacio (borra datos viejos) para seguir guardando con normalidad.");
// A write was refused for lack of room; backedUp says whether the backup taken then holds it.
QString storageFullText(bool backedUp);
// The same, for a terminal on the shared server, where a refusal means the server did not take it.
QString serverRefusedText(bool backedUp);

} // namespace kelu
