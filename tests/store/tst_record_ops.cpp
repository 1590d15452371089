/*
 * Tests how the store applies changes aimed at one record of a list key. Put, Add and Remove ops
 * find their record by id, whatever hint they carry. carryOnto moves a stale change's fields onto
 * a record that changed in the meantime. Strict ops refuse the whole write when their record moved
 * on. PersistList::change turns an edited list into per-record Puts or a Splice. Every test writes
 * through writeAndWait and mostly reopens the file, checking the stored text is the whole JSON
 * array.
 */
#include "model/records/ingrediente.h"
#include "model/records/mesa.h"
#include "store/persist.h"
#include "store/store.h"
#include "engines.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

namespace {

// Sets only kind, key, id and text. Everything else in the op keeps its default, so callers add
// at, hint, anchor, base, strict or fields themselves.
StoreOp recordOp(StoreOp::Kind kind, const char* key, std::string id, std::string text = {})
{
    StoreOp op;
    op.kind = kind;
    op.key = QString::fromLatin1(key);
    op.id = std::move(id);
    op.text = std::move(text);
    return op;
}

// Makes the asynchronous write blocking: the callback records the answer, and qWaitFor runs the
// event loop for up to 5000 ms. It gives false on timeout as well as when the store answered
// false.
bool writeAndWait(Store& s, StoreOps ops)
{
    bool answered = false, ok = false;
    s.write(std::move(ops), [&](bool r) {
        answered = true;
        ok = r;
    });
    return QTest::qWaitFor([&] { return answered; }, 5000) && ok;
}

// "<absent>" stands for a key with no stored text, so a comparison tells a missing list apart from
// an empty one.
std::string text(Store& s, const char* key)
{
    return s.text(QString::fromLatin1(key)).value_or("<absent>");
}

// Only id and stock vary between ingredients; name follows the id, unit and cost are fixed. share
// wraps the record as the Ptr the lists hold.
Ptr<Ingrediente> ing(const QString& id, double stock)
{
    Ingrediente i;
    i.id = id;
    i.name = QStringLiteral("Ingrediente ") + id;
    i.unit = QStringLiteral("g");
    i.stock = stock;
    i.cost = 0.01;
    return share(std::move(i));
}

} // namespace

class TstRecordOps : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    // Bumped on every freshFile call, so each call names a new file in the temporary folder.
    int m_n = 0;
    Engines m_engines;
    // Gives r1.db, r2.db and so on. They live in m_tmp and go away with it.
    QString freshFile() { return m_tmp.filePath(QStringLiteral("r%1.db").arg(++m_n)); }

private slots:
    // Global data for Qt Test: every test function below runs once for each row Engines::rows
    // adds.
    void initTestCase_data() { Engines::rows(); }
    // Runs after every test function, so nothing Engines holds carries over into the next one.
    void cleanup() { m_engines.clear(); }

    // A change names its record by id: it lands on that record wherever it now is, and the list's
    // stored text stays the whole array.
    void changesFindTheirRecord_data()
    {
        QTest::addColumn<QString>("key");
        // A null string means nothing is seeded, which gives the absent-list case.
        QTest::addColumn<QString>("start"); // elements joined by "|"
        // Enum values are passed as ints here and cast back in the test.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("id");
        // For At::Before this column is the anchor record's id; otherwise it is the record text.
        QTest::addColumn<QString>("textOrAnchor");
        QTest::addColumn<int>("at");
        // Only a starting guess at the record's index. Several rows give a wrong one on purpose.
        QTest::addColumn<int>("hint");
        QTest::addColumn<QString>("expected");
        const QString ab = R"({"id":1,"n":"a"}|{"id":2,"n":"b"})";
        const int put = int(StoreOp::Kind::Put), add = int(StoreOp::Kind::Add), rem = int(StoreOp::Kind::Remove);
        const int front = int(StoreOp::At::Front), back = int(StoreOp::At::Back), before = int(StoreOp::At::Before);
        // The hint 1 matches where record 2 lies. The next row gives hint 0 and must still land on
        // record 2.
        QTest::addRow("put where it was seen") << "kelu_platos" << ab << put << "2" << R"({"id":2,"n":"B"})" << back << 1
                                               << R"([{"id":1,"n":"a"},{"id":2,"n":"B"}])";
        QTest::addRow("put after the list moved") << "kelu_platos" << ab << put << "2" << R"({"id":2,"n":"B"})" << back
                                                  << 0 << R"([{"id":1,"n":"a"},{"id":2,"n":"B"}])";
        // Id 9 is not in the list, so the Put inserts it where at says, at the front. The hint 5,
        // past the end, is ignored.
        QTest::addRow("put of a record that is gone") << "kelu_platos" << ab << put << "9" << R"({"id":9})" << front << 5
                                                      << R"([{"id":9},{"id":1,"n":"a"},{"id":2,"n":"b"}])";
        QTest::addRow("remove after the list moved") << "kelu_platos" << ab << rem << "1" << "" << back << 1
                                                     << R"([{"id":2,"n":"b"}])";
        // Removing an id that is not there leaves the list unchanged, even with hint 9 out of
        // range.
        QTest::addRow("remove of a record that is gone") << "kelu_platos" << ab << rem << "7" << "" << back << 9
                                                         << R"([{"id":1,"n":"a"},{"id":2,"n":"b"}])";
        // Record 3 goes in just before the record whose id is the anchor, "2".
        QTest::addRow("add before a record") << "kelu_platos" << ab << add << "3" << "2" << before << 0
                                             << R"([{"id":1,"n":"a"},{"id":3},{"id":2,"n":"b"}])";
        QTest::addRow("add first") << "kelu_ventas" << ab << add << "3" << "" << front << 0
                                   << R"([{"id":3},{"id":1,"n":"a"},{"id":2,"n":"b"}])";
        // Adding to a key that holds no list creates a list with just the new record.
        QTest::addRow("add last to an absent list") << "kelu_ventas" << QString() << add << "3" << "" << back << 0
                                                    << R"([{"id":3}])";
        // String ids are matched as well as numeric ones.
        QTest::addRow("text ids") << "kelu_ings" << R"({"id":"i1","stock":1}|{"id":"i2","stock":2})" << put << "i1"
                                  << R"({"id":"i1","stock":0})" << back << 1
                                  << R"([{"id":"i1","stock":0},{"id":"i2","stock":2}])";
        // Records of this key are matched on their "dia" value, since they carry no "id".
        QTest::addRow("closings by day") << "kelu_cierres" << R"({"dia":"2026-12-02"}|{"dia":"2026-12-01"})" << put
                                         << "2026-12-01" << R"({"dia":"2026-12-01","ventas":3})" << back << 0
                                         << R"([{"dia":"2026-12-02"},{"dia":"2026-12-01","ventas":3}])";
        // Ids are compared by numeric value: "2" finds 2e0. Record 1.0 keeps its text as written,
        // not reformatted.
        QTest::addRow("ids as numbers with a fraction part") << "kelu_platos" << R"({"id":1.0}|{"id":2e0})" << rem << "2"
                                                             << "" << back << 0 << R"([{"id":1.0}])";
    }
    void changesFindTheirRecord()
    {
        QFETCH(QString, key);
        QFETCH(QString, start);
        QFETCH(int, kind);
        QFETCH(QString, id);
        QFETCH(QString, textOrAnchor);
        QFETCH(int, at);
        QFETCH(int, hint);
        QFETCH(QString, expected);
        FRESH_STORE(path);
        const QByteArray k = key.toLatin1();
        {
            Store s(path);
            // Seeds the list with one whole-list write, unless the row asks for an absent list.
            if (!start.isNull()) {
                std::vector<std::string> items;
                for (const auto& t : start.split(QLatin1Char('|')))
                    items.push_back(t.toStdString());
                QVERIFY(writeAndWait(s, {listOp(k.constData(), items)}));
            }
            StoreOp op = recordOp(StoreOp::Kind(kind), k.constData(), id.toStdString());
            // These cast back the int columns carrying the enum values.
            op.at = StoreOp::At(at);
            op.hint = static_cast<std::size_t>(hint);
            // With Before the column is the anchor; in every other case it is the record's text.
            if (op.at == StoreOp::At::Before)
                op.anchor = textOrAnchor.toStdString();
            else
                op.text = textOrAnchor.toStdString();
            // An Add always gets the text {"id":<id>} built from the row's id, whatever the column
            // held.
            if (op.kind == StoreOp::Kind::Add)
                op.text = R"({"id":)" + id.toStdString() + "}";
            QVERIFY(writeAndWait(s, {op}));
            // Checked on the open store, then again after reopening, so the whole array is what
            // reached the file.
            QCOMPARE(QString::fromStdString(text(s, k.constData())), expected);
        }
        Store again(path);
        QCOMPARE(QString::fromStdString(text(again, k.constData())), expected);
    }

    // A record that another terminal changed since this change was made from it takes the change's
    // fields over its own: stock by what this change moved it (never below 0), an account by the
    // lines it added or took, anything else as this change says.
    void changeCarriedOntoARecordThatMovedOn_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("expected");
        const int set = int(FieldChange::Mode::Set), delta = int(FieldChange::Mode::Delta),
                  lines = int(FieldChange::Mode::Lines);
        // Delta adds what this change moved to the current value: 15 + (7 − 10) = 12.
        QTest::addRow("stock used while restocked elsewhere")
            << R"({"id":"i1","name":"Queso","stock":15})" << "stock" << delta << "10" << "7"
            << R"({"id":"i1","name":"Queso","stock":12})";
        // 2 + (7 − 10) would be −1, so the result stops at 0.
        QTest::addRow("stock used up elsewhere") << R"({"id":"i1","stock":2})" << "stock" << delta << "10" << "7"
                                                 << R"({"id":"i1","stock":0})";
        // 0.3 + (1.4 − 1.5) is not exactly 0.2 in binary floating point. The expected text 0.2
        // means the result is rounded before it is written.
        QTest::addRow("stock in tenths") << R"({"id":"i1","stock":0.3})" << "stock" << delta << "1.5" << "1.4"
                                         << R"({"id":"i1","stock":0.2})";
        // Set overwrites with the change's own value: the rename elsewhere to "C" gives way to
        // "B".
        QTest::addRow("name renamed elsewhere") << R"({"id":"i1","name":"C","stock":4})" << "name" << set << R"("A")"
                                                << R"("B")" << R"({"id":"i1","name":"B","stock":4})";
        // From from to to, this change added one more of dish 1 and a new dish 2. On the current
        // account, dish 1 goes from 1 to 2, dish 3 stays, and dish 2 is appended.
        QTest::addRow("lines added on two terminals")
            << R"({"id":1,"cuenta":[{"id":1,"price":5,"qty":1},{"id":3,"price":4,"qty":1}]})" << "cuenta" << lines
            << R"([{"id":1,"price":5,"qty":1}])" << R"([{"id":1,"price":5,"qty":2},{"id":2,"price":3,"qty":1}])"
            << R"({"id":1,"cuenta":[{"id":1,"price":5,"qty":2},{"id":3,"price":4,"qty":1},{"id":2,"price":3,"qty":1}]})";
        // This change took 2 of dish 1, so the current 3 drops to 1. Dish 4, added elsewhere,
        // stays.
        QTest::addRow("a line taken while another was added")
            << R"({"id":1,"cuenta":[{"id":1,"price":5,"qty":3},{"id":4,"price":1,"qty":1}]})" << "cuenta" << lines
            << R"([{"id":1,"price":5,"qty":2}])" << "[]" << R"({"id":1,"cuenta":[{"id":1,"price":5,"qty":1},{"id":4,"price":1,"qty":1}]})";
        // A line is matched on id and price together, so dish 1 at 5 is a new line next to dish 1
        // at 6.
        QTest::addRow("same dish at another price is another line")
            << R"({"id":1,"cuenta":[{"id":1,"price":6,"qty":1}]})" << "cuenta" << lines << "[]"
            << R"([{"id":1,"price":5,"qty":1}])" << R"({"id":1,"cuenta":[{"id":1,"price":6,"qty":1},{"id":1,"price":5,"qty":1}]})";
    }
    void changeCarriedOntoARecordThatMovedOn()
    {
        QFETCH(QString, current);
        QFETCH(QString, field);
        QFETCH(int, mode);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, expected);
        // The text is only a marker to show when the whole text was written unchanged. It is not
        // JSON.
        StoreOp op = recordOp(StoreOp::Kind::Put, "kelu_ings", "i1", "<the whole text>");
        op.fields.push_back({field.toStdString(), FieldChange::Mode(mode), parseJson(from.toStdString()),
                             parseJson(to.toStdString())});
        // carryOnto is checked on its own first, then through the store.
        QCOMPARE(QString::fromStdString(carryOnto(current.toStdString(), op)), expected);

        // Through the store: the record is found changed, so the fields travel; with its base
        // unchanged the whole text goes as it is.
        FRESH_STORE(path);
        Store s(path);
        QVERIFY(writeAndWait(s, {listOp("kelu_ings", {current.toStdString()})}));
        // The op must name the seeded record, so its id is read from that record's text.
        op.id = idOfText(current.toStdString(), "id");
        // A base that differs from the stored record counts as the record having moved on, so only
        // the fields are carried over.
        op.base = R"({"id":"other"})";
        QVERIFY(writeAndWait(s, {op}));
        QCOMPARE(QString::fromStdString(text(s, "kelu_ings")), "[" + expected + "]");
        // Now the base equals what is stored, so the marker text replaces the record as it is.
        op.base = expected.toStdString();
        QVERIFY(writeAndWait(s, {op}));
        QCOMPARE(text(s, "kelu_ings"), std::string("[<the whole text>]"));
    }

    // A change that must see the record as it was made from (charging a table's account) refuses
    // the whole write when the record moved on: nothing of it is kept, and it is told apart from
    // a refusal for room.
    void strictChangeOfAMovedRecordRefusesTheWrite()
    {
        FRESH_STORE(path);
        Store s(path);
        const std::string mesa = R"({"id":1,"state":"ocupada","cuenta":[{"id":1,"price":5,"qty":2}]})";
        // One write seeds the table and an empty sales list.
        QVERIFY(writeAndWait(s, {listOp("kelu_mesas", {mesa}), listOp("kelu_ventas", {})}));
        QSignalSpy conflicted(&s, &Store::conflicted);
        QSignalSpy refused(&s, &Store::refused);
        StoreOp sale = recordOp(StoreOp::Kind::Add, "kelu_ventas", "77", R"({"id":77})");
        sale.at = StoreOp::At::Front;
        StoreOp freed = recordOp(StoreOp::Kind::Put, "kelu_mesas", "1", R"({"id":1,"state":"libre","cuenta":[]})");
        // Strict means a stored record that differs from base refuses the write instead of
        // merging.
        freed.strict = true;
        freed.hint = 0;
        // The base has 1 of the line while the store has 2, so the record counts as changed.
        freed.base = R"({"id":1,"state":"ocupada","cuenta":[{"id":1,"price":5,"qty":1}]})"; // one line less than now
        // The sale that has no conflict is dropped too: the batch is kept whole or not at all.
        QVERIFY(!writeAndWait(s, {sale, freed}));
        // The refusal comes as conflicted, not refused; refused is kept for lack of room.
        QCOMPARE(conflicted.size(), 1);
        QCOMPARE(refused.size(), 0);
        QCOMPARE(text(s, "kelu_ventas"), std::string("[]"));
        QCOMPARE(text(s, "kelu_mesas"), "[" + mesa + "]");
        // With a base that matches the stored table, the same two ops both go through.
        freed.base = mesa;
        QVERIFY(writeAndWait(s, {sale, freed}));
        QCOMPARE(text(s, "kelu_ventas"), std::string(R"([{"id":77}])"));
        QCOMPARE(text(s, "kelu_mesas"), std::string(R"([{"id":1,"state":"libre","cuenta":[]}])"));
        // A strict change of a record that is gone is refused too.
        freed.id = "5";
        // Id 5 is not in the list, and a strict op on a missing record also conflicts.
        QVERIFY(!writeAndWait(s, {freed}));
        QCOMPARE(conflicted.size(), 2);
    }

    // A sale that uses some ingredients of a long list names each changed one, with its stock
    // as a move; the stored text is what writing the whole list would store, byte for byte.
    void saleNamesOnlyTheIngredientsItUsed()
    {
        FRESH_STORE(path);
        Lista<Ingrediente> next;
        {
            Store s(path);
            // Binds the Ingrediente list to the key kelu_ings in s.
            PersistList<Ingrediente> ings(s, QStringLiteral("kelu_ings"));
            Lista<Ingrediente> start;
            for (int i = 0; i < 100; ++i)
                start.push_back(ing(QStringLiteral("i%1").arg(i), 50 + i));
            // Stores the whole starting list. change later compares against it.
            ings.set(start);
            next = start;
            // Each used ingredient is copied, changed, and put back as a new shared record, so
            // start keeps its original records.
            for (int i : {3, 40, 41, 97}) {
                Ingrediente used = *next[i];
                used.stock -= 2.5;
                next[i] = share(std::move(used));
            }
            const StoreOps ops = ings.change(next);
            // One Put per changed record, each carrying just a Delta on stock, rather than the
            // full list.
            QCOMPARE(ops.size(), 4u);
            for (const auto& op : ops) {
                QCOMPARE(op.kind, StoreOp::Kind::Put);
                QCOMPARE(op.fields.size(), 1u);
                QCOMPARE(op.fields[0].name, std::string("stock"));
                QCOMPARE(op.fields[0].mode, FieldChange::Mode::Delta);
            }
            // The ops come in list order, so the third is i41, with its index 41 as the hint.
            QCOMPARE(ops[2].id, std::string("i41"));
            QCOMPARE(ops[2].hint, 41u);
            QVERIFY(writeAndWait(s, ops));
            // Records that trade places go as one splice of what lies between them.
            Lista<Ingrediente> swapped = next;
            // Swapping positions 10 and 20 is expected to become one splice over positions 10 to
            // 20, that is 11 items.
            std::swap(swapped[10], swapped[20]);
            const StoreOps moved = ings.change(swapped);
            QCOMPARE(moved.size(), 1u);
            QCOMPARE(moved[0].kind, StoreOp::Kind::Splice);
            QCOMPARE(moved[0].pos, 10u);
            QCOMPARE(moved[0].remove, 11u);
            QVERIFY(writeAndWait(s, moved));
            next = swapped;
        }
        // After reopening, the stored text must equal the whole list written from scratch with
        // storedText, byte for byte.
        Store again(path);
        std::string whole = "[";
        for (std::size_t i = 0; i < next.size(); ++i)
            whole += (i ? "," : "") + storedText(*next[i]);
        whole += "]";
        QCOMPARE(text(again, "kelu_ings"), whole);
    }

    // Two terminals add to one table: each change moves the account by its own lines.
    void tableLinesFromTwoChangesBothStay()
    {
        FRESH_STORE(path);
        Store s(path);
        PersistList<Mesa> mesas(s, QStringLiteral("kelu_mesas"));
        Mesa m;
        m.id = 1;
        m.name = QStringLiteral("Mesa 1");
        // Table 1 is stored with its default state and an empty account.
        mesas.set({share(m)});
        // This terminal adds a line; meanwhile the store's table got another (from elsewhere).
        Mesa other = m;
        other.state = QStringLiteral("ocupada");
        other.cuenta = {LineaCuenta{9, QStringLiteral("Té"), QString(), 1.5, 1, {}}};
        StoreOp elsewhere = putOp(QStringLiteral("kelu_mesas"), m, other, 0);
        Mesa mine = m;
        mine.state = QStringLiteral("ocupada");
        mine.cuenta = {LineaCuenta{4, QStringLiteral("Arepa"), QString(), 3, 2, {}}};
        // Computed against the stored {m} before the other change is written, so it still sees the
        // table as m.
        StoreOps ops = mesas.change({share(mine)});
        QVERIFY(writeAndWait(s, {elsewhere}));
        QVERIFY(writeAndWait(s, std::move(ops)));
        const Json stored = parseJson(text(s, "kelu_mesas"));
        QCOMPARE(stored.size(), 1u);
        QCOMPARE(stored[0]["state"].get<std::string>(), std::string("ocupada"));
        QCOMPARE(stored[0]["cuenta"].size(), 2u);
        QCOMPARE(stored[0]["cuenta"][0]["id"].get<int>(), 9);
        QCOMPARE(stored[0]["cuenta"][1]["id"].get<int>(), 4);
        QCOMPARE(stored[0]["cuenta"][1]["qty"].get<int>(), 2);
    }
};

QTEST_GUILESS_MAIN(TstRecordOps)
#include "tst_record_ops.moc"
