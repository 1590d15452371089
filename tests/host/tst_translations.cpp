#include "host/translations.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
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
        QCOMPARE(QCoreApplication::translate(context.toLatin1().constData(), english.toLatin1().constData()),
                 spanish);
    }

    void buttonBoxSaysCancelar()
    {
        QVERIFY(installQtSpanish(*qApp));
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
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
        QCOMPARE(dirs.value(0), here + QStringLiteral("/translations"));
        QCOMPARE(dirs.value(1), here);
        QCOMPARE(dirs.last(), QLibraryInfo::path(QLibraryInfo::TranslationsPath));

        QFETCH(QString, bundledName);
        QTemporaryDir bundled;
        QVERIFY(QFile::copy(systemCatalogue(), bundled.filePath(bundledName)));
        QVERIFY(installQtSpanish(*qApp, {QStringLiteral("/nonexistent"), bundled.path(),
                                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)}));
        const auto installed = qApp->findChildren<QTranslator*>();
        QCOMPARE(installed.size(), 1);
        QCOMPARE(QFileInfo(installed.first()->filePath()).absolutePath(),
                 QFileInfo(bundled.path()).absoluteFilePath());
    }

    void noCatalogueLeavesEnglish()
    {
        QTemporaryDir empty;
        QVERIFY(!installQtSpanish(*qApp, {empty.path()}));
        QVERIFY(qApp->findChildren<QTranslator*>().isEmpty());
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
    }
};

QTEST_MAIN(TstTranslations)
#include "tst_translations.moc"
