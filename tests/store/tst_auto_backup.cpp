#include "model/clock.h"
#include "store/persistence.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

class TstAutoBackup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_n = 0;

    QString folder() const { return m_tmp.filePath(QStringLiteral("copias")); }
    std::shared_ptr<const BackupService> service() const { return std::make_shared<const BackupService>(folder()); }
    QStringList files() const { return QDir(folder()).entryList(QDir::Files | QDir::NoDotAndDotDot | QDir::Hidden); }
    QString freshPath() { return m_tmp.filePath(QStringLiteral("b%1.db").arg(++m_n)); }
    // A backup asked for now, waited for until it answers that it is written (or not needed).
    static void backupNow(Persistence& p)
    {
        bool answered = false;
        p.backups().doBackup([&](bool ok) { answered = ok; });
        QTRY_VERIFY(answered);
    }

private slots:
    void init()
    {
        QDir(folder()).removeRecursively();
        Clock::setFixed(QDateTime(QDate(2026, 12, 15), QTime(9, 30, 5)).toMSecsSinceEpoch());
    }
    void cleanup() { Clock::useSystem(); }

    void namesAndStamp()
    {
        const QDateTime t(QDate(2025, 2, 3), QTime(14, 5, 9));
        QCOMPARE(backupStamp(t), QStringLiteral("20250203-140509"));
        QCOMPARE(backupName(t), QStringLiteral("kelu-comida-20250203-140509.json"));
    }

    void pruningKeepsNewestFifteen()
    {
        QStringList listing{QStringLiteral("otro.json"), QStringLiteral("kelu-comida-old.json"),
                            QStringLiteral("kelu-otra-20200101-000000.json")};
        for (int h = 1; h <= 16; ++h)
            listing.append(QString::asprintf("kelu-comida-20260116-%02d0000.json", h));
        // 17 of the pattern, all of today: the two oldest go; "old" sorts after every date and stays.
        QCOMPARE(namesToPrune(listing, QDate(2026, 1, 16)),
                 (QStringList{QStringLiteral("kelu-comida-20260116-010000.json"),
                              QStringLiteral("kelu-comida-20260116-020000.json")}));
    }

    void contentHoldsEveryKeyAsStoredText()
    {
        Persistence p(freshPath(), service());
        p.store().set(QStringLiteral("kelu_theme"), "dark");
        p.store().setText(QStringLiteral("kelu_pin"), "0735");
        p.store().set(QStringLiteral("otra_clave"), 1);
        bool answered = false, ok = false;
        p.backups().doBackup([&](bool r) {
            answered = true;
            ok = r;
        });
        QTRY_VERIFY(answered);
        QVERIFY(ok);
        const QString name = QStringLiteral("kelu-comida-20261215-093005.json");
        QCOMPARE(files(), QStringList{name});
        const auto text = BackupService(folder()).backup_read(name).value();
        const Json j = parseJson(text.toStdString());
        QCOMPARE(QString::fromStdString(j["app"].get<std::string>()), QStringLiteral("comida"));
        QCOMPARE(j["ver"].get<int>(), 1);
        QCOMPARE(j["ts"].get<std::int64_t>(), Clock::nowMs());
        QCOMPARE(j["data"].size(), 2u);
        QCOMPARE(j["data"]["kelu_theme"].get<std::string>(), std::string("\"dark\""));
        QCOMPARE(j["data"]["kelu_pin"].get<std::string>(), std::string("0735"));
        QVERIFY(text.startsWith(QStringLiteral("{\"app\":\"comida\",\"ver\":1,\"ts\":")));
    }

    void burstOfChangesGivesOneBackup()
    {
        Persistence p(freshPath(), service());
        QSignalSpy done(&p.backups(), &AutoBackup::backupDone);
        p.store().set(QStringLiteral("kelu_a"), 1);
        QTest::qWait(700);
        p.store().set(QStringLiteral("kelu_a"), 2);
        QTest::qWait(700);
        p.store().set(QStringLiteral("kelu_a"), 3);
        QTRY_VERIFY(p.backups().pending());
        QTest::qWait(3000);
        QCOMPARE(done.count(), 0); // still waiting 4 s after the last change
        QTRY_COMPARE_WITH_TIMEOUT(done.count(), 1, 3000);
        QTest::qWait(300);
        QCOMPARE(done.count(), 1);
        QCOMPARE(files().size(), 1);
    }

    // Copies taken within one second each keep their own file, newest sorting last.
    void backupsInTheSameSecondKeepTheirOwnNames()
    {
        Persistence p(freshPath(), service());
        for (int v = 1; v <= 3; ++v) {
            p.store().set(QStringLiteral("kelu_a"), v);
            bool answered = false;
            p.backups().doBackup([&](bool ok) { answered = ok; });
            QTRY_VERIFY(answered);
        }
        const QString base = QStringLiteral("kelu-comida-20261215-093005");
        const QStringList names{base + QStringLiteral(".json"), base + QStringLiteral("_02.json"),
                                base + QStringLiteral("_03.json")};
        QCOMPARE(files(), names);
        QCOMPARE(autoBackupNames(files()), names);
        for (int v = 1; v <= 3; ++v) {
            const Json j = parseJson(BackupService(folder()).backup_read(names.at(v - 1)).value().toStdString());
            QCOMPARE(j["data"]["kelu_a"].get<std::string>(), std::to_string(v));
        }
        // The same data again is still no new copy.
        bool answered = false;
        p.backups().doBackup([&](bool ok) { answered = ok; });
        QTRY_VERIFY(answered);
        QCOMPARE(files(), names);
    }

    void newBackupPrunesOldest()
    {
        const BackupService s(folder());
        for (int d = 1; d <= 15; ++d)
            QVERIFY(s.backup_write(QStringLiteral("kelu-comida-202601%1-000000.json").arg(d, 2, 10, QLatin1Char('0')),
                                   QStringLiteral("{}"))
                        .isOk());
        Persistence p(freshPath(), service());
        bool answered = false;
        p.backups().doBackup([&](bool) { answered = true; });
        QTRY_VERIFY(answered);
        p.store().flush();
        QTRY_COMPARE(files().size(), 15);
        QVERIFY(!files().contains(QStringLiteral("kelu-comida-20260101-000000.json")));
        QVERIFY(files().contains(QStringLiteral("kelu-comida-20261215-093005.json")));
    }

    // Restarts and saves that change nothing must not push older, different copies out.
    void identicalDataWritesNoNewBackup()
    {
        const QString path = freshPath();
        {
            Persistence p(path, service());
            p.store().set(QStringLiteral("kelu_a"), 1);
            backupNow(p); // a first backup on an empty folder is always written
        }
        QCOMPARE(files().size(), 1);
        for (int restart = 1; restart <= 3; ++restart) {
            Clock::setFixed(Clock::nowMs() + 60000);
            Persistence p(path, service());
            p.store().set(QStringLiteral("kelu_a"), 1); // the same text again
            backupNow(p);
        }
        QCOMPARE(files().size(), 1);
        Clock::setFixed(Clock::nowMs() + 60000);
        Persistence p(path, service());
        p.store().set(QStringLiteral("kelu_a"), 2);
        backupNow(p);
        QCOMPARE(files().size(), 2);
        // A hand-named copy that sorts last is not taken for the newest one.
        QVERIFY(BackupService(folder()).backup_write(QStringLiteral("kelu-comida-old.json"), QStringLiteral("{}")).isOk());
        Clock::setFixed(Clock::nowMs() + 60000);
        backupNow(p);
        QCOMPARE(files().size(), 3);
        QVERIFY(QFile::remove(folder() + QStringLiteral("/kelu-comida-old.json")));
        // The newest file gone by hand: the next backup is written even though nothing changed.
        QVERIFY(QFile::remove(folder() + QLatin1Char('/') + files().last()));
        Clock::setFixed(Clock::nowMs() + 60000);
        backupNow(p);
        QCOMPARE(files().size(), 2);
    }

    // The newest copy of an earlier run is compared as it is read, a piece at a time: only a copy
    // holding exactly the same data, whatever its stamp, spares a new one.
    void newestCopyOfAnEarlierRunComparedAsItIsRead_data()
    {
        QTest::addColumn<QByteArray>("edit"); // what is done to the newest file by hand
        QTest::addColumn<int>("expected");
        QTest::newRow("untouched") << QByteArray("none") << 1;
        QTest::newRow("stamp of another length") << QByteArray("stamp") << 1;
        QTest::newRow("one letter changed past the first megabyte") << QByteArray("late") << 2;
        QTest::newRow("one letter changed in the first key") << QByteArray("early") << 2;
        QTest::newRow("cut short") << QByteArray("cut") << 2;
        QTest::newRow("a byte more at the end") << QByteArray("longer") << 2;
        QTest::newRow("empty") << QByteArray("empty") << 2;
    }
    void newestCopyOfAnEarlierRunComparedAsItIsRead()
    {
        QFETCH(QByteArray, edit);
        QFETCH(int, expected);
        const QString path = freshPath();
        {
            Persistence p(path, service());
            StoreOp list;
            list.kind = StoreOp::Kind::List;
            list.key = QStringLiteral("kelu_ventas");
            // Nearly 2 MB of elements with quotes and line breaks, so pieces and escapes cross the
            // reading's boundaries.
            for (int i = 0; i < 12000; ++i)
                list.items.push_back("{\"id\":" + std::to_string(i) + ",\"nota\":\"línea \\\"" + std::string(120, 'x') +
                                     "\\\"\\n\"}");
            StoreOp bcv;
            bcv.key = QStringLiteral("kelu_bcv");
            bcv.text = "40";
            p.store().write({std::move(bcv), std::move(list)});
            backupNow(p);
        }
        QCOMPARE(files().size(), 1);
        const QString newest = folder() + QLatin1Char('/') + files().last();
        QFile f(newest);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        f.close();
        QVERIFY(text.size() > (1 << 20) + 65536);
        if (edit == "stamp") {
            const qsizetype at = text.indexOf("\"ts\":") + 5;
            qsizetype end = at;
            while (text[end] >= '0' && text[end] <= '9')
                ++end;
            text.replace(at, end - at, "7");
        } else if (edit == "late") {
            const qsizetype at = text.lastIndexOf("xxxx");
            QVERIFY(at > (1 << 20));
            text[at] = 'y';
        } else if (edit == "early") {
            const qsizetype at = text.indexOf("\"40\"");
            QVERIFY(at > 0);
            text[at + 1] = '5';
        } else if (edit == "cut") {
            text.chop(3);
        } else if (edit == "longer") {
            text.append('\n');
        } else if (edit == "empty") {
            text.clear();
        }
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(text), text.size());
        f.close();
        Clock::setFixed(Clock::nowMs() + 60000);
        Persistence p(path, service());
        backupNow(p);
        QCOMPARE(files().size(), expected);
    }

    // A crash mid-backup leaves a temporary file: it is removed at the next start and never listed.
    void staleTemporaryFilesAreRemovedAndNotListed()
    {
        QVERIFY(QDir().mkpath(folder()));
        for (const char* n : {".tmp-abc123", ".tmp-zz"}) {
            QFile f(folder() + QLatin1Char('/') + QLatin1String(n));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        const BackupService s(folder());
        QVERIFY(s.backup_write(QStringLiteral("kelu-comida-20260101-000000.json"), QStringLiteral("{}")).isOk());
        QCOMPARE(s.backup_list().value(), QStringList{QStringLiteral("kelu-comida-20260101-000000.json")});
        QCOMPARE(files().size(), 3);
        Persistence p(freshPath(), service());
        p.store().flush();
        QCOMPARE(files(), QStringList{QStringLiteral("kelu-comida-20260101-000000.json")});
    }

    // Beside the newest fifteen, the last copy of each of the fourteen latest earlier days that have
    // copies stays; days without copies (a day off, a holiday) are skipped, not counted.
    void pruningKeepsTheLastCopyOfEachEarlierDay_data()
    {
        QTest::addColumn<QStringList>("listing");
        QTest::addColumn<QStringList>("kept");
        auto copy = [](const QDate& day, int hour, int minute) {
            return QString::asprintf("kelu-comida-%04d%02d%02d-%02d%02d00.json", day.year(), day.month(),
                                     day.day(), hour, minute);
        };
        const QDate today(2026, 12, 15);
        auto earlier = [&](const QList<int>& daysBack, QStringList& listing, QStringList& kept,
                           int keptDays) {
            for (int back : daysBack) {
                const QDate day = today.addDays(-back);
                listing << copy(day, 10, 0) << copy(day, 15, 0) << copy(day, 22, 30);
                if (keptDays-- > 0) kept << copy(day, 22, 30);
            }
        };
        {
            // A busy day: a copy every ten minutes from 08:00, over twenty earlier days.
            QStringList listing, kept;
            for (int i = 0; i < 40; ++i)
                listing << copy(today, 8 + i / 6, i % 6 * 10);
            kept = listing.mid(40 - BACKUP_KEEP);
            QList<int> back;
            for (int b = 1; b <= 20; ++b)
                back << b;
            earlier(back, listing, kept, BACKUP_DAYS);
            QTest::addRow("busy day") << listing << kept;
        }
        {
            // Closed on Mondays and for a week's holiday: the fourteen days with copies reach back
            // a month.
            QStringList listing, kept;
            for (int i = 0; i < 20; ++i)
                listing << copy(today, 8 + i / 6, i % 6 * 10);
            kept = listing.mid(20 - BACKUP_KEEP);
            earlier({1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 19, 20, 21, 22, 23, 24, 26, 27}, listing, kept,
                    BACKUP_DAYS);
            QTest::addRow("days off") << listing << kept;
        }
        {
            // Few copies today: the newest fifteen reach back over earlier days.
            QStringList listing, kept;
            listing << copy(today, 9, 0) << copy(today, 9, 10);
            kept = listing;
            QList<int> back;
            for (int b = 1; b <= 16; ++b)
                back << b;
            earlier(back, listing, kept, BACKUP_DAYS);
            // The newest fifteen: today's two, all three of each of the four days before, and the
            // last of the fifth.
            QStringList newest;
            for (int b = 1; b <= 4; ++b)
                newest << copy(today.addDays(-b), 10, 0) << copy(today.addDays(-b), 15, 0);
            kept << newest;
            QTest::addRow("quiet day") << listing << kept;
        }
    }
    void pruningKeepsTheLastCopyOfEachEarlierDay()
    {
        QFETCH(QStringList, listing);
        QFETCH(QStringList, kept);
        const QStringList pruned = namesToPrune(listing, QDate(2026, 12, 15));
        QStringList left = autoBackupNames(listing);
        for (const auto& n : pruned)
            left.removeAll(n);
        std::sort(kept.begin(), kept.end());
        kept.removeDuplicates();
        QCOMPARE(left, kept);
    }

    // A backup after a busy morning prunes by the day it is taken: yesterday's last copy stays.
    void backupKeepsYesterdaysLastCopy()
    {
        const BackupService s(folder());
        QStringList expected{QStringLiteral("kelu-comida-20261214-223000.json")};
        QVERIFY(
            s.backup_write(QStringLiteral("kelu-comida-20261214-120000.json"), QStringLiteral("{}")).isOk());
        QVERIFY(s.backup_write(expected.first(), QStringLiteral("{}")).isOk());
        for (int m = 0; m < BACKUP_KEEP; ++m) {
            const QString name = QString::asprintf("kelu-comida-20261215-08%02d00.json", m);
            QVERIFY(s.backup_write(name, QStringLiteral("{}")).isOk());
            if (m > 0) expected << name;
        }
        Persistence p(freshPath(), service());
        p.store().set(QStringLiteral("kelu_a"), 1);
        backupNow(p);
        expected << QStringLiteral("kelu-comida-20261215-093005.json");
        QCOMPARE(files(), expected);
    }

    // The last copy before damage was found survives pruning, however many copies follow it.
    void pruningKeepsTheCopyBeforeDamage_data()
    {
        QTest::addColumn<QStringList>("damaged");
        QTest::addColumn<QStringList>("kept");
        QTest::addRow("none") << QStringList{} << QStringList{};
        QTest::addRow("after the third") << QStringList{QStringLiteral("20260103-120000")}
                                         << QStringList{QStringLiteral("kelu-comida-20260103-000000.json")};
        QTest::addRow("before any copy") << QStringList{QStringLiteral("20251231-000000")} << QStringList{};
    }
    void pruningKeepsTheCopyBeforeDamage()
    {
        QFETCH(QStringList, damaged);
        QFETCH(QStringList, kept);
        QStringList listing;
        for (int d = 1; d <= 20; ++d)
            listing.append(QStringLiteral("kelu-comida-202601%1-000000.json").arg(d, 2, 10, QLatin1Char('0')));
        const QStringList pruned = namesToPrune(listing, QDate(2026, 1, 21), damaged);
        QCOMPARE(pruned.size(), 5 - kept.size());
        for (const auto& k : kept)
            QVERIFY(!pruned.contains(k));
    }

    // A caller that is gone when the backup answers is not called back.
    void answerSkipsAGoneContext()
    {
        Persistence p(freshPath(), service());
        bool called = false;
        auto* context = new QObject;
        p.backups().doBackup([&called](bool) { called = true; }, context);
        delete context;
        bool second = false;
        p.backups().doBackup([&second](bool) { second = true; });
        QTRY_VERIFY(second);
        QVERIFY(!called);
    }

    // While another program holds the file, the waiting change is in a backup at once.
    void changeWaitingForTheFileIsBackedUp()
    {
        const QString path = freshPath();
        Persistence p(path, service());
        p.store().set(QStringLiteral("kelu_a"), 1);
        p.store().flush();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QSignalSpy busy(&p, &Persistence::busy);
            p.store().set(QStringLiteral("kelu_a"), 2);
            QTRY_COMPARE(busy.count(), 1);
            QTRY_COMPARE(files().size(), 1);
            p.backups().waitWritten();
            const Json j = parseJson(BackupService(folder()).backup_read(files().first()).value().toStdString());
            QCOMPARE(j["data"]["kelu_a"].get<std::string>(), std::string("2"));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            QTRY_COMPARE_WITH_TIMEOUT(busy.count(), 2, 5000);
            other.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }

    // Data that could not be read is kept in a copy pruning never touches, once per distinct data.
    void unreadableDataKeptBeyondPruning()
    {
        Persistence p(freshPath(), service());
        p.store().setText(QStringLiteral("kelu_ventas"), R"([{"id":1,"total":5})");
        for (int i = 0; i < 2; ++i) {
            bool kept = false;
            p.backups().keepUnreadableCopy({QStringLiteral("kelu_ventas")}, [&kept](bool ok) { kept = ok; });
            QTRY_VERIFY(kept);
        }
        QCOMPARE(files().filter(QStringLiteral("kelu-ilegible-")).size(), 1);
        for (int i = 1; i <= BACKUP_KEEP + 2; ++i) {
            Clock::setFixed(Clock::nowMs() + 60000);
            p.store().set(QStringLiteral("kelu_ventas"), Json::array({i}));
            bool done = false;
            p.backups().doBackup([&done](bool) { done = true; });
            QTRY_VERIFY(done);
        }
        const QStringList kept = files().filter(QStringLiteral("kelu-ilegible-"));
        QCOMPARE(kept.size(), 1);
        const Json j = parseJson(BackupService(folder()).backup_read(kept.first()).value().toStdString());
        QCOMPARE(j["data"]["kelu_ventas"].get<std::string>(), std::string(R"([{"id":1,"total":5})"));
        QCOMPARE(files().filter(QStringLiteral("kelu-comida-")).size(), BACKUP_KEEP);
    }

    // Each start with new sales while a setting stays unreadable must not add another copy: the
    // name comes from the unreadable text, and a different unreadable text gets its own.
    void unreadableCopyNamedAfterTheUnreadableTextOnly()
    {
        Persistence p(freshPath(), service());
        p.store().setText(QStringLiteral("kelu_perfil"), R"({"nombre":"La Esquina")");
        auto keep = [&p] {
            bool kept = false;
            p.backups().keepUnreadableCopy({QStringLiteral("kelu_perfil")}, [&kept](bool ok) { kept = ok; });
            QTRY_VERIFY(kept);
        };
        for (int sales = 1; sales <= 3; ++sales) {
            p.store().set(QStringLiteral("kelu_ventas"), Json::array({sales}));
            keep();
        }
        QCOMPARE(files().filter(QStringLiteral("kelu-ilegible-")).size(), 1);
        p.store().setText(QStringLiteral("kelu_perfil"), R"({"nombre":"Otro")");
        keep();
        QCOMPARE(files().filter(QStringLiteral("kelu-ilegible-")).size(), 2);
    }

    // The newest copy changed or damaged on disk under the same name no longer holds the data:
    // the next backup of the same data is written, not skipped.
    void newestCopyChangedOnDiskIsReadAgain_data()
    {
        QTest::addColumn<bool>("sameSize");
        QTest::addRow("one letter changed") << true;
        QTest::addRow("cut short") << false;
    }
    void newestCopyChangedOnDiskIsReadAgain()
    {
        QFETCH(bool, sameSize);
        Persistence p(freshPath(), service());
        p.store().set(QStringLiteral("kelu_ventas"), Json::array({1, 2, 3}));
        backupNow(p);
        QCOMPARE(files().size(), 1);
        const QString newest = folder() + QLatin1Char('/') + files().first();
        QFile f(newest);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray text = f.readAll();
        if (sameSize)
            text.replace("[1,2,3]", "[1,2,4]");
        else
            text.chop(10);
        QVERIFY(f.seek(0));
        QVERIFY(f.resize(0));
        QCOMPARE(f.write(text), text.size());
        f.close();
        // Changed later than it was written, as by hand or by another program.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QFileInfo(newest).lastModified().addSecs(90), QFileDevice::FileModificationTime));
        f.close();
        Clock::setFixed(Clock::nowMs() + 60000);
        backupNow(p);
        QCOMPARE(files().size(), 2);
        const Json j = parseJson(BackupService(folder()).backup_read(files().last()).value().toStdString());
        QCOMPARE(j["data"]["kelu_ventas"].get<std::string>(), std::string("[1,2,3]"));
    }

    void failedWriteAnswersFalse()
    {
        // The folder's place is taken by a file, so nothing can be written.
        QFile blocker(folder());
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Persistence p(freshPath(), service());
        bool answered = false, ok = true;
        p.backups().doBackup([&](bool r) {
            answered = true;
            ok = r;
        });
        QTRY_VERIFY(answered);
        QVERIFY(!ok);
        QFile::remove(folder());
    }

    void noServiceNoBackup()
    {
        Persistence p(freshPath(), nullptr);
        bool answered = false, ok = true;
        p.backups().doBackup([&](bool r) {
            answered = true;
            ok = r;
        });
        QVERIFY(answered);
        QVERIFY(!ok);
        p.backups().scheduleBackup();
        QVERIFY(!p.backups().pending());
    }

    // A full store keeps the old text, backs the refused text up at once, and alerts once a run.
    void refusedWriteBacksUpAndAlertsOnce()
    {
        const QString path = freshPath();
        {
            Persistence p(path, service(), 200);
            QSignalSpy full(&p, &Persistence::storageFull);
            QSignalSpy done(&p.backups(), &AutoBackup::backupDone);
            p.store().setText(QStringLiteral("kelu_ventas"), "[{\"id\":1}]");
            p.store().setText(QStringLiteral("kelu_ventas"), "[" + std::string(300, '9') + ",{\"id\":1}]");
            QTRY_COMPARE(full.count(), 1);
            QCOMPARE(full.at(0).at(0).toBool(), true);
            QTRY_COMPARE(done.count(), 1);
            QCOMPARE(files().size(), 1);
            const auto text = BackupService(folder()).backup_read(files().first()).value();
            const Json j = parseJson(text.toStdString());
            QCOMPARE(j["data"]["kelu_ventas"].get<std::string>().size(), 311u); // the refused text

            Clock::advance(2000);
            p.store().setText(QStringLiteral("kelu_ventas"), "[" + std::string(400, '9') + "]");
            QTRY_COMPARE(full.count(), 2);
            QCOMPARE(full.at(1).at(0).toBool(), false); // no second alert in the run
            QTRY_COMPARE(done.count(), 2);
            QCOMPARE(files().size(), 2);
        }
        Store reopened(path);
        QCOMPARE(*reopened.text(QStringLiteral("kelu_ventas")), std::string("[{\"id\":1}]"));
    }
};

QTEST_GUILESS_MAIN(TstAutoBackup)
#include "tst_auto_backup.moc"
