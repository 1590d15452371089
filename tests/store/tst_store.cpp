/*
 * Tests Store, the persistent key/value store: plain values and raw texts, list keys edited by
 * splices whose stored text is always the whole JSON array, and write answers given through
 * callbacks and the written, refused and busy signals. It also covers a size limit passed at
 * construction, beyond which writes are refused and left waiting, and batches kept all or nothing.
 * It checks how opening copes with damaged, locked, read-only or unreachable files. Tests that
 * need the SQLite file itself are marked FILE_ONLY, and some open it with QSqlDatabase to read
 * tables kv and items directly.
 */
#include "store/store.h"
#include "engines.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QRandomGenerator>
#include <map>
#include <optional>
#include <stdexcept>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

namespace {
// A splice removes remove items starting at pos, then inserts items there. The random tests model
// it with vector erase and insert.
StoreOp splice(const char* key, std::size_t pos, std::size_t remove, std::vector<std::string> items)
{
    StoreOp op;
    op.kind = StoreOp::Kind::Splice;
    op.key = QString::fromLatin1(key);
    op.pos = pos;
    op.remove = remove;
    op.items = std::move(items);
    return op;
}
} // namespace

class TstStore : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Bumped on every freshFile call, so each name is new.
    int m_n = 0;
    Engines m_engines;
    // Gives s1.db, s2.db and so on inside the temporary folder.
    QString freshFile() { return m_tmp.filePath(QStringLiteral("s%1.db").arg(++m_n)); }
    QString freshPath() { return freshFile(); }
    // Another fresh store in the same place as the test's first.
    QString another()
    {
        QString why;
        return m_engines.fresh(freshFile(), &why);
    }

private slots:
    // Global data for Qt Test: every test function runs once per row Engines::rows adds.
    void initTestCase_data() { Engines::rows(); }
    // Runs after each test function, so no engine state reaches the next one.
    void cleanup() { m_engines.clear(); }

    void getFallsBack_data()
    {
        QTest::addColumn<QString>("stored"); // "<absent>" for none
        QTest::addColumn<bool>("fallback");
        QTest::addRow("absent") << "<absent>" << true;
        // Not valid JSON: the array is never closed.
        QTest::addRow("unfinished array") << "[{\"id\":1" << true;
        QTest::addRow("null") << "null" << true;
        QTest::addRow("object for array") << "{}" << true;
        QTest::addRow("string for array") << "\"x\"" << true;
        QTest::addRow("good array") << "[1,2]" << false;
    }
    void getFallsBack()
    {
        FRESH_STORE(where_);
        QFETCH(QString, stored);
        QFETCH(bool, fallback);
        Store s(where_);
        // setText stores the raw text without checking it, which is how the bad values get in.
        if (stored != QLatin1String("<absent>"))
            s.setText(QStringLiteral("kelu_x"), stored.toStdString());
        // get gives the fallback when the text is missing, cannot be parsed, or is not an array.
        // Only "[1,2]" comes back as stored.
        const Json got = s.get(QStringLiteral("kelu_x"), Json::array());
        QCOMPARE(got == Json::array(), fallback);
        // A wrong value stays until the key is written again.
        if (stored != QLatin1String("<absent>"))
            QCOMPARE(QString::fromStdString(*s.text(QStringLiteral("kelu_x"))), stored);
    }

    void valuesPersistAcrossRuns()
    {
        FRESH_STORE(where_);
        const QString path = where_;
        {
            Store s(path);
            // set stores JSON, so the string reads back quoted. setText stores the text exactly as
            // given.
            s.set(QStringLiteral("kelu_theme"), "light");
            s.set(QStringLiteral("kelu_bcv"), jnum(36.5));
            s.setText(QStringLiteral("kelu_pin"), "0735");
            s.set(QStringLiteral("kelu_gone"), 1);
            // A key deleted before closing is gone after reopening, and keys() does not list it.
            s.del(QStringLiteral("kelu_gone"));
        }
        Store s(path);
        QCOMPARE(s.openState(), StoreDb::OpenState::Ok);
        QCOMPARE(*s.text(QStringLiteral("kelu_theme")), std::string("\"light\""));
        QCOMPARE(*s.text(QStringLiteral("kelu_bcv")), std::string("36.5"));
        QCOMPARE(*s.text(QStringLiteral("kelu_pin")), std::string("0735"));
        QVERIFY(!s.text(QStringLiteral("kelu_gone")));
        QStringList keys = s.keys();
        // Sorted because the order keys() returns in is not part of what is checked.
        keys.sort();
        QCOMPARE(keys, (QStringList{"kelu_bcv", "kelu_pin", "kelu_theme"}));
    }

    // Whatever splices are made, the stored text is the whole array, also after reopening.
    void listSplicesKeepWholeText()
    {
        FRESH_STORE(where_);
        const QString path = where_;
        const char* k = "kelu_ventas";
        {
            Store s(path);
            s.write({listOp(k, {"1", "2", "3"})});
            s.write({splice(k, 0, 0, {"0"})});             // newest first
            s.write({splice(k, 4, 0, {"4", "5"})});        // append
            s.write({splice(k, 2, 1, {"22"})});            // replace one
            s.write({splice(k, 1, 2, {})});                // remove from the middle
            s.write({splice(k, 0, 0, {"-2", "-1"})});      // prepend two
            s.write({splice(k, 5, 1, {})});                // drop the last
            // Trace: [1,2,3], then [0,1,2,3], then [0,1,2,3,4,5], then [0,1,22,3,4,5], then
            // [0,3,4,5], then [-2,-1,0,3,4,5], and finally [-2,-1,0,3,4].
            QCOMPARE(*s.text(QString::fromLatin1(k)), std::string("[-2,-1,0,3,4]"));
        }
        Store s(path);
        QCOMPARE(*s.text(QString::fromLatin1(k)), std::string("[-2,-1,0,3,4]"));
        s.write({splice(k, 0, 0, {"-3"})});
        QCOMPARE(*s.text(QString::fromLatin1(k)), std::string("[-3,-2,-1,0,3,4]"));
        // Replacing the list with no items stores "[]", not an absent key.
        s.write({listOp(k, {})});
        QCOMPARE(*s.text(QString::fromLatin1(k)), std::string("[]"));
        // A list key overwritten as plain text (a restore) reads back as that text.
        s.setText(QString::fromLatin1(k), "[7]");
        // Plain text written over a list key replaces the list entirely.
        QCOMPARE(*s.text(QString::fromLatin1(k)), std::string("[7]"));
    }

    void writtenAndRefusedAreReported()
    {
        FILE_ONLY();
        // With 40 as the second argument, a ten-character string fits and a 60-character one is
        // refused.
        Store s(freshPath(), 40);
        QSignalSpy written(&s, &Store::written);
        QSignalSpy refused(&s, &Store::refused);
        s.set(QStringLiteral("kelu_a"), "0123456789");
        QTRY_COMPARE(written.count(), 1);
        // Each signal carries the list of keys the write touched.
        QCOMPARE(written.at(0).at(0).toStringList(), QStringList{QStringLiteral("kelu_a")});
        s.set(QStringLiteral("kelu_b"), std::string(60, 'x'));
        QTRY_COMPARE(refused.count(), 1);
        QCOMPARE(refused.at(0).at(0).toStringList(), QStringList{QStringLiteral("kelu_b")});
    }

    // Over capacity the file keeps the old text whole; the refused text stays for the backup.
    void refusedWriteKeepsOldText()
    {
        FILE_ONLY();
        const QString path = freshPath();
        {
            // With a limit of 64, the one-record list fits; putting an 80-character item in front
            // of it does not.
            Store s(path, 64);
            s.write({listOp("kelu_ventas", {"{\"id\":1}"})});
            s.write({splice("kelu_ventas", 0, 0, {std::string(80, '7')})});
            s.flush();
            s.withDb([](StoreDb& db) {
                // The refused key is marked dirty. db.text shows the rows in the file with the
                // refused change laid over them.
                QVERIFY(db.isDirty(QStringLiteral("kelu_ventas")));
                // What the backup takes: the file's rows with the refused change on top.
                QCOMPARE(*db.text(QStringLiteral("kelu_ventas")), "[" + std::string(80, '7') + ",{\"id\":1}]");
            });
            // A later change that fits is written.
            s.write({splice("kelu_ventas", 0, 1, {"{\"id\":2}"})});
        }
        {
            Store s(path, 64);
            // Reopened with the same limit: the file has the list the later write made.
            QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), std::string("[{\"id\":2},{\"id\":1}]"));
        }
        {
            Store s(path, 10);
            // With limit 10 this addition is refused, so opening with no limit still shows the two
            // records.
            s.write({splice("kelu_ventas", 0, 0, {"{\"id\":3}"})});
        }
        Store s(path);
        QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), std::string("[{\"id\":2},{\"id\":1}]"));
    }

    // A long list that waits for a few rows (sales and edits refused for lack of room) is written as
    // those rows once there is room, never whole: the rows the file has stay as they are.
    void waitingRowsAreWrittenAsRows()
    {
        FILE_ONLY();
        const QString path = freshPath();
        const QString key = QStringLiteral("kelu_ventas");
        std::vector<std::string> model;
        // Items 1000 to 1099, four characters each.
        for (int i = 0; i < 100; ++i)
            model.push_back(std::to_string(1000 + i));
        {
            Store s(path, 2000);
            s.write({listOp("kelu_ventas", model)});
            // Filler that uses most of the 2000 limit, so none of the edits below fit until it is
            // deleted.
            s.setText(QStringLiteral("kelu_relleno"), std::string(1400, 'x'));
            QList<bool> answers;
            auto answer = [&answers](bool ok) { answers.append(ok); };
            const std::string a(120, 'a'), b(120, 'b');
            s.write({splice("kelu_ventas", 0, 0, {a})}, answer);         // a new sale
            s.write({splice("kelu_ventas", 0, 0, {b})}, answer);         // another while it waits
            s.write({splice("kelu_ventas", 52, 1, {"5050"})}, answer);   // an edit of a stored one
            s.write({splice("kelu_ventas", 12, 1, {})}, answer);         // a removal
            // An empty splice changes nothing itself; it only asks for what waits to be written
            // again.
            s.write({splice("kelu_ventas", 0, 0, {})}, answer);          // a retry, still no room
            // The model mirrors the edits. Position 52, counted after the two inserts, is old
            // index 50, which sits at 49 once old index 10, position 12, is gone.
            model.erase(model.begin() + 10);
            model[49] = "5050";
            model.insert(model.begin(), {b, a});
            // All five are answered false while there is no room.
            QTRY_COMPARE(answers, (QList<bool>{false, false, false, false, false}));
            // Four rows wait: the two new sales, the edit and the removal. The retry adds none.
            s.withDb([&key](StoreDb& db) { QCOMPARE(db.rowsBehind(key), std::size_t(4)); });
            s.del(QStringLiteral("kelu_relleno"));
            // With the filler gone there is room, and the retry writes what was waiting.
            s.write({splice("kelu_ventas", 0, 0, {})}, answer); // room: the retry stores it
            QTRY_COMPARE(answers.size(), 6);
            QCOMPARE(answers.last(), true);
            std::string text = "[";
            for (std::size_t i = 0; i < model.size(); ++i)
                text += (i ? "," : "") + model[i];
            QCOMPARE(*s.text(key), text + "]");
        }
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(path);
        QVERIFY(db.open());
        {
            // The stored rows kept their numbers; the two new ones went in before them.
            QSqlQuery q(db);
            // Read straight from the items table, ordered by seq, to see how the waiting rows were
            // laid down.
            QVERIFY(q.exec(QStringLiteral("SELECT seq, value FROM items WHERE key = 'kelu_ventas' "
                                          "ORDER BY seq")));
            QList<qlonglong> seqs;
            while (q.next()) {
                seqs.append(q.value(0).toLongLong());
                const auto at = static_cast<std::size_t>(seqs.size() - 1);
                QCOMPARE(q.value(1).toByteArray().toStdString(), model[at]);
            }
            // The new rows took seq −2 and −1 ahead of the old ones. The old rows keep 0 to 99,
            // with 10 missing.
            QList<qlonglong> expected{-2, -1};
            for (qlonglong i = 0; i < 100; ++i)
                if (i != 10)
                    expected.append(i);
            QCOMPARE(seqs, expected);
        }
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("rows"));
        Store again(path);
        // 2 brackets, two 120-character sales, 99 four-character items, and 100 commas between the
        // 101 items.
        QCOMPARE(again.text(key)->size(), std::size_t(2 + 2 * 120 + 99 * 4 + 100));
    }

    // A write's answer says whether its keys are on disk: a refused one is not, and a write that
    // changes nothing of a key left behind does not make it so; the change that fits does.
    void writeAnswersWhetherOnDisk()
    {
        // Limit 64: the one-record list fits and the 80-character sale does not.
        FILE_ONLY();
        Store s(freshPath(), 64);
        QList<bool> answers;
        auto answer = [&answers](bool ok) { answers.append(ok); };
        s.write({listOp("kelu_ventas", {"{\"id\":1}"})}, answer);
        s.write({splice("kelu_ventas", 0, 0, {std::string(80, '7')})}, answer);
        s.write({splice("kelu_ventas", 0, 0, {})}, answer);
        s.write({splice("kelu_otra", 0, 0, {})}, answer);
        s.write({splice("kelu_ventas", 0, 1, {"{\"id\":2}"})}, answer);
        QTRY_COMPARE(answers.size(), 5);
        // In order: written; refused; an empty retry while the sale still waits is not on disk; an
        // empty splice on a key with nothing waiting is; and the replacement that fits is.
        QCOMPARE(answers, (QList<bool>{true, false, false, true, true}));
    }

    // Random batches, often with several ops on one key: the file read back after a restart holds
    // what the ops make of the lists, worked out here independently.
    void randomBatchesReopenAsInMemory()
    {
        FRESH_STORE(where_);
        const char* const keys[] = {"kelu_a", "kelu_b"};
        for (int round = 0; round < 6; ++round) {
            std::map<QString, std::vector<std::string>> model;
            // Round 0 uses the FRESH_STORE path; later rounds get one more file from another().
            const QString path = round == 0 ? where_ : another();
            {
                // A fixed seed per round, so each round repeats the same ops on every run.
                QRandomGenerator g(1512 + round);
                Store s(path);
                int n = 0;
                for (int batch = 0; batch < 40; ++batch) {
                    std::vector<StoreOp> ops;
                    // bounded(1, 5) gives 1 to 4 ops per batch, often more than one on the same
                    // key.
                    for (int k = g.bounded(1, 5); k > 0; --k) {
                        const QString key = QString::fromLatin1(keys[g.bounded(2)]);
                        std::vector<std::string> items;
                        for (int i = g.bounded(3); i > 0; --i)
                            items.push_back(std::to_string(++n));
                        auto& held = model[key];
                        const std::size_t sz = held.size();
                        // pos is drawn from 0 to sz and rem from 0 to sz − pos. So every splice
                        // fits the list as the model has it after the earlier ops in the same
                        // batch.
                        const std::size_t pos = sz ? g.bounded(static_cast<int>(sz + 1)) : 0;
                        const std::size_t rem = g.bounded(static_cast<int>(sz - pos + 1));
                        // About one op in five replaces the whole list. It is built with keys[0]
                        // only because the helpers take a char pointer, and then the real key is
                        // set.
                        StoreOp op = g.bounded(5) == 0 ? listOp(keys[0], items) : splice(keys[0], pos, rem, items);
                        op.key = key;
                        if (op.kind == StoreOp::Kind::List) {
                            held = items;
                        } else {
                            held.erase(held.begin() + static_cast<long>(pos), held.begin() + static_cast<long>(pos + rem));
                            held.insert(held.begin() + static_cast<long>(pos), items.begin(), items.end());
                        }
                        ops.push_back(std::move(op));
                    }
                    // The whole batch goes in one write, so ops on one key must be applied in
                    // order.
                    s.write(ops);
                }
            }
            Store again(path);
            for (const auto& [k, items] : model) {
                std::string text = "[";
                for (std::size_t i = 0; i < items.size(); ++i)
                    text += (i ? "," : "") + items[i];
                text += "]";
                QCOMPARE(QString::fromStdString(*again.text(k)), QString::fromStdString(text));
            }
        }
    }

    // Lists are kept in the file, not in memory: every read (a text, a backup's snapshot taken
    // before later writes, the store opened again) still gives the list as the writes left it.
    void listsReadFromTheFileFollowEveryEdit()
    {
        FILE_ONLY();
        const QString where_ = freshPath();
        const QString path = where_;
        const QString key = QStringLiteral("kelu_ventas");
        auto joined = [](const std::vector<std::string>& items) {
            std::string text = "[";
            for (std::size_t i = 0; i < items.size(); ++i)
                text += (i ? "," : "") + items[i];
            return text + "]";
        };
        std::vector<std::string> model, atSnapshot;
        StoreDb::Snapshot snap;
        {
            QRandomGenerator g(77);
            Store s(path);
            int n = 0;
            for (int batch = 0; batch < 300; ++batch) {
                std::vector<std::string> items;
                for (int i = g.bounded(4); i > 0; --i)
                    items.push_back(std::to_string(++n));
                const std::size_t sz = model.size();
                // Mostly at the front, as sales come; now and then anywhere.
                const std::size_t pos = g.bounded(3) == 0 && sz ? g.bounded(static_cast<int>(sz + 1)) : 0;
                const std::size_t rem = g.bounded(4) == 0 ? g.bounded(static_cast<int>(sz - pos + 1)) : 0;
                model.erase(model.begin() + static_cast<long>(pos), model.begin() + static_cast<long>(pos + rem));
                model.insert(model.begin() + static_cast<long>(pos), items.begin(), items.end());
                s.write({splice("kelu_ventas", pos, rem, items)});
                if (batch == 150) {
                    // A snapshot of every kelu_ key taken partway through; the model at that
                    // moment is kept beside it.
                    s.withDb([&](StoreDb& db) { snap = db.snapshot(QLatin1StringView("kelu_")); });
                    atSnapshot = model;
                }
                // Every 25 batches the live text is compared against the model.
                if (batch % 25 == 0)
                    QCOMPARE(QString::fromStdString(*s.text(key)), QString::fromStdString(joined(model)));
            }
            s.flush();
            s.withDb([&](StoreDb& db) {
                const auto* e = db.entry(key);
                // After flush the list lives only in the file: the entry is a cold list with no
                // items held in memory.
                QVERIFY(e && e->list && e->cold && e->items.empty()); // nothing of it held in memory
            });
        }
        QCOMPARE(snap.size(), std::size_t(1));
        std::vector<std::string> seen;
        // eachItem walks the snapshot's items for the key. Returning true asks for the next one.
        QVERIFY(snap.eachItem(key, *snap.begin()->second, [&seen](std::string_view t) {
            seen.emplace_back(t);
            return true;
        }));
        // The 149 writes made after the snapshot must not show up in it.
        QCOMPARE(joined(seen), joined(atSnapshot));
        Store again(path);
        QCOMPARE(QString::fromStdString(*again.text(key)), QString::fromStdString(joined(model)));
    }

    void batchIsAllOrNothing()
    {
        FILE_ONLY();
        const QString path = freshPath();
        {
            // Limit 30: the first batch fits. The second includes a 40-character text, so all of
            // it is refused.
            Store s(path, 30);
            s.write({listOp("kelu_ings", {"1"}), listOp("kelu_ventas", {})});
            StoreOp big;
            big.key = QStringLiteral("kelu_ventas");
            big.kind = StoreOp::Kind::Text;
            big.text = std::string(40, 'x');
            s.write({listOp("kelu_ings", {"0"}), big});
        }
        Store s(path);
        // The "0" put in the same batch as the refused text was not kept either.
        QCOMPARE(*s.text(QStringLiteral("kelu_ings")), std::string("[1]"));
        QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), std::string("[]"));
    }

    void damagedFileIsMovedAsideNotOverwritten()
    {
        FILE_ONLY();
        const QString path = freshPath();
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // 8192 bytes of one repeated character, which is not a SQLite file.
        const QByteArray junk(8192, 'J');
        f.write(junk);
        f.close();
        Store s(path);
        QCOMPARE(s.openState(), StoreDb::OpenState::Damaged);
        QVERIFY(!s.movedTo().isEmpty());
        QFile aside(s.movedTo());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The copy set aside holds the original bytes unchanged.
        QCOMPARE(aside.readAll(), junk);
        // After the move the store goes on working with a new file.
        s.set(QStringLiteral("kelu_theme"), "dark");
        QCOMPARE(*s.text(QStringLiteral("kelu_theme")), std::string("\"dark\""));
    }

    // Only a file SQLite calls corrupt or not a database is moved aside; a store that is busy,
    // locked, read-only or out of reach stays where it is and is reported, never replaced.
    void openFailuresAreToldApart_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("state");
        QTest::addRow("locked by another connection") << "locked" << int(StoreDb::OpenState::Failed);
        QTest::addRow("read-only file") << "readonly" << int(StoreDb::OpenState::Failed);
        QTest::addRow("unreadable folder") << "nofolder" << int(StoreDb::OpenState::Failed);
        QTest::addRow("corrupt file") << "corrupt" << int(StoreDb::OpenState::Damaged);
        QTest::addRow("not SQLite") << "text" << int(StoreDb::OpenState::Damaged);
    }
    void openFailuresAreToldApart()
    {
        FILE_ONLY();
        QFETCH(QString, how);
        QFETCH(int, state);
        const QString dir = m_tmp.filePath(QStringLiteral("open-%1").arg(++m_n));
        QVERIFY(QDir().mkpath(dir));
        const QString path = dir + QStringLiteral("/kelu.db");
        {
            Store s(path);
            std::vector<std::string> items;
            // 400 records so the file reaches well past the bytes the corrupt case overwrites.
            for (int i = 0; i < 400; ++i)
                items.push_back(R"({"id":)" + std::to_string(i) + R"(,"name":"una venta con texto"})");
            s.write({listOp("kelu_ventas", items)});
        }
        // If the file still opens for writing after its permissions were taken away, they do not
        // bind this user, and the row is skipped.
        const auto asRootAnyway = [&](const QString& file) {
            QFile probe(file);
            return probe.open(QIODevice::ReadWrite);
        };
        const QString conn = QStringLiteral("other-%1").arg(m_n);
        std::optional<QSqlDatabase> other;
        if (how == u"locked") {
            other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            other->setDatabaseName(path);
            QVERIFY(other->open());
            QSqlQuery q(*other);
            // In SQLite's exclusive locking mode the lock taken by the write below is kept, so the
            // store finds the file locked.
            QVERIFY(q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")));
            QVERIFY(q.exec(QStringLiteral("INSERT OR REPLACE INTO kv(key, value, list) VALUES('kelu_x', '1', 0)")));
        } else if (how == u"readonly") {
            QFile::setPermissions(path, QFileDevice::ReadOwner);
            if (asRootAnyway(path))
                QSKIP("permissions do not bind this user (root)");
        } else if (how == u"nofolder") {
            // Leaving only write permission on the folder makes the file unreachable. If exists()
            // still sees it, permissions do not bind this user.
            QFile::setPermissions(dir, QFileDevice::WriteOwner);
            if (QFileInfo(path).exists())
                QSKIP("permissions do not bind this user (root)");
        } else if (how == u"corrupt") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.seek(4096));
            // Overwrites three 4096-byte blocks, starting at offset 4096, with one repeated byte.
            f.write(QByteArray(4096 * 3, '\xA5'));
        } else {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write("kelu_ventas=[] y otras cosas que no son una base de datos\n");
        }
        QFile before(path);
        // Read before opening, so the failed cases can show the file was left byte for byte as it
        // was.
        const QByteArray bytesBefore = before.open(QIODevice::ReadOnly) ? before.readAll() : QByteArray();
        before.close();
        {
            Store s(path);
            QCOMPARE(int(s.openState()), state);
            if (state == int(StoreDb::OpenState::Failed)) {
                QVERIFY(!s.openError().isEmpty());
                QVERIFY(s.movedTo().isEmpty());
            } else {
                QVERIFY(QFile::exists(s.movedTo()));
                QCOMPARE(s.damagedFiles(), QStringList{s.movedTo()});
            }
        }
        // Permissions are put back so the checks below, and the temporary folder's cleanup, can
        // reach the file.
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (state == int(StoreDb::OpenState::Failed)) {
            QFile after(path);
            QVERIFY(after.open(QIODevice::ReadOnly));
            QCOMPARE(after.readAll(), bytesBefore); // left exactly where and as it was
        }
        if (other) {
            other->close();
            other.reset();
            QSqlDatabase::removeDatabase(conn);
            // Once the other connection lets go, the untouched file opens normally with its 400
            // records.
            Store s(path); // released: the real data is there
            QCOMPARE(s.openState(), StoreDb::OpenState::Ok);
            QCOMPARE(parseJson(*s.text(QStringLiteral("kelu_ventas"))).size(), 400u);
        }
    }

    // Another program holding the file: writes wait in memory and are retried, never refused.
    void busyFileIsRetriedNotRefused()
    {
        FILE_ONLY();
        const QString path = freshPath();
        // A first value is written and flushed, so the file exists before another connection takes
        // it.
        Store s(path);
        s.set(QStringLiteral("kelu_a"), 0);
        s.flush();
        const QString conn = QStringLiteral("holder");
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), conn);
            other.setDatabaseName(path);
            QVERIFY(other.open());
            QSqlQuery q(other);
            // BEGIN IMMEDIATE takes the write lock in the other connection and holds it.
            QVERIFY(q.exec(QStringLiteral("BEGIN IMMEDIATE")));
            QSignalSpy busy(&s, &Store::busy);
            QSignalSpy refused(&s, &Store::refused);
            QSignalSpy written(&s, &Store::written);
            for (int i = 1; i <= 3; ++i)
                s.set(QStringLiteral("kelu_a"), i);
            // The answer of a waiting write comes when the wait ends.
            QList<bool> answers;
            s.write({listOp("kelu_b", {"1"})}, [&answers](bool ok) { answers.append(ok); });
            // busy(true) is sent once when the lock is hit, not once per waiting write.
            QTRY_COMPARE(busy.count(), 1);
            QCOMPARE(busy.at(0).at(0).toBool(), true);
            QCOMPARE(*s.text(QStringLiteral("kelu_a")), std::string("3")); // memory has it
            // After 1.5 s of waiting there is still no refusal and no answer.
            QTest::qWait(1500);
            QCOMPARE(refused.count(), 0);
            QVERIFY(answers.isEmpty());
            // Rolling back releases the lock. busy(false) follows, and the waiting write is
            // answered true.
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
            QTRY_COMPARE_WITH_TIMEOUT(busy.count(), 2, 5000);
            QTRY_COMPARE(answers, QList<bool>{true});
            QCOMPARE(busy.at(1).at(0).toBool(), false);
            QVERIFY(written.count() >= 1);
            QCOMPARE(refused.count(), 0);
            other.close();
        }
        QSqlDatabase::removeDatabase(conn);
        QSqlDatabase check = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        check.setDatabaseName(path);
        QVERIFY(check.open());
        QSqlQuery q(check);
        // The file must hold 3, the last of the three sets made while the file was held.
        QVERIFY(q.exec(QStringLiteral("SELECT value FROM kv WHERE key = 'kelu_a'")) && q.next());
        QCOMPARE(q.value(0).toByteArray(), QByteArray("3"));
        check.close();
        check = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
    }

    // A failing job fails alone: the thread and the writes queued behind it go on.
    void failingJobDoesNotStopTheStore()
    {
        FRESH_STORE(where_);
        const QString path = where_;
        {
            Store s(path);
            // A job posted to the store throws, yet the five sets queued behind it still run.
            s.post([](StoreDb&) { throw std::bad_alloc(); });
            for (int i = 1; i <= 5; ++i)
                s.set(QStringLiteral("kelu_%1").arg(i), i);
            bool threw = false;
            try {
                // withDb passes the job's exception on to its caller.
                s.withDb([](StoreDb&) { throw std::runtime_error("x"); });
            } catch (const std::runtime_error&) {
                threw = true;
            }
            QVERIFY(threw);
            QCOMPARE(*s.text(QStringLiteral("kelu_5")), std::string("5"));
        }
        Store again(path);
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(*again.text(QStringLiteral("kelu_%1").arg(i)), std::to_string(i));
    }

    // The write-ahead log is folded back after large writes instead of growing all run long.
    void logShrinksAfterLargeWrites()
    {
        FILE_ONLY();
        const QString path = freshPath();
        Store s(path);
        for (int round = 0; round < 3; ++round) {
            std::vector<std::string> items;
            for (int i = 0; i < 20000; ++i)
                items.push_back(R"({"id":)" + std::to_string(i + round) + R"(,"name":"Arepa reina pepiada","total":4.5})");
            s.write({listOp("kelu_ventas", items)});
        }
        s.flush();
        const qint64 wal = QFileInfo(path + QStringLiteral("-wal")).size();
        // The limit is 2 << 20, about 2 MB, below the 3 MB or so the three rounds write. A log
        // that never folded back would exceed it.
        QVERIFY2(wal < (2 << 20), qPrintable(QString::number(wal)));
    }

    void unopenableStoreStillRuns()
    {
        FILE_ONLY();
        // A path inside folders that do not exist.
        Store s(m_tmp.filePath(QStringLiteral("no/such/dir/kelu.db")));
        QCOMPARE(s.openState(), StoreDb::OpenState::Unavailable);
        // Even when unavailable, the store keeps values in memory and answers reads.
        s.set(QStringLiteral("kelu_theme"), "light");
        QCOMPARE(*s.text(QStringLiteral("kelu_theme")), std::string("\"light\""));
    }
};

QTEST_GUILESS_MAIN(TstStore)
#include "tst_store.moc"
