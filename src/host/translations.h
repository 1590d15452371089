#pragma once

#include <QStringList>

class QCoreApplication;

namespace kelu {

// Where Qt's own translations are looked for: beside the program first (the copy installed with
// it on Windows, in translations/ as windeployqt puts it), then Qt's translations folder
// (Debian's qt6-translations-l10n).
QStringList qtTranslationDirs();

// Qt's own texts (dialog buttons; the file, print and print preview dialogs) and the dates they
// show in Spanish (Venezuela), like the rest of the program. False when no catalogue was found:
// those texts then stay in English.
bool installQtSpanish(QCoreApplication& app, const QStringList& dirs = qtTranslationDirs());

} // namespace kelu
