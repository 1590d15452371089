// The fuzz corpus, replayed: each committed input goes through the function its fuzz target feeds.

#include "fuzz_entries.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TstFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    // Adds one row for each file in the three target folders, hidden files included and sorted by
    // name, so the set and order of rows follow the committed corpus.
    void replay_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        const QDir root(QStringLiteral(KELU_FUZZ_CORPUS));
        int files = 0;
        for (const auto& target : {"stored_value", "backup_file", "rate_text"}) {
            const QDir dir(root.filePath(QLatin1String(target)));
            for (const auto& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::Name)) {
                QTest::addRow("%s/%s", target, qPrintable(name)) << QString::fromLatin1(target) << dir.filePath(name);
                ++files;
            }
        }
        // A missing or wrongly set corpus root gives empty listings and no rows, so this count
        // makes that case fail instead of passing with nothing run.
        QVERIFY2(files >= 30, "the committed corpus is missing");
    }
    void replay()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The fuzz entries take raw bytes and a length, as a fuzz target does; the file is passed
        // whole.
        const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
        const auto size = static_cast<std::size_t>(bytes.size());
        // Any target other than the first two goes to rateText; only the three names above are
        // ever added. No result is checked, so a row passes when the entry returns.
        if (target == QLatin1String("stored_value"))
            kelu::fuzz::storedValue(data, size);
        else if (target == QLatin1String("backup_file"))
            kelu::fuzz::backupFile(data, size);
        else
            kelu::fuzz::rateText(data, size);
    }
};

QTEST_GUILESS_MAIN(TstFuzzCorpus)
#include "tst_fuzz_corpus.moc"
