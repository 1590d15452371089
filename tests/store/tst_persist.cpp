/*
 * Tests how Persist and PersistList keep values in a Store backed by a database file in a
 * temporary directory, with a new file for each test. Persist holds one JSON value under a key and
 * falls back to a default. PersistList holds a list of records and turns each change into
 * StoreOps, which the test applies with Store::write. Many tests close the store and open the same
 * path again to check that the stored text survives. Unreadable stored text is expected to stay as
 * it is until the user's own change replaces it.
 */
#include "model/records/settings.h"
#include "model/records/venta.h"
#include "store/persist.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

namespace {
// The timestamp is the id, and subtotal equals total; share wraps the copy in a Ptr.
Ptr<Venta> venta(std::int64_t id, double total)
{
    Venta v;
    v.id = id;
    v.ts = static_cast<double>(id);
    v.total = total;
    v.method = QStringLiteral("pm");
    v.origen = QStringLiteral("Para llevar");
    v.subtotal = total;
    v.bcv = 92.47;
    return share(v);
}
// Builds the expected stored text of a list by dumping each record's toJson into one compact
// array.
std::string wholeText(const Lista<Venta>& l)
{
    Json arr = Json::array();
    for (const auto& v : l)
        arr.push_back(v->toJson());
    return dumpJson(arr);
}
} // namespace

class TstPersist : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Numbers the files p1.db, p2.db and so on, so no two tests share a database.
    int m_n = 0;
    QString freshPath() { return m_tmp.filePath(QStringLiteral("p%1.db").arg(++m_n)); }

private slots:
    void cellReadsDefaultAndWritesBack()
    {
        Store s(freshPath());
        // With nothing stored, constructing the cell writes the default at once.
        Persist<TaxCfg> tax(s, QStringLiteral("kelu_taxcfg"), TaxCfg{});
        QCOMPARE(*s.text(QStringLiteral("kelu_taxcfg")),
                 std::string(R"({"ivaPct":16,"ivaOn":true,"servPct":10,"servOn":true})"));
        TaxCfg t = tax.value();
        // An empty NumOrBlank is stored as the empty string.
        t.ivaPct = NumOrBlank{};
        tax.set(t);
        QCOMPARE(*s.text(QStringLiteral("kelu_taxcfg")),
                 std::string(R"({"ivaPct":"","ivaOn":true,"servPct":10,"servOn":true})"));
    }

    // What cannot be read runs on the default and is left as stored until the next change; a null
    // holds nothing and is replaced by the default at once.
    void unreadableValueGivesDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("unreadable");
        QTest::addRow("not json") << "{\"ivaPct\":" << true;
        QTest::addRow("array") << "[]" << true;
        // The value is nested 300 arrays deep, which the test expects the reader to reject.
        QTest::addRow("too deep") << "{\"x\":" + QString(300, u'[') + QString(300, u']') + "}" << true;
        QTest::addRow("null") << "null" << false;
    }
    void unreadableValueGivesDefault()
    {
        QFETCH(QString, stored);
        QFETCH(bool, unreadable);
        Store s(freshPath());
        s.setText(QStringLiteral("kelu_taxcfg"), stored.toStdString());
        Persist<TaxCfg> tax(s, QStringLiteral("kelu_taxcfg"), TaxCfg{});
        QCOMPARE(tax.value().ivaPct.value(), 16.0);
        QCOMPARE(tax.unreadable(), unreadable);
        const std::string after = *s.text(QStringLiteral("kelu_taxcfg"));
        // Unreadable text stays byte for byte; a null is replaced by the default, so the two
        // differ.
        QCOMPARE(after == stored.toStdString(), unreadable);
        // Setting an unchanged value still writes the default over the unreadable text.
        tax.set(tax.value()); // a change writes
        QCOMPARE(*s.text(QStringLiteral("kelu_taxcfg")),
                 std::string(R"({"ivaPct":16,"ivaOn":true,"servPct":10,"servOn":true})"));
    }

    void unreadableListIsNeverOverwrittenAtStart_data()
    {
        QTest::addColumn<QString>("stored");
        // When set, the bad text is one element of a list entry beside a valid record; otherwise
        // it is the whole plain text.
        QTest::addColumn<bool>("asElements");
        QTest::addRow("truncated text") << R"([{"id":1,"total":5})" << false;
        QTest::addRow("object, not array") << R"({"id":1,"total":5})" << false;
        QTest::addRow("too deep text") << R"([{"id":1,"x":)" + QString(300, u'[') + QString(300, u']') + "}]" << false;
        QTest::addRow("broken element") << R"({"id":1,"total":5)" << true;
        QTest::addRow("too deep element") << R"({"id":1,"x":)" + QString(300, u'[') + QString(300, u']') + "}" << true;
    }
    void unreadableListIsNeverOverwrittenAtStart()
    {
        QFETCH(QString, stored);
        QFETCH(bool, asElements);
        const QString path = freshPath();
        const QString key = QStringLiteral("kelu_ventas");
        std::string before;
        {
            Store s(path);
            if (asElements) {
                StoreOp op;
                op.kind = StoreOp::Kind::List;
                op.key = key;
                op.items = {R"({"id":2,"total":7})", stored.toStdString()};
                s.write({op});
            } else {
                s.setText(key, stored.toStdString());
            }
            before = *s.text(key);
        }
        // Opening twice and flushing each time shows that neither construction nor flush rewrites
        // the stored text.
        for (int start = 0; start < 2; ++start) {
            Store s(path);
            PersistList<Venta> ventas(s, key);
            QVERIFY(ventas.unreadable());
            QVERIFY(ventas.value().empty());
            s.flush();
            QCOMPARE(*s.text(key), before);
        }
        Store s(path);
        PersistList<Venta> ventas(s, key);
        ventas.set({venta(9, 1)}); // the user's own change replaces it
        QVERIFY(s.text(key)->find("\"id\":9") != std::string::npos);
    }

    // A list whose text holds something other than records keeps it until a change of the list.
    void nonRecordElementsAreKeptUntilAChange()
    {
        Store s(freshPath());
        const QString key = QStringLiteral("kelu_ventas");
        // The 7 is no record, while {"id":2} is read as one, so two records load and the text
        // stays as is.
        const std::string stored = R"([{"id":1,"total":5},7,{"id":2}])";
        s.setText(key, stored);
        PersistList<Venta> ventas(s, key);
        QVERIFY(!ventas.unreadable());
        QCOMPARE(ventas.value().size(), 2u);
        QCOMPARE(*s.text(key), stored);
        auto next = ventas.value();
        next.insert(next.begin(), venta(3, 1));
        // After the change the list is written from memory: the new record, id 1, then id 2. The 7
        // is dropped, and id 1's element is compared as parsed JSON.
        ventas.set(next);
        const Json j = parseJson(*s.text(key));
        QCOMPARE(j.size(), 3u);
        QVERIFY(j[1] == parseJson(R"({"id":1,"total":5})"));
    }

    void themeStringCell()
    {
        Store s(freshPath());
        s.setText(QStringLiteral("kelu_theme"), "\"sepia\"");
        Persist<QString> theme(s, QStringLiteral("kelu_theme"), QStringLiteral("dark"));
        QCOMPARE(theme.value(), QStringLiteral("sepia")); // read as is; only "light" means light
        // 7 is valid JSON but not a string, so the default is used.
        s.setText(QStringLiteral("kelu_theme"), "7");
        Persist<QString> theme2(s, QStringLiteral("kelu_theme"), QStringLiteral("dark"));
        QCOMPARE(theme2.value(), QStringLiteral("dark"));
    }

    // A new sale at the front writes one element; the stored text is still the whole array.
    void listChangesWriteOnlyWhatChanged()
    {
        const QString path = freshPath();
        Lista<Venta> expected;
        {
            Store s(path);
            PersistList<Venta> ventas(s, QStringLiteral("kelu_ventas"));
            QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), std::string("[]"));
            Lista<Venta> l = ventas.value();
            for (int i = 1; i <= 5; ++i) {
                // Each new sale has total i * 1.5. change returns the ops without writing them;
                // s.write applies them.
                l.insert(l.begin(), venta(i, i * 1.5));
                const StoreOps ops = ventas.change(l);
                QCOMPARE(ops.size(), 1u);
                QCOMPARE(ops[0].kind, StoreOp::Kind::Add);
                QCOMPARE(ops[0].at, StoreOp::At::Front);
                QCOMPARE(ops[0].text, storedText(*l.front()));
                s.write(ops);
            }
            // Changing one record in the middle names that record, with the text it was made from.
            const std::string before = storedText(*l[2]);
            l[2] = venta(3, 9.9);
            StoreOps ops = ventas.change(l);
            QCOMPARE(ops.size(), 1u);
            QCOMPARE(ops[0].kind, StoreOp::Kind::Put);
            QCOMPARE(ops[0].id, std::string("3"));
            QCOMPARE(ops[0].base, before);
            QCOMPARE(ops[0].text, storedText(*l[2]));
            // The hint is the record's index in the list.
            QCOMPARE(ops[0].hint, 2u);
            s.write(ops);
            // Another record in its place: the old one goes, the new one comes before its neighbour.
            l[2] = venta(33, 3.3);
            ops = ventas.change(l);
            QCOMPARE(ops.size(), 2u);
            QCOMPARE(ops[0].kind, StoreOp::Kind::Remove);
            QCOMPARE(ops[0].id, std::string("3"));
            QCOMPARE(ops[1].kind, StoreOp::Kind::Add);
            QCOMPARE(ops[1].at, StoreOp::At::Before);
            // The anchor is id 2, the record that now follows index 2.
            QCOMPARE(ops[1].anchor, std::string("2"));
            s.write(ops);
            expected = l;
            // The text built from the ops equals a fresh compact dump of the whole list.
            QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), wholeText(expected));
        }
        Store s(path);
        PersistList<Venta> again(s, QStringLiteral("kelu_ventas"));
        QCOMPARE(again.value().size(), expected.size());
        QCOMPARE(*s.text(QStringLiteral("kelu_ventas")), wholeText(expected));
        // Reopening reads the same order back, with 33 at index 2.
        QCOMPARE(again.value()[2]->id, 33);
    }

    // A record put first grows the list in place and writes that record only; a list the store
    // could not read, or whose last write was refused, is stored whole from memory. Either way
    // the stored text is the whole array, newest first, with the older elements exactly as they were.
    void prependWritesOnlyTheNewRecord_data()
    {
        QTest::addColumn<QString>("stored"); // the list's text at start; null when absent
        QTest::addColumn<bool>("refusedBefore");
        QTest::addColumn<bool>("wholeList");
        QTest::addColumn<int>("itemsWritten");
        QTest::addColumn<QString>("rest"); // what follows the new record in the stored text
        const QString two = R"([ {"id":2,"total":4.0,"zona":"norte"}, {"id":1} ])";
        const QString twoAfter = R"(,{"id":2,"total":4.0,"zona":"norte"},{"id":1}])";
        // With no text, or an empty array, the new record alone is written as an Add.
        QTest::addRow("absent") << QString() << false << false << 1 << "]";
        QTest::addRow("empty") << "[]" << false << false << 1 << "]";
        // The old elements come back with their spacing removed but their own text unchanged.
        QTest::addRow("two records") << two << false << false << 1 << twoAfter;
        // After a refused write the whole list is written: the new record plus the two old ones.
        QTest::addRow("after a refused write") << two << true << true << 3 << twoAfter;
        // The unreadable text is dropped, and the list is written whole with only the new record.
        QTest::addRow("unreadable") << R"([{"id":1,"total":5})" << false << true << 1 << "]";
    }
    void prependWritesOnlyTheNewRecord()
    {
        QFETCH(QString, stored);
        QFETCH(bool, refusedBefore);
        QFETCH(bool, wholeList);
        QFETCH(int, itemsWritten);
        QFETCH(QString, rest);
        const QString path = freshPath();
        const QString key = QStringLiteral("kelu_ventas");
        const Ptr<Venta> nueva = venta(7, 12.5);
        // Expected text: "[" then the new record's stored text, then rest.
        const QString expected = "[" + QString::fromStdString(storedText(*nueva)) + rest;
        {
            Store s(path);
            if (!stored.isNull())
                s.setText(key, stored.toStdString());
            PersistList<Venta> ventas(s, key);
            // resync puts the list in the state after a refused write, so the next prepend writes
            // it whole.
            if (refusedBefore)
                ventas.resync();
            const Lista<Venta> before = ventas.value();
            const StoreOps ops = ventas.prepend(nueva);
            QCOMPARE(ops.size(), 1u);
            const StoreOp& op = ops[0];
            QCOMPARE(op.kind, wholeList ? StoreOp::Kind::List : StoreOp::Kind::Add);
            if (wholeList) {
                QCOMPARE(op.items.size(), static_cast<std::size_t>(itemsWritten));
                QCOMPARE(op.items.front(), storedText(*nueva));
            } else {
                QCOMPARE(op.at, StoreOp::At::Front);
                QCOMPARE(op.text, storedText(*nueva));
            }
            // The records already there are the very same objects, after the new one.
            QCOMPARE(ventas.value().size(), before.size() + 1);
            QCOMPARE(ventas.value().front(), nueva);
            QVERIFY(std::equal(before.begin(), before.end(), ventas.value().begin() + 1));
            // Even a list that was unreadable is readable once a record has been prepended.
            QVERIFY(!ventas.unreadable());
            s.write({op});
            QCOMPARE(QString::fromStdString(*s.text(key)), expected);
        }
        Store s(path);
        PersistList<Venta> again(s, key);
        QCOMPARE(again.value().front()->id, 7);
        QCOMPARE(QString::fromStdString(*s.text(key)), expected);
    }

    void plainTextListIsSplitIntoItsElementsUnchanged()
    {
        Store s(freshPath());
        // As a restore leaves it: one text, other formatting, an unknown field.
        s.setText(QStringLiteral("kelu_ventas"), R"([ {"id":2,"total":4.0,"zona":"norte"}, {"id":1} ])");
        PersistList<Venta> ventas(s, QStringLiteral("kelu_ventas"));
        QCOMPARE(ventas.value().size(), 2u);
        QCOMPARE(ventas.value()[0]->total, 4.0);
        QCOMPARE(QString::fromStdString(*s.text(QStringLiteral("kelu_ventas"))),
                 QStringLiteral(R"([{"id":2,"total":4.0,"zona":"norte"},{"id":1}])"));
        bool isList = false;
        // withDb exposes the raw entry; its list flag shows that the text is now kept as separate
        // elements.
        s.withDb([&](StoreDb& db) { isList = db.entry(QStringLiteral("kelu_ventas"))->list; });
        QVERIFY(isList);
    }

    void manyRecordsParseInOrder()
    {
        const QString path = freshPath();
        {
            Store s(path);
            PersistList<Venta> ventas(s, QStringLiteral("kelu_ventas"));
            Lista<Venta> l;
            // Ids run from 5000 down to 1, newest first; after reopening, index i must hold 5000 -
            // i, for example index 0 holds 5000 and index 4999 holds 1.
            for (int i = 5000; i >= 1; --i)
                l.push_back(venta(i, i));
            ventas.set(l);
        }
        Store s(path);
        PersistList<Venta> ventas(s, QStringLiteral("kelu_ventas"));
        QCOMPARE(ventas.value().size(), 5000u);
        for (std::size_t i = 0; i < 5000; ++i)
            QCOMPARE(ventas.value()[i]->id, static_cast<std::int64_t>(5000 - i));
    }
};

QTEST_GUILESS_MAIN(TstPersist)
#include "tst_persist.moc"
