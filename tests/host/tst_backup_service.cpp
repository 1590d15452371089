/*
 * Exercises BackupService on a folder inside a temporary directory. It covers how names are made
 * safe or refused; writing, replacing, reading and deleting; read errors and size limits; listing;
 * calling commands by name; and the default per-user folder. init removes the folder before every
 * test, so each one starts without it and the service has to create it.
 */
#include "host/backup_service.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QStandardPaths>
#include <QTest>
#include <cstdio>

using namespace kelu;

class TstBackupService : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString folder() const { return m_tmp.path() + QStringLiteral("/copias"); }

private slots:
    void init() { QDir(folder()).removeRecursively(); }

    void safeNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe"); // empty: refused
        QTest::addRow("backup name") << "kelu-comida-20261215-010203.json" << "kelu-comida-20261215-010203.json";
        // A name with parent steps is refused outright rather than reduced to "x.json".
        QTest::addRow("parent dirs") << "../../x.json" << "";
        // These rows show characters being dropped, not replaced: spaces, slashes, backslashes,
        // colons and accented letters vanish, and what remains keeps its order, so "a b/c.json"
        // becomes "abc.json".
        QTest::addRow("space and slash") << "a b/c.json" << "abc.json";
        QTest::addRow("backslash and colon") << "C:\\tmp\\x.json" << "Ctmpx.json";
        QTest::addRow("accents dropped") << "copía.json" << "copa.json";
        // A name that comes to nothing after dropping, or that starts with a dot, is refused.
        QTest::addRow("only spaces") << "   " << "";
        QTest::addRow("only accents") << "áéí" << "";
        QTest::addRow("empty") << "" << "";
        QTest::addRow("dot file") << ".hidden" << "";
    }
    void safeNames()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(BackupService::safeName(name), safe);
        const BackupService s(folder());
        const auto w = s.backup_write(name, QStringLiteral("x"));
        // Every refused name gives the same message from write, read and delete alike.
        if (safe.isEmpty()) {
            QVERIFY(!w.isOk());
            QCOMPARE(w.error(), QStringLiteral("nombre de copia invalido"));
            QCOMPARE(s.backup_read(name).error(), QStringLiteral("nombre de copia invalido"));
            QCOMPARE(s.backup_delete(name).error(), QStringLiteral("nombre de copia invalido"));
        } else {
            QVERIFY(w.isOk());
            QVERIFY(QFile::exists(folder() + QLatin1Char('/') + safe));
        }
        // Nothing lands outside the folder.
        QCOMPARE(QDir(m_tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{QStringLiteral("copias")});
    }

    void writeReadReplaceDelete()
    {
        const BackupService s(folder());
        // Non-ASCII text with an emoji checks that contents come back unchanged; the second write
        // then replaces them rather than appending.
        QVERIFY(s.backup_write(QStringLiteral("a.json"), QStringLiteral("Doña Rosa ☕")).isOk());
        QCOMPARE(s.backup_read(QStringLiteral("a.json")).value(), QStringLiteral("Doña Rosa ☕"));
        QVERIFY(s.backup_write(QStringLiteral("a.json"), QStringLiteral("b")).isOk());
        QCOMPARE(s.backup_read(QStringLiteral("a.json")).value(), QStringLiteral("b"));
        QVERIFY(s.backup_delete(QStringLiteral("a.json")).isOk());
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/a.json")));
        QVERIFY(s.backup_delete(QStringLiteral("a.json")).isOk()); // missing: still fine
        // No temporary file is left behind.
        QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{});
    }

    void readFailures()
    {
        const BackupService s(folder());
        const auto missing = s.backup_read(QStringLiteral("nope.json"));
        QVERIFY(!missing.isOk());
        QVERIFY(!missing.error().isEmpty());
        QDir().mkpath(folder());
        QFile f(folder() + QStringLiteral("/bad.json"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The byte 0xFF never occurs in UTF-8, so the read must fail while decoding, with the
        // message this test fixes word for word.
        f.write("\xff\xfe\x00x", 4);
        f.close();
        QCOMPARE(s.backup_read(QStringLiteral("bad.json")).error(), QStringLiteral("stream did not contain valid UTF-8"));
    }

    void boundedReadRefusesLargerFiles()
    {
        const BackupService s(folder());
        const QByteArray text(100, 'a');
        QVERIFY(s.backup_write_utf8(QStringLiteral("c.json"), text).isOk());
        // The limit is inclusive: a 100-byte file passes a limit of 100 and fails one of 99.
        QCOMPARE(s.backup_read_utf8(QStringLiteral("c.json"), 100).value(), text);
        const auto big = s.backup_read_utf8(QStringLiteral("c.json"), 99);
        QVERIFY(!big.isOk());
        QCOMPARE(big.error(), QLatin1String(kTooLarge));
        // A missing file fails under a limit just as it does without one.
        QVERIFY(!s.backup_read_utf8(QStringLiteral("nope.json"), 100).isOk());
    }

    void listIsSortedAndUnfiltered()
    {
        const BackupService s(folder());
        // Listing a folder that does not exist yet creates it and gives an empty list rather than
        // an error.
        QCOMPARE(s.backup_list().value(), QStringList{}); // creates the folder
        QVERIFY(QDir(folder()).exists());
        QVERIFY(s.backup_write(QStringLiteral("kelu-comida-20260102-000000.json"), QStringLiteral("{}")).isOk());
        QVERIFY(s.backup_write(QStringLiteral("b.txt"), QStringLiteral("x")).isOk());
        QVERIFY(s.backup_write(QStringLiteral("Z.json"), QStringLiteral("x")).isOk());
        // A subfolder is listed as well as non-JSON files, so the list holds every entry name.
        QDir(folder()).mkdir(QStringLiteral("kelu-sub"));
#ifndef _WIN32
        // A name that is not UTF-8 text is skipped.
        const QByteArray latin1Name = QFile::encodeName(folder()) + "/caf\xe9.json";
        // Created with fopen on the raw bytes, since a QString name would be encoded as UTF-8 on
        // its way to the file system; a lone 0xE9 byte is not valid UTF-8.
        FILE* raw = std::fopen(latin1Name.constData(), "w");
        QVERIFY(raw);
        std::fclose(raw);
#endif
        // Sorted by code point, not case-insensitively, so "Z" comes before "b" and "k".
        QCOMPARE(s.backup_list().value(),
                 (QStringList{QStringLiteral("Z.json"), QStringLiteral("b.txt"),
                              QStringLiteral("kelu-comida-20260102-000000.json"), QStringLiteral("kelu-sub")}));
        QVERIFY(!s.backup_delete(QStringLiteral("kelu-sub")).isOk()); // a folder is not deleted
        QVERIFY(QDir(folder() + QStringLiteral("/kelu-sub")).exists());
#ifndef _WIN32
        // Removed by its raw name, since the service neither lists it nor can name it.
        std::remove(latin1Name.constData());
#endif
    }

    void commandsByName()
    {
        const BackupService s(folder());
        QVariantMap args{{QStringLiteral("name"), QStringLiteral("x.json")},
                         {QStringLiteral("contents"), QStringLiteral("hola")}};
        // call takes a command name and a map of arguments; backup_write needs both name and
        // contents as text.
        QVERIFY(s.call(QStringLiteral("backup_write"), args).isOk());
        QCOMPARE(s.call(QStringLiteral("backup_read"), {{QStringLiteral("name"), QStringLiteral("x.json")}})
                     .value()
                     .toString(),
                 QStringLiteral("hola"));
        QCOMPARE(s.call(QStringLiteral("backup_list"), {}).value().toStringList(), QStringList{QStringLiteral("x.json")});
        // A missing or non-text argument is refused and does nothing.
        QVERIFY(!s.call(QStringLiteral("backup_write"), {{QStringLiteral("name"), QStringLiteral("y.json")}}).isOk());
        // 5 is an integer rather than text, so the delete is refused even though a name is
        // present.
        QVERIFY(!s.call(QStringLiteral("backup_delete"), {{QStringLiteral("name"), 5}}).isOk());
        QVERIFY(!QFile::exists(folder() + QStringLiteral("/y.json")));
        QVERIFY(s.call(QStringLiteral("backup_delete"), {{QStringLiteral("name"), QStringLiteral("x.json")}}).isOk());
        // An unknown command name is refused.
        QVERIFY(!s.call(QStringLiteral("otra"), {}).isOk());
    }

    void defaultFolderIsPerUserData()
    {
        // Test mode points QStandardPaths at test locations instead of the user's real data
        // folder.
        QStandardPaths::setTestModeEnabled(true);
        const BackupService s;
        const auto f = s.folder();
        QVERIFY(f.isOk());
        // The segment before copias is the application name set in main.
        QVERIFY(f.value().endsWith(QStringLiteral("/com.kelu.pos/copias")));
    }
};

int main(int argc, char** argv)
{
    // Set in main so that the default-folder test sees this name in its path.
    QCoreApplication::setApplicationName(QStringLiteral("com.kelu.pos"));
    QCoreApplication app(argc, argv);
    TstBackupService t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_backup_service.moc"
