/*
 * Exercises the helpers behind the admin screen and the store reset: growing and shrinking the
 * table list, reading numeric text boxes, tax toggles, packaging texts and price, logo scaling,
 * and the delete operations that clear the data lists. Most cases are data-driven: each _data slot
 * fills a QTest table, and the slot with the same name minus the suffix fetches one row at a time.
 * The helpers return new values, so the tests compare each result against the untouched input.
 * Only the reset test touches disk, through a Store file in a temporary directory.
 */
#include "store/key_catalog.h"
#include "store/store.h"
#include "ui/admin/admin_state.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

// Registers the table list type with QMetaType so it can serve as a column in QTest data tables,
// which whenTablesCanBeAddedOrRemoved_data needs.
Q_DECLARE_METATYPE(kelu::Lista<kelu::Mesa>)

namespace {
// Tables with these ids; the ones listed in open have one account line.
Lista<Mesa> tables(const QList<int>& ids, const QList<int>& open = {})
{
    Lista<Mesa> out;
    // n counts list position, not id, so names follow list order: ids {1, 7, 3} become Mesa 1,
    // Mesa 2, Mesa 3.
    int n = 0;
    for (int id : ids) {
        Mesa m;
        m.id = id;
        m.name = QStringLiteral("Mesa %1").arg(++n);
        // An open table gets the occupied state and one account line; ids not in open keep the
        // default Mesa fields.
        if (open.contains(id)) {
            m.state = QStringLiteral("ocupada");
            m.cuenta.append(LineaCuenta{1, QStringLiteral("Arepa"), QStringLiteral("🫓"), 3, 1, {}});
        }
        out.push_back(share(m));
    }
    return out;
}

// Builds n free tables with consecutive ids 1..n; count(0) gives an empty list.
Lista<Mesa> count(int n)
{
    QList<int> ids;
    for (int i = 1; i <= n; ++i)
        ids << i;
    return tables(ids);
}
} // namespace

class TstAdminState : public QObject
{
    Q_OBJECT
private slots:
    void addingGivesNextIdAndName_data()
    {
        QTest::addColumn<QList<int>>("ids");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<QString>("name");
        QTest::addRow("none") << QList<int>{} << qint64(1) << "Mesa 1";
        QTest::addRow("three") << QList<int>{1, 2, 3} << qint64(4) << "Mesa 4";
        // The new id is one past the largest id (7 + 1 = 8), while the name follows the count:
        // three tables, so Mesa 4.
        QTest::addRow("gaps in ids") << QList<int>{1, 7, 3} << qint64(8) << "Mesa 4";
    }
    void addingGivesNextIdAndName()
    {
        QFETCH(QList<int>, ids);
        QFETCH(qint64, id);
        QFETCH(QString, name);
        const Lista<Mesa> before = tables(ids);
        const Lista<Mesa> after = mesas::masMesas(before);
        QCOMPARE(after.size(), before.size() + 1);
        // Every earlier entry must still compare equal, so adding only appends at the end.
        for (std::size_t i = 0; i < before.size(); ++i)
            QCOMPARE(after[i], before[i]); // the same records, untouched
        const Mesa& m = *after.back();
        QCOMPARE(m.id, id);
        QCOMPARE(m.name, name);
        // A new table defaults to four seats, the free state and an empty account.
        QCOMPARE(m.seats, 4);
        QCOMPARE(m.state, QStringLiteral("libre"));
        QVERIFY(m.cuenta.isEmpty());
    }

    void removeThenAddGivesMesa3Back()
    {
        const Lista<Mesa> three = count(3);
        // Removing drops Mesa 3, and adding recreates it with id 3 because the largest remaining
        // id is 2.
        const Lista<Mesa> back = mesas::masMesas(mesas::menosMesas(three));
        QCOMPARE(back.size(), 3u);
        QCOMPARE(back.back()->name, QStringLiteral("Mesa 3"));
        QCOMPARE(back.back()->id, 3);
    }

    void whenTablesCanBeAddedOrRemoved_data()
    {
        QTest::addColumn<Lista<Mesa>>("list");
        QTest::addColumn<bool>("mas");
        QTest::addColumn<bool>("menos");
        QTest::addColumn<bool>("warning");
        // Removing needs at least two tables: with zero or one, puedeQuitar is false.
        QTest::addRow("none") << count(0) << true << false << false;
        QTest::addRow("one free table") << count(1) << true << false << false;
        QTest::addRow("one table with an account") << tables({1}, {1}) << true << false << true;
        // The limit is 40 tables: at 39 adding is still allowed, at 40 it is not.
        QTest::addRow("39") << count(39) << true << true << false;
        QTest::addRow("40") << count(40) << false << true << false;
        // A last table with account lines blocks removal and raises the warning flag; an account
        // on an earlier table does neither, since removal takes the last table.
        QTest::addRow("last open, others free") << tables({1, 2, 3}, {3}) << true << false << true;
        QTest::addRow("only an earlier one open") << tables({1, 2, 3}, {2}) << true << true << false;
        // The state string alone does not block removal: the last table is marked occupied but its
        // account is empty, so removing is allowed and there is no warning.
        Lista<Mesa> occupiedEmpty = count(2);
        Mesa last = *occupiedEmpty.back();
        last.state = QStringLiteral("ocupada");
        occupiedEmpty.back() = share(last);
        QTest::addRow("last marked occupied, empty account") << occupiedEmpty << true << true << false;
    }
    void whenTablesCanBeAddedOrRemoved()
    {
        QFETCH(Lista<Mesa>, list);
        QFETCH(bool, mas);
        QFETCH(bool, menos);
        QFETCH(bool, warning);
        QCOMPARE(mesas::puedeAgregar(list), mas);
        QCOMPARE(mesas::puedeQuitar(list), menos);
        QCOMPARE(mesas::ultimaConCuenta(list), warning);
        // The operations check again themselves.
        QCOMPARE(mesas::masMesas(list).size(), list.size() + (mas ? 1 : 0));
        QCOMPARE(mesas::menosMesas(list).size(), list.size() - (menos ? 1 : 0));
    }

    void boxesStoreWhatTheyRead_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<double>("value");
        QTest::addRow("number") << "16" << true << false << 16.0;
        // A decimal comma is read like a point, so 12,5 stores 12.5.
        QTest::addRow("decimal comma") << "12,5" << true << false << 12.5;
        QTest::addRow("negative") << "-3" << true << false << -3.0;
        // Empty or blank-only text is accepted as a stored blank whose value reads as 0.
        QTest::addRow("cleared") << "" << true << true << 0.0;
        QTest::addRow("blanks only") << "  " << true << true << 0.0;
        // Text that is not a number is refused: numFromBox returns no value, and the test stops
        // there.
        QTest::addRow("letters") << "abc" << false << false << 0.0;
        QTest::addRow("a lone sign") << "-" << false << false << 0.0;
    }
    void boxesStoreWhatTheyRead()
    {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        QFETCH(bool, blank);
        QFETCH(double, value);
        const auto n = numFromBox(text);
        QCOMPARE(n.has_value(), stored);
        if (!n)
            return;
        // A blank is the accepted case whose inner optional n is empty.
        QCOMPARE(!n->n.has_value(), blank);
        QCOMPARE(n->value(), value);
        // What the stored form says: the empty text, or the number.
        QCOMPARE(n->toJson().is_string(), blank);
    }

    void togglesChangeOnlyTheirField()
    {
        TaxCfg t;
        // A blank ivaPct and a servPct of 12 make the two percentage fields differ, so a toggle
        // that touched either would fail the comparisons.
        t.ivaPct = NumOrBlank{};
        t.servPct = NumOrBlank{12};
        const TaxCfg a = toggleIva(t);
        QCOMPARE(a.ivaOn, !t.ivaOn);
        QCOMPARE(a.servOn, t.servOn);
        QCOMPARE(a.ivaPct, t.ivaPct);
        QCOMPARE(a.servPct, t.servPct);
        const TaxCfg b = toggleServ(t);
        QCOMPARE(b.servOn, !t.servOn);
        QCOMPARE(b.ivaOn, t.ivaOn);
    }

    void packagingTexts_data()
    {
        QTest::addColumn<QString>("modo");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("hint");
        QTest::addRow("cobrar") << "cobrar" << "Precio por empaque ($)"
                                << "Al cobrar, cada empaque se suma al total que paga el cliente.";
        QTest::addRow("costo") << "costo" << "Costo por empaque ($)"
                               << "Al cobrar, cada empaque se suma al costo (baja tu ganancia), pero no se le cobra al "
                                  "cliente.";
        // An odd stored mode charges and costs nothing: it is not described as a cost.
        QTest::addRow("neither") << "Costo" << "Precio por empaque ($)"
                                 << "Elige un modo: mientras tanto el empaque no se cobra ni suma al costo.";
    }
    void packagingTexts()
    {
        QFETCH(QString, modo);
        QFETCH(QString, title);
        QFETCH(QString, hint);
        // withModo sets only the mode on a default EmpaqueCfg; the match is case sensitive, so
        // Costo gets the neutral texts.
        const EmpaqueCfg e = withModo(EmpaqueCfg{}, modo);
        QCOMPARE(empaqueLabel(e), title);
        QCOMPARE(empaqueHint(e), hint);
    }

    void packagingBolivares()
    {
        EmpaqueCfg e;
        e.precio = NumOrBlank{0.5};
        // The packaging price times the rate, with two decimals: 0.5 × 40 gives Bs 20.00, and a
        // blank price counts as 0.
        QCOMPARE(empaqueBs(e, 40), QStringLiteral("Bs 20.00"));
        e.precio = NumOrBlank{};
        QCOMPARE(empaqueBs(e, 40), QStringLiteral("Bs 0.00"));
    }

    void logoSizes_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("stored");
        // The longer side is scaled to 200, keeping the aspect ratio: 1000x500 gives 200x100.
        QTest::addRow("wide") << QSize(1000, 500) << QSize(200, 100);
        QTest::addRow("small, never enlarged") << QSize(120, 80) << QSize(120, 80);
        // The scale is 200/1000 = 0.2, so the width 333 becomes 66.6 and rounds to 67.
        QTest::addRow("tall, 66.6 rounded") << QSize(333, 1000) << QSize(67, 200);
        // Halves round up: 5 × 0.5 = 2.5 gives 3, and 201 × 0.5 = 100.5 gives 101.
        QTest::addRow("an exact half rounds up") << QSize(400, 5) << QSize(200, 3);
        QTest::addRow("another exact half") << QSize(201, 400) << QSize(101, 200);
        QTest::addRow("square at the bound") << QSize(200, 200) << QSize(200, 200);
        QTest::addRow("huge") << QSize(12000, 12000) << QSize(200, 200);
        // 5000x1 scales by 0.04 to a height of 0.04, yet the stored height is 1, so a side never
        // drops below one pixel.
        QTest::addRow("a thin strip keeps one pixel") << QSize(5000, 1) << QSize(200, 1);
    }
    void logoSizes()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, stored);
        QCOMPARE(logoSize(picture), stored);
    }

    void resetDeletesTheSixListsInOneWrite()
    {
        const auto ops = resetOps();
        QStringList keys;
        for (const auto& op : ops) {
            // Every reset operation is a delete, and the key order is fixed as listed below.
            QCOMPARE(op.kind, StoreOp::Kind::Delete);
            keys << op.key;
        }
        QCOMPARE(keys, (QStringList{"kelu_ings", "kelu_platos", "kelu_ventas", "kelu_compras", "kelu_mesas",
                                    "kelu_devoluciones"}));

        // On a store holding every key: the six go in one write, everything else stays byte for byte.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kelu.db"));
        // Keys outside the reset, written before it and later compared to these exact strings.
        const QMap<QString, std::string> kept{
            {keys::theme, R"("light")"},
            {keys::taxcfg, R"({"ivaOn":true,"ivaPct":"","servOn":false,"servPct":10})"},
            {keys::perfil, R"({"nombre":"La Esquina","rif":"","tel":"","dir":"","logo":"data:image/png;base64,AAAA"})"},
            {keys::empaque, R"({"modo":"costo","precio":0.5})"},
            {keys::bcv, "41.5"},
            {keys::finanzas, R"({"margenManual":"30","semaforo":{"amarillo":50,"verde":60}})"},
            {keys::gastosfijos, R"([{"id":1,"desc":"Alquiler","monto":300}])"},
            {keys::pin, "2580"},
        };
        {
            Store s(path);
            // Each reset key gets a dummy list so the deletes have something to remove.
            for (const auto key : RESET_KEYS)
                s.setText(key, R"([{"id":1}])");
            for (auto it = kept.begin(); it != kept.end(); ++it)
                s.setText(it.key(), it.value());
            // flush and processEvents run before the spy is created, so writes from setting up the
            // store are not counted.
            s.flush();
            QCoreApplication::processEvents();
            QSignalSpy written(&s, &Store::written);
            s.write(resetOps());
            s.flush();
            // QTRY_COMPARE waits for one written signal; the check after more event processing
            // confirms no second write follows, so all six deletes land in a single write.
            QTRY_COMPARE(written.size(), 1);
            QCoreApplication::processEvents();
            QCOMPARE(written.size(), 1);
            // The signal's first argument lists the deleted keys; their order is not checked,
            // hence the sort.
            QStringList deleted = written[0][0].toStringList();
            deleted.sort();
            QCOMPARE(deleted, (QStringList{"kelu_compras", "kelu_devoluciones", "kelu_ings", "kelu_mesas",
                                           "kelu_platos", "kelu_ventas"}));
        }
        // Reopening the file shows that only the kept keys remain, each with its exact text;
        // value_or yields a marker that matches none of the kept values if a key is missing.
        Store again(path);
        QStringList left = again.keys();
        left.sort();
        QCOMPARE(left, QStringList(kept.keys()));
        for (auto it = kept.begin(); it != kept.end(); ++it)
            QCOMPARE(again.text(it.key()).value_or("<absent>"), it.value());
    }
};

// Runs the tests without a GUI application; the moc include supplies the meta-object code for the
// test class.
QTEST_GUILESS_MAIN(TstAdminState)
#include "tst_admin_state.moc"
