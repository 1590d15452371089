#include "translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kelu {

QStringList qtTranslationDirs()
{
    const QString here = QCoreApplication::applicationDirPath();
    return {here + QStringLiteral("/translations"), here, QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

bool installQtSpanish(QCoreApplication& app, const QStringList& dirs)
{
    const QLocale spanish(QLocale::Spanish, QLocale::Venezuela);
    // Dates in Qt's dialogs (the file dialog's "15 dic.") follow the default locale, catalogue or not.
    QLocale::setDefault(spanish);
    // qtbase_es_VE.qm, then qtbase_es.qm; windeployqt bundles the same texts as qt_es.qm.
    const QString names[] = {QStringLiteral("qtbase"), QStringLiteral("qt")};
    for (const QString& dir : dirs)
        for (const QString& name : names) {
            auto* translator = new QTranslator(&app);
            if (translator->load(spanish, name, QStringLiteral("_"), dir) &&
                QCoreApplication::installTranslator(translator))
                return true;
            delete translator;
        }
    return false;
}

} // namespace kelu
