/*
 * Checks that installQtSpanish makes Qt's own texts Spanish, from standard dialog strings to
 * button boxes. It also checks which folders qtTranslationDirs searches and in what order, that
 * the default locale becomes es_VE, and that when no catalogue is found nothing is installed and
 * English stays. The whole test is skipped where Qt's Spanish catalogue is not installed.
 */
#include "host/translations.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

using namespace kelu;

namespace {
QString systemCatalogue()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QStringLiteral("/qtbase_es.qm");
}

void removeOurTranslators()
{
    // Every translator found here is a child of the application object, so this removes all that
    // installQtSpanish added. cleanup runs it after each test, so every test starts untranslated.
    for (QTranslator* t : qApp->findChildren<QTranslator*>()) {
        QCoreApplication::removeTranslator(t);
        delete t;
    }
}
} // namespace

class TstTranslations : public QObject
{
    Q_OBJECT
  private slots:
    void initTestCase()
    {
        if (!QFile::exists(systemCatalogue()))
            QSKIP("Qt's Spanish translations are not installed (qt6-translations-l10n)");
    }
    void cleanup() { removeOurTranslators(); }

    void systemDialogsSpeakSpanish_data()
    {
        QTest::addColumn<QString>("context");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("spanish");
        QTest::addRow("dialog button") << "QPlatformTheme"
                                       << "Cancel"
                                       << "Cancelar";
        QTest::addRow("file dialog") << "QFileDialog"
                                     << "Look in:"
                                     << "Ver en:";
        QTest::addRow("print preview") << "QPrintPreviewDialog"
                                       << "Page setup"
                                       << "Configuración de página";
        QTest::addRow("print dialog") << "QPrintDialog"
                                      << "Print"
                                      << "Imprimir";
    }

    void systemDialogsSpeakSpanish()
    {
        QFETCH(QString, context);
        QFETCH(QString, english);
        QFETCH(QString, spanish);
        QVERIFY(installQtSpanish(*qApp));
        // Looked up by context and source text, as Qt's own classes do, so a match here is what
        // the dialogs show.
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData()),
                 spanish);
    }

    void buttonBoxSaysCancelar()
    {
        QVERIFY(installQtSpanish(*qApp));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // A real widget: the standard button takes its text from the installed catalogue when it
        // is built.
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
    }

    void copyBesideTheProgramComesFirst_data()
    {
        QTest::addColumn<QString>("bundledName");
        QTest::addRow("Qt's own name") << "qtbase_es.qm";
        QTest::addRow("windeployqt's name") << "qt_es.qm";
    }

    // On Windows the catalogue travels with the program; a copy beside it is taken before Qt's.
    void copyBesideTheProgramComesFirst()
    {
        const QString here = QCoreApplication::applicationDirPath();
        const QStringList dirs = qtTranslationDirs();
        // The translations folder beside the program is searched first, then the program's own
        // folder, and Qt's installed path last.
        QCOMPARE(dirs.value(0), here + QStringLiteral("/translations"));
        QCOMPARE(dirs.value(1), here);
        QCOMPARE(dirs.last(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));

        QFETCH(QString, bundledName);
        QTemporaryDir bundled;
        QVERIFY(QFile::copy(systemCatalogue(), bundled.filePath(bundledName)));
        // The missing folder is passed over, and the copy in the second folder is found under
        // either file name.
        QVERIFY(installQtSpanish(*qApp, {QStringLiteral("/nonexistent"), bundled.path(),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)}));
        const auto installed = qApp->findChildren<QTranslator*>();
        // Only the first catalogue found is installed; the one in Qt's path, searched later, is
        // not added as well.
        QCOMPARE(installed.size(), 1);
        QCOMPARE(QFileInfo(installed.first()->filePath()).absolutePath(),
                 QFileInfo(bundled.path()).absoluteFilePath());
    }

    // The file dialog wrote its dates with English month names ("15 Dec").
    void datesInSpanish_data()
    {
        QTest::addColumn<bool>("catalogue");
        QTest::addRow("with Qt's catalogue") << true;
        QTest::addRow("without it") << false;
    }
    void datesInSpanish()
    {
        QFETCH(bool, catalogue);
        // Reset to C first, so that the es_VE checked below can only come from installQtSpanish.
        QLocale::setDefault(QLocale::c());
        QTemporaryDir empty;
        // The return value tells whether a catalogue was loaded, yet the locale becomes es_VE in
        // both cases. Month abbreviations come from the locale data, not from the catalogue.
        QCOMPARE(catalogue ? installQtSpanish(*qApp) : installQtSpanish(*qApp, {empty.path()}), catalogue);
        QCOMPARE(QLocale().name(), QStringLiteral("es_VE"));
        QCOMPARE(QLocale().toString(QDate(2026, 12, 15), QStringLiteral("d MMM")), QStringLiteral("15 dic."));
    }

    void noCatalogueLeavesEnglish()
    {
        QTemporaryDir empty;
        // With an empty folder as the only place searched, the call returns false and leaves no
        // translator behind.
        QVERIFY(!installQtSpanish(*qApp, {empty.path()}));
        QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(TstTranslations)
#include "tst_translations.moc"
