/*
 * Tests AppData over a Store on database files in a temporary folder, with no widgets. It checks
 * the default keys written on first start, that a start rewrites nothing stored, and that
 * unreadable keys are reported and kept. It also checks that the commit methods store several
 * lists in one write and never half of a refused one, which it observes through Store's written
 * and refused signals. Theme and rate persistence, the first backup and lists read after the first
 * paint are covered too. Inner scopes close one Store before another opens the same path, so the
 * second reads what the first left on disk.
 */
#include "model/bcv.h"
#include "store/key_catalog.h"
#include "ui/frame/app_data.h"

#include "store/persistence.h"

#include <QDateTime>
#include <QDir>
#include <QSignalSpy>
#include <map>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

class TstAppData : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_n = 0;
    // Each call gives a new file, "a1.db", "a2.db" and so on, so no test or data row sees
    // another's data.
    QString freshPath() { return m_tmp.filePath(QStringLiteral("a%1.db").arg(++m_n)); }

private slots:
    void firstStartWritesDefaults()
    {
        // A first start stores exactly these ten keys. There is no rate key and no PIN key: the
        // rate stays at its default of 92.47, both in the data and in the process-wide BCV(), and
        // pinText is empty.
        Store s(freshPath());
        AppData data(s);
        QStringList keys = s.keys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"kelu_compras", "kelu_devoluciones", "kelu_empaque", "kelu_ings", "kelu_mesas",
                                    "kelu_perfil", "kelu_platos", "kelu_taxcfg", "kelu_theme", "kelu_ventas"}));
        QCOMPARE(*s.text(keys::theme), std::string("\"dark\""));
        for (const auto k : {keys::ings, keys::platos, keys::ventas, keys::compras, keys::mesas, keys::devoluciones})
            QCOMPARE(*s.text(k), std::string("[]"));
        QCOMPARE(*s.text(keys::taxcfg), std::string(R"({"ivaPct":16,"ivaOn":true,"servPct":10,"servOn":true})"));
        QCOMPARE(*s.text(keys::perfil), std::string(R"({"nombre":"","rif":"","dir":"","tel":"","logo":""})"));
        QCOMPARE(*s.text(keys::empaque), std::string(R"({"modo":"cobrar","precio":0.5})"));
        QCOMPARE(data.bcv(), 92.47);
        QCOMPARE(BCV(), 92.47);
        QCOMPARE(data.pinText(), QString());
    }

    // A first start stores every key with its default, so the first backup follows about 4 s after start.
    void firstStartIsBackedUpAfterFourSeconds()
    {
        // A backup becomes pending once the defaults are stored. No file exists after 3 s, and one
        // appears within the next 3 s, which brackets the four-second delay. The backup keeps each
        // key's stored text as a JSON string under "data", so kelu_ventas holds the string "[]".
        const QString copias = m_tmp.filePath(QStringLiteral("copias"));
        Persistence p(freshPath(), std::make_shared<const BackupService>(copias));
        AppData data(p.store());
        QTRY_VERIFY(p.backups().pending());
        QTest::qWait(3000);
        QVERIFY(QDir(copias).entryList(QDir::Files).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(QDir(copias).entryList(QDir::Files).size(), 1, 3000);
        const QString name = QDir(copias).entryList(QDir::Files).first();
        QVERIFY(name.startsWith(QStringLiteral("kelu-comida-")));
        const Json j = parseJson(BackupService(copias).backup_read(name).value().toStdString());
        QCOMPARE(j["data"].size(), 10u);
        QCOMPARE(j["data"]["kelu_ventas"].get<std::string>(), std::string("[]"));
    }

    // Starting reads every key and rewrites none of what was stored: odd records keep their exact
    // text, and what cannot be read is left alone and named once to the owner.
    void startUpChangesNothingStored()
    {
        const QString path = freshPath();
        // These records are odd but readable: a price given as the string "4.5", a null ivaPct,
        // missing fields. Only compras is cut short, so it is the one unreadable key.
        const std::map<QString, std::string> stored{
            {keys::ventas, R"([{"id":1,"total":5,"items":[{"qty":2}]},{"id":2,"ts":"17"}])"},
            {keys::platos, R"([{"id":1,"name":"Arepa","price":"4.5","recipe":[{"i":"harina","q":"100"}]}])"},
            {keys::mesas, R"([{"id":1,"name":"Mesa 1","cuenta":[{"id":1,"qty":2.5}]}])"},
            {keys::empaque, R"({"modo":"costo"})"},
            {keys::taxcfg, R"({"ivaPct":null,"ivaOn":true})"},
            {keys::devoluciones, R"([{"id":17,"qty":1}])"},
            {keys::compras, R"([{"id":1,"ts":1,"monto":0.00002})"}, // cut short: unreadable
        };
        {
            // Closing this Store before the loop means each start reads the file exactly as
            // written here.
            Store s(path);
            for (const auto& [k, t] : stored)
                s.setText(k, t);
        }
        // The file is started twice. Each time compras is reported once, is empty in memory, and
        // every key's text must come back unchanged byte for byte. This proves neither start
        // rewrote anything, including what it failed to read.
        for (int start = 0; start < 2; ++start) {
            Store s(path);
            AppData data(s);
            QCOMPARE(data.unreadable(), QStringList{keys::compras});
            QVERIFY(unreadableNotice(data.unreadable()).contains(QStringLiteral("las compras y gastos")));
            // The string price "4.5" is read as the number 4.5 without changing its stored text.
            QCOMPARE(data.platos.value()[0]->price, 4.5);
            QVERIFY(data.compras.value().empty());
            s.flush();
            for (const auto& [k, t] : stored)
                QCOMPARE(QString::fromStdString(*s.text(k)), QString::fromStdString(t));
        }
    }

    // A charge hands every list back; an unreadable one handed back unchanged stays as stored.
    void unreadableListSurvivesAChargeOfAnotherList()
    {
        Store s(freshPath());
        // The cut ings text leaves data.ings empty. commitVenta hands that same list back with the
        // new sale, and the stored ings must stay the cut text while the sale is written.
        const std::string cut = R"([{"id":"harina","stock":5)";
        s.setText(keys::ings, cut);
        AppData data(s);
        QCOMPARE(data.unreadable(), QStringList{keys::ings});
        Venta v;
        v.id = 1;
        data.commitVenta(data.ings.value(), {share(v)});
        s.flush();
        QCOMPARE(*s.text(keys::ings), cut);
        QVERIFY(s.text(keys::ventas)->find("\"id\":1") != std::string::npos);
    }

    // After a charge the store refused, memory holds the sale and the stock it used. The next
    // write, even one for another change, must not store either half without the other; also
    // after a restart of the screens, where the new data is made before the old one goes.
    void refusedChargeNeverReachesTheStoreInHalves_data()
    {
        QTest::addColumn<bool>("restarted");
        QTest::addRow("first data") << false;
        QTest::addRow("after a restart") << true;
    }
    void refusedChargeNeverReachesTheStoreInHalves()
    {
        QFETCH(bool, restarted);
        const QString path = freshPath();
        std::string ingsBefore, ventasBefore;
        {
            // The 4000-character origen below is sized to exceed the 4096 given here, so the
            // charge is refused. The small table order that follows would fit on its own.
            Store s(path, 4096);
            std::unique_ptr<AppData> old;
            // In the restarted row a second AppData is made on the same store before the first is
            // destroyed, as a restart of the screens does.
            if (restarted)
                old = std::make_unique<AppData>(s);
            AppData data(s);
            old.reset(); // the data before the restart goes once the new one is made
            Ingrediente harina;
            harina.id = QStringLiteral("harina");
            harina.stock = 10;
            data.ings.set({share(harina)});
            s.flush();
            // Delivering the answers to the writes so far, before the texts are taken, makes these
            // texts the last accepted state.
            QCoreApplication::processEvents();
            ingsBefore = *s.text(keys::ings);
            ventasBefore = *s.text(keys::ventas);
            QSignalSpy refused(&s, &Store::refused);
            Venta v;
            v.id = 1;
            v.origen = QString(4000, QLatin1Char('x')); // more than the store can take
            harina.stock = 9;
            data.commitVenta({share(harina)}, {share(v)});
            QTRY_COMPARE(refused.count(), 1);
            // An order on a table: stock and tables, small enough to fit on its own.
            Mesa m;
            m.id = 1;
            m.name = QStringLiteral("Mesa 1");
            m.state = QStringLiteral("ocupada");
            harina.stock = 8;
            // Memory still holds stock 9 and the refused sale. This write must be refused too,
            // which the second refused count checks. Otherwise the stock change would land without
            // its sale.
            data.commitMesa({share(harina)}, {share(m)});
            s.flush();
            QCoreApplication::processEvents();
            QTRY_COMPARE(refused.count(), 2);
        }
        Store s(path);
        // After reopening, ings and sales must match what was stored before the charge, in both
        // rows.
        QCOMPARE(*s.text(keys::ings), ingsBefore);
        QCOMPARE(*s.text(keys::ventas), ventasBefore);
    }

    // A charge that hands over only its new sale stores exactly what handing back the whole new
    // sales list stores, for a direct sale (with the stock) and a table's (with the freed table),
    // in one write, and leaves every older sale the same object in memory.
    void newSaleStoresWhatAWholeNewListStores_data()
    {
        QTest::addColumn<bool>("table");
        QTest::addRow("direct sale") << false;
        QTest::addRow("table") << true;
    }
    void newSaleStoresWhatAWholeNewListStores()
    {
        QFETCH(bool, table);
        // The odd spacing in {"id":2, "ts":2} and the extra "zona" field let the final checks see
        // that older records are stored with their exact text.
        const std::map<QString, std::string> history{
            {keys::ventas, R"([{"id":3,"total":5,"zona":"norte"},{"id":2, "ts":2},{"id":1}])"},
            {keys::ings, R"([{"id":"harina","stock":500},{"id":"queso","stock":80}])"},
            {keys::mesas, R"([{"id":1,"name":"Mesa 1","state":"ocupada","cuenta":[{"id":1,"qty":2}]}])"},
        };
        Venta v;
        v.id = 4;
        v.ts = 4;
        v.total = 9.5;
        v.method = QStringLiteral("pm");
        v.origen = table ? QStringLiteral("Mesa 1") : QStringLiteral("Para llevar");
        const Ptr<Venta> nueva = share(v);
        std::map<QString, std::string> texts[2];
        // Way 0 hands back the whole new sales list, through commitVenta or through one write that
        // joins the sales and table changes. Way 1 hands over only the new sale, through
        // commitNuevaVenta or commitCobroMesa. Each way starts on its own fresh copy of the same
        // history.
        for (int way = 0; way < 2; ++way) {
            const QString path = freshPath();
            {
                Store s(path);
                for (const auto& [k, t] : history)
                    s.setText(k, t);
            }
            Store s(path);
            AppData data(s);
            s.flush();
            QCoreApplication::processEvents(); // the start-up writes' answers
            QSignalSpy written(&s, &Store::written);
            const Lista<Venta> before = data.ventas.value();
            Lista<Ingrediente> ings = data.ings.value();
            Ingrediente menos = *ings[0];
            // Only the first ingredient changes, from 500 to 380, and the table is freed with its
            // bill cleared.
            menos.stock = 380;
            ings[0] = share(menos);
            Mesa libre = *data.mesas.value()[0];
            libre.state = QStringLiteral("libre");
            libre.cuenta.clear();
            const Lista<Mesa> mesas{share(libre)};
            Lista<Venta> whole{nueva};
            whole.insert(whole.end(), before.begin(), before.end());
            if (way == 0 && !table)
                data.commitVenta(ings, whole);
            else if (way == 0)
                s.write(joinOps(data.ventas.change(whole), data.mesas.change(mesas)));
            else if (!table)
                data.commitNuevaVenta(nueva, ings);
            else
                data.commitCobroMesa(nueva, mesas);
            QCOMPARE(data.ventas.value().size(), whole.size());
            QVERIFY(std::equal(whole.begin(), whole.end(), data.ventas.value().begin()));
            // Each way must give exactly one write naming two keys: sales with the ingredients for
            // a direct sale, or sales with the tables for a table's sale.
            QTRY_COMPARE(written.count(), 1);
            QStringList keysWritten = written.at(0).at(0).toStringList();
            keysWritten.sort();
            QCOMPARE(keysWritten,
                     table ? (QStringList{keys::mesas, keys::ventas}) : (QStringList{keys::ings, keys::ventas}));
            for (const auto& [k, t] : history)
                texts[way][k] = *s.text(k);
        }
        // Both ways must leave identical texts. The new sale must come first, followed by the
        // older records exactly as they were stored.
        QCOMPARE(texts[1], texts[0]);
        QVERIFY(texts[1][keys::ventas].rfind(R"([{"id":4,)", 0) == 0);
        QVERIFY(texts[1][keys::ventas].find(R"(},{"id":3,"total":5,"zona":"norte"},{"id":2, "ts":2},{"id":1}])") !=
                std::string::npos);
    }

    // A dish and the ingredients it brought are stored in one write.
    void dishAndItsIngredientsAreOneWrite()
    {
        Store s(freshPath());
        AppData data(s);
        s.flush();
        // The start-up writes are answered before the spy exists, so it counts only the dish
        // commit.
        QCoreApplication::processEvents(); // the start-up writes' answers
        QSignalSpy written(&s, &Store::written);
        Ingrediente i;
        i.id = QStringLiteral("harina");
        Plato p;
        p.id = 1;
        p.recipe.append(LineaReceta{QStringLiteral("harina"), 100, {}});
        // commitPlato must store the new ingredient and the dish in one write: one written signal
        // listing both keys.
        data.commitPlato({share(i)}, {share(p)});
        QTRY_COMPARE(written.count(), 1);
        QStringList keysWritten = written.at(0).at(0).toStringList();
        keysWritten.sort();
        QCOMPARE(keysWritten, (QStringList{keys::ings, keys::platos}));
    }

    void themeOnlyLightIsLight_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("light");
        // Only the exact JSON string "light" gives the light theme. Another word, or light without
        // quotes, gives dark.
        QTest::addRow("light") << "\"light\"" << true;
        QTest::addRow("dark") << "\"dark\"" << false;
        QTest::addRow("other") << "\"azul\"" << false;
        QTest::addRow("not json") << "light" << false;
    }
    void themeOnlyLightIsLight()
    {
        QFETCH(QString, stored);
        QFETCH(bool, light);
        Store s(freshPath());
        s.setText(keys::theme, stored.toStdString());
        AppData data(s);
        QCOMPARE(data.lightTheme(), light);
    }

    void themeAndRateSurviveRestart()
    {
        const QString path = freshPath();
        {
            Store s(path);
            AppData data(s);
            // The rate is also set in the process-wide BCV(). Resetting it to BCV_DEFAULT before
            // reopening makes the reread 36.5 come from the store alone, stored as the text
            // "36.5".
            data.setLightTheme(true);
            data.updateBcv(36.5);
            QCOMPARE(BCV(), 36.5);
        }
        setBcvValue(BCV_DEFAULT);
        Store s(path);
        AppData data(s);
        QVERIFY(data.lightTheme());
        QCOMPARE(data.bcv(), 36.5);
        QCOMPARE(BCV(), 36.5);
        QCOMPARE(*s.text(keys::bcv), std::string("36.5"));
        // Setting the rate back to the default again keeps the global from leaking into later
        // tests.
        setBcvValue(BCV_DEFAULT);
    }

    void unusableRateGivesDefault_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addRow("text") << "\"40\"";
        QTest::addRow("zero") << "0";
        QTest::addRow("negative") << "-5";
        // A quoted number, zero, a negative number or unparsable text all fall back to
        // BCV_DEFAULT. The stored text is left as it was.
        QTest::addRow("garbage") << "4o";
    }
    void unusableRateGivesDefault()
    {
        QFETCH(QString, stored);
        Store s(freshPath());
        s.setText(keys::bcv, stored.toStdString());
        AppData data(s);
        QCOMPARE(data.bcv(), BCV_DEFAULT);
        QCOMPARE(QString::fromStdString(*s.text(keys::bcv)), stored); // left as it was
    }

    // Lists read after the first paint: only today's sales before; a change that comes first waits
    // for the whole list, so no stored sale is ever written over.
    void listReadLaterLosesNothing_data()
    {
        QTest::addColumn<bool>("changeFirst");
        QTest::addRow("read, then a charge") << false;
        QTest::addRow("a charge before the read") << true;
    }
    void listReadLaterLosesNothing()
    {
        QFETCH(bool, changeFirst);
        const QString path = freshPath();
        const QDateTime now = QDateTime::currentDateTime();
        // Sales lie one hour apart going back from now, 3000 hours in all, so only the most recent
        // ones share today's date. The loop counts them with the same date test that ventasDelDia
        // is compared against.
        const int n = 3000; // long enough to be read on two threads
        int today = 0;
        {
            Store s(path);
            AppData data(s);
            Lista<Venta> ventas;
            for (int i = 0; i < n; ++i) {
                Venta v;
                v.id = now.toMSecsSinceEpoch() - i * 3600000LL;
                v.ts = static_cast<double>(v.id);
                v.total = 1;
                today += QDateTime::fromMSecsSinceEpoch(v.id).date() == now.date();
                ventas.push_back(share(v));
            }
            data.ventas.set(ventas);
            data.compras.set({share(Compra{})});
        }
        Store s(path);
        // With ReadLater the lists are not read at construction, yet ventasDelDia already serves
        // today's sales.
        AppData data(s, ReadLater{});
        QVERIFY(!data.listsRead());
        QCOMPARE(static_cast<int>(data.ventasDelDia(now.date()).size()), today);
        QSignalSpy arrived(&data, &AppData::listsArrived);
        // In one row readLists runs and listsArrived is awaited before the charge. In the other,
        // the charge comes first and must wait for the whole sales list, so ventas reads as read
        // right after it.
        if (!changeFirst) {
            data.readLists();
            QVERIFY(arrived.wait());
        }
        Venta sale;
        sale.id = now.toMSecsSinceEpoch() + 1;
        sale.ts = static_cast<double>(sale.id);
        data.commitNuevaVenta(share(sale), data.ings.value());
        QVERIFY(data.ventas.read());
        // Either way the lists arrive once, the sales list holds all 3000 plus the new one, and
        // compras keeps its single record.
        data.waitLists();
        QVERIFY(data.listsRead());
        QCOMPARE(arrived.count(), 1);
        QCOMPARE(data.ventas.value().size(), std::size_t(n + 1));
        QCOMPARE(data.compras.value().size(), std::size_t(1));
        s.flush();
        s.withDb([&](StoreDb& db) {
            const auto* e = db.entry(keys::ventas);
            // After flush the sales entry is stored as a list that is not dirty, with one size per
            // sale: 3001.
            QVERIFY(e && e->list && !db.isDirty(keys::ventas));
            QCOMPARE(e->sizes.size(), std::size_t(n + 1));
        });
        QCOMPARE(parseJson(*s.text(keys::ventas)).size(), std::size_t(n + 1));
        QCOMPARE(data.ventasDelDia(now.date()).size(), std::size_t(n + 1)); // the whole list, once read
    }

    void resetKeysAreTheSixLists()
    {
        QStringList reset;
        // RESET_KEYS must be exactly the six lists, in this order. The theme, tax, profile and
        // packaging settings are not among them.
        for (const auto k : RESET_KEYS)
            reset.append(k);
        QCOMPARE(reset, (QStringList{"kelu_ings", "kelu_platos", "kelu_ventas", "kelu_compras", "kelu_mesas",
                                     "kelu_devoluciones"}));
    }
};

// A core application is enough here: Store and AppData signals need an event loop, but no widgets.
QTEST_GUILESS_MAIN(TstAppData)
#include "tst_app_data.moc"
