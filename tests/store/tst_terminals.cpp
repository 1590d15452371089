#include "pg_cluster.h"
#include "store/key_catalog.h"
#include "store/mudanza.h"
#include "store/persistence.h"
#include "store/respaldo.h"
#include "host/backup_service.h"
#include "store/auto_backup.h"
#include "model/json.h"
#include "store/store.h"
#include "ui/frame/app_data.h"
#include "ui/service/comanda_state.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <map>
#include <memory>
#include <set>

using namespace kelu;
using kelu::test::PgCluster;
using kelu::test::PgTestDb;

namespace {

// One terminal: its own connection to the shared database and its own lists in memory.
struct Terminal
{
    explicit Terminal(const QString& where) : store(where), data(store) {}
    Store store;
    AppData data;
};

Ptr<Ingrediente> ing(const QString& id, double stock)
{
    Ingrediente i;
    i.id = id;
    i.name = id;
    i.unit = QStringLiteral("g");
    i.stock = stock;
    return share(std::move(i));
}

Ptr<Plato> plato(std::int64_t id, std::vector<std::pair<QString, double>> recipe)
{
    Plato p;
    p.id = id;
    p.name = QStringLiteral("Plato %1").arg(id);
    p.price = 2;
    for (const auto& [i, q] : recipe)
        p.recipe.append(LineaReceta{i, q, {}});
    return share(std::move(p));
}

Ptr<Venta> venta(std::int64_t id, const QList<LineaCuenta>& lines)
{
    Venta v;
    v.id = id;
    v.ts = static_cast<double>(id);
    v.method = QStringLiteral("efectivo");
    v.origen = QStringLiteral("Para llevar");
    for (const auto& l : lines) {
        v.items.append(LineaVenta{l.name, l.qty, {}});
        v.total += l.price * static_cast<double>(l.qty);
    }
    return share(std::move(v));
}

LineaCuenta linea(const Plato& p, std::int64_t qty)
{
    return LineaCuenta{p.id, p.name, QString(), p.price, qty, {}};
}

// The shared database's lists as a fresh terminal reads them.
Json stored(const QString& where, QLatin1StringView key)
{
    Store s(where);
    return s.get(key, Json::array());
}

} // namespace

// In a test function: a fresh database of the run's cluster and its store location, or the test
// is skipped when there is none.
#define SHARED_DB(db, where)                                                                        \
    PgTestDb db;                                                                                    \
    if (!db.ok())                                                                                   \
        QSKIP(qPrintable(db.why()));                                                                \
    const QString where = serverLocation(db.conninfo())

class TstTerminals : public QObject
{
    Q_OBJECT

private slots:
    // Terminals charging at once, dishes sharing ingredients: every sale is stored once, and the
    // stock is the start less every recipe used, whichever terminal used it.
    void chargesFromSeveralTerminals_data()
    {
        QTest::addColumn<int>("terminals");
        QTest::addColumn<int>("charges");
        QTest::addRow("2 × 200") << 2 << 200;
        QTest::addRow("4 × 500") << 4 << 500;
    }
    void chargesFromSeveralTerminals()
    {
        QFETCH(int, terminals);
        QFETCH(int, charges);
        SHARED_DB(db, where);
        const double start = 100000;
        {
            Terminal setup(where);
            Lista<Ingrediente> ings;
            for (int i = 0; i < 6; ++i)
                ings.push_back(ing(QStringLiteral("i%1").arg(i), start));
            setup.data.commitPlato(ings, {plato(1, {{"i0", 0.25}, {"i1", 1}}), plato(2, {{"i1", 0.5}, {"i2", 2}}),
                                          plato(3, {{"i0", 0.75}, {"i3", 1}, {"i4", 0.125}})});
            setup.store.flush();
        }
        std::vector<std::unique_ptr<Terminal>> t;
        for (int i = 0; i < terminals; ++i)
            t.push_back(std::make_unique<Terminal>(where));
        std::map<QString, double> used;
        int answered = 0, ok = 0;
        QRandomGenerator g(2512);
        for (int n = 0; n < charges; ++n)
            for (int k = 0; k < terminals; ++k) {
                AppData& d = t[k]->data;
                const Plato& p = *d.platos.value()[g.bounded(3)];
                const QList<LineaCuenta> cart{linea(p, g.bounded(1, 4))};
                auto [nextIngs, deducciones] = ComandaState::deducir(cart, d.platos.value(), d.ings.value());
                for (const auto& r : p.recipe)
                    used[r.i] += r.q * static_cast<double>(cart[0].qty);
                d.commitNuevaVenta(venta(1000000 * (k + 1) + n, cart), std::move(nextIngs), [&](bool r) {
                    ++answered;
                    ok += r ? 1 : 0;
                });
            }
        QTRY_COMPARE_WITH_TIMEOUT(answered, terminals * charges, 120000);
        QCOMPARE(ok, terminals * charges);
        t.clear();
        const Json ventas = stored(where, keys::ventas);
        QCOMPARE(static_cast<int>(ventas.size()), terminals * charges);
        std::set<std::int64_t> ids;
        for (const auto& v : ventas)
            ids.insert(v["id"].get<std::int64_t>());
        QCOMPARE(static_cast<int>(ids.size()), terminals * charges);
        for (const auto& i : stored(where, keys::ings)) {
            const QString id = QString::fromStdString(i["id"].get<std::string>());
            QVERIFY2(qAbs(i["stock"].get<double>() - (start - used[id])) < 1e-6,
                     qPrintable(QStringLiteral("%1: %2, esperado %3").arg(id).arg(i["stock"].get<double>()).arg(start - used[id])));
        }
    }

    // Two terminals add lines to one table while a third charges it: no line is lost and none is
    // charged twice; a charge of an account that changed meanwhile is refused and seen again.
    void tableFilledOnTwoTerminalsWhileChargedOnAThird()
    {
        SHARED_DB(db, where);
        const Ptr<Plato> arepa = plato(1, {}), jugo = plato(2, {});
        {
            Terminal setup(where);
            Mesa m;
            m.id = 7;
            m.name = QStringLiteral("Mesa 7");
            setup.data.commitPlato({}, {arepa, jugo});
            setup.data.commitMesa({}, {share(m)});
        }
        Terminal a(where), b(where), caja(where);
        const int adds = 60;
        int added = 0, conflicts = 0, charged = 0, sales = 0;
        QSignalSpy changed(&caja.data, &AppData::mesaCambiada);
        auto add = [&](Terminal& t, const Plato& p) {
            Mesa m = *t.data.mesas.value().front();
            m.state = QStringLiteral("ocupada");
            bool merged = false;
            for (auto& l : m.cuenta)
                if (l.id == p.id) {
                    ++l.qty;
                    merged = true;
                }
            if (!merged)
                m.cuenta.append(linea(p, 1));
            t.data.commitMesa({}, {share(std::move(m))});
            ++added;
        };
        bool charging = false;
        auto charge = [&] {
            const Mesa& m = *caja.data.mesas.value().front();
            if (charging || m.cuenta.isEmpty())
                return;
            charging = true;
            Mesa libre = m;
            libre.state = QStringLiteral("libre");
            libre.cuenta.clear();
            std::int64_t qty = 0;
            for (const auto& l : m.cuenta)
                qty += l.qty;
            caja.data.commitCobroMesa(venta(5000 + sales++, m.cuenta), {share(std::move(libre))}, [&, qty](bool ok) {
                charging = false;
                if (ok)
                    charged += static_cast<int>(qty);
                else
                    ++conflicts;
            });
        };
        for (int i = 0; i < adds; ++i) {
            add(a, *arepa);
            add(b, *jugo);
            QTest::qWait(15);
            charge();
        }
        // The last lines are charged once the cashier's terminal has seen them.
        QTRY_VERIFY_WITH_TIMEOUT((charge(), charged == 2 * adds), 30000);
        QCOMPARE(conflicts, changed.size());
        const Json mesas = stored(where, keys::mesas);
        QCOMPARE(mesas[0]["cuenta"].size(), 0u);
        int inSales = 0;
        for (const auto& v : stored(where, keys::ventas))
            for (const auto& l : v["items"])
                inSales += l["qty"].get<int>();
        QCOMPARE(inSales, 2 * adds);
        QCOMPARE(added, 2 * adds);
    }

    // A dish edited on two terminals: the last write wins whole, and the first terminal shows it.
    // A setting changed on one terminal shows on the other.
    void lastWriterWinsAndEveryTerminalShowsIt()
    {
        SHARED_DB(db, where);
        Terminal a(where), b(where);
        a.data.platos.set({plato(1, {}), plato(2, {})});
        QTRY_COMPARE(b.data.platos.value().size(), 2u);
        Plato first = *a.data.platos.value()[0];
        first.name = QStringLiteral("Arepa de A");
        first.price = 3;
        a.data.platos.set({share(first), a.data.platos.value()[1]});
        Plato second = *b.data.platos.value()[0];
        second.name = QStringLiteral("Arepa de B");
        QTRY_COMPARE(b.data.platos.value()[0]->name, QStringLiteral("Arepa de A"));
        second = *b.data.platos.value()[0];
        second.name = QStringLiteral("Arepa de B");
        second.price = 4;
        b.data.platos.set({share(second), b.data.platos.value()[1]});
        QTRY_COMPARE(a.data.platos.value()[0]->name, QStringLiteral("Arepa de B"));
        QCOMPARE(a.data.platos.value()[0]->price, 4.0);
        QCOMPARE(a.data.platos.value().size(), 2u);

        QSignalSpy rate(&b.data, &AppData::bcvChanged);
        QSignalSpy told(&b.data, &AppData::cambiosDeOtroEquipo);
        a.data.updateBcv(52.75);
        Perfil perfil = a.data.perfil.value();
        perfil.nombre = QStringLiteral("Arepera La Esquina");
        a.data.perfil.set(perfil);
        QTRY_COMPARE(b.data.bcv(), 52.75);
        QTRY_COMPARE(b.data.perfil.value().nombre, QStringLiteral("Arepera La Esquina"));
        QVERIFY(rate.size() >= 1);
        QVERIFY(!told.isEmpty());
    }

    // Stock moved on two terminals at once: a sale's use and a purchase's restock both count.
    void saleAndRestockAtOnce()
    {
        SHARED_DB(db, where);
        Terminal a(where), b(where);
        a.data.commitPlato({ing("queso", 10)}, {plato(1, {{"queso", 3}})});
        QTRY_COMPARE(b.data.ings.value().size(), 1u);
        // Both change the stock they hold, neither having seen the other's change.
        auto [used, deducciones] = ComandaState::deducir({linea(*a.data.platos.value()[0], 1)}, a.data.platos.value(),
                                                         a.data.ings.value());
        Ingrediente more = *b.data.ings.value()[0];
        more.stock += 10;
        int answers = 0;
        a.data.commitNuevaVenta(venta(1, {}), used, [&](bool ok) { answers += ok; });
        b.data.commitCompra({share(more)}, {}, [&](bool ok) { answers += ok; });
        QTRY_COMPARE(answers, 2);
        QCOMPARE(stored(where, keys::ings)[0]["stock"].get<double>(), 17.0);
        QTRY_COMPARE(a.data.ings.value()[0]->stock, 17.0);
        QTRY_COMPARE(b.data.ings.value()[0]->stock, 17.0);
    }

    // A use beyond the stock this terminal saw, another terminal having restocked unheard: the
    // server's stock goes down by the whole use, never below 0.
    void useBeyondTheStockSeenHere_data()
    {
        QTest::addColumn<double>("here");
        QTest::addColumn<bool>("restocked"); // to 12, on the server only
        QTest::addColumn<int>("use");
        QTest::addColumn<double>("expected");
        QTest::addRow("within the server's stock") << 2.0 << true << 3 << 9.0;
        QTest::addRow("beyond it too") << 2.0 << true << 15 << 0.0;
        QTest::addRow("none left here") << 0.0 << true << 3 << 9.0;
        QTest::addRow("the server as seen here") << 2.0 << false << 3 << 0.0;
    }
    void useBeyondTheStockSeenHere()
    {
        QFETCH(double, here);
        QFETCH(bool, restocked);
        QFETCH(int, use);
        QFETCH(double, expected);
        SHARED_DB(db, where);
        Terminal a(where);
        a.data.commitPlato({ing("queso", here)}, {plato(1, {{"queso", 1}})});
        a.store.flush();
        // Written behind the terminals' backs: nobody is told.
        auto restock = [&](double to) {
            db.exec(QStringLiteral("UPDATE kelu_items SET value = convert_to(jsonb_set(convert_from(value, 'UTF8')::jsonb, "
                                   "'{stock}', '%1')::text, 'UTF8') WHERE key = 'kelu_ings' AND id = 'queso'")
                        .arg(to));
            QVERIFY2(db.lastError().isEmpty(), qPrintable(db.lastError()));
        };
        if (restocked)
            restock(12);
        QCOMPARE(a.data.ings.value()[0]->stock, here);
        auto [used, deducciones] = ComandaState::deducir({linea(*a.data.platos.value()[0], use)}, a.data.platos.value(),
                                                         a.data.ings.value());
        QCOMPARE(used[0]->stock, 0.0);
        int answer = -1;
        a.data.commitNuevaVenta(venta(1, {}), used, [&](bool ok) { answer = ok; });
        QTRY_COMPARE(answer, 1);
        QCOMPARE(stored(where, keys::ings)[0]["stock"].get<double>(), expected);
        QTRY_COMPARE(a.data.ings.value()[0]->stock, expected);
        // Counted once: the next change of that ingredient moves only what it moves.
        restock(expected + 5);
        Ingrediente renamed = *a.data.ings.value()[0];
        renamed.name = QStringLiteral("queso blanco");
        answer = -1;
        a.data.commitCompra({share(std::move(renamed))}, {}, [&](bool ok) { answer = ok; });
        QTRY_COMPARE(answer, 1);
        QCOMPARE(stored(where, keys::ings)[0]["stock"].get<double>(), expected + 5);
        QCOMPARE(stored(where, keys::ings)[0]["name"].get<std::string>(), std::string("queso blanco"));
    }

    // The server stops in the middle of a burst of charges: the terminals refuse while it is gone,
    // nothing they confirmed is missing once it is back, and what they still held goes then, once.
    void serverStoppedMidBurst()
    {
        PgCluster server;
        if (!server.ok())
            QSKIP(qPrintable(server.why()));
        const QString where = serverLocation(server.conninfo());
        Terminal a(where), b(where);
        QSignalSpy down(&a.store, &Store::serverReachable);
        std::set<std::int64_t> confirmed;
        int answered = 0, refused = 0;
        const int perTerminal = 150;
        for (int n = 0; n < perTerminal; ++n) {
            for (Terminal* t : {&a, &b}) {
                const std::int64_t id = (t == &a ? 1000 : 2000) + n;
                t->data.commitNuevaVenta(venta(id, {}), t->data.ings.value(), [&, id](bool ok) {
                    ++answered;
                    if (ok)
                        confirmed.insert(id);
                    else
                        ++refused;
                });
            }
            if (n == perTerminal / 3) {
                QTRY_VERIFY_WITH_TIMEOUT(answered > 20, 30000);
                QVERIFY(server.kill());
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(answered, 2 * perTerminal, 60000);
        QVERIFY(refused > 0);
        QTRY_VERIFY_WITH_TIMEOUT(!down.isEmpty(), 30000);
        QCOMPARE(down.first().first().toBool(), false);
        QVERIFY(server.start());
        // Each terminal finds the server again by itself and sends what it still held.
        QTRY_VERIFY_WITH_TIMEOUT(down.size() >= 2 && down.last().first().toBool(), 30000);
        bool pending = true;
        QTRY_VERIFY_WITH_TIMEOUT((a.store.withDb([&](StoreDb& s) { pending = s.hasPending(); }), !pending), 30000);
        QTRY_VERIFY_WITH_TIMEOUT((b.store.withDb([&](StoreDb& s) { pending = s.hasPending(); }), !pending), 30000);
        std::map<std::int64_t, int> seen;
        for (const auto& v : stored(where, keys::ventas))
            ++seen[v["id"].get<std::int64_t>()];
        for (const auto id : confirmed)
            QVERIFY2(seen.count(id), qPrintable(QStringLiteral("venta %1 confirmada y perdida").arg(id)));
        QCOMPARE(static_cast<int>(seen.size()), 2 * perTerminal);
        for (const auto& [id, times] : seen)
            QCOMPARE(times, 1);
    }

    // Two terminals create a dish with the same new id at once: the second is refused, not stored
    // beside the first, and it then sees the first one's dish.
    void sameNewIdOnTwoTerminals()
    {
        SHARED_DB(db, where);
        Terminal a(where), b(where);
        QSignalSpy conflicted(&b.store, &Store::conflicted);
        a.data.platos.set({plato(7, {})});
        a.store.flush();
        b.data.platos.set({plato(7, {{"otro", 1}})}); // made before b saw a's
        QTRY_COMPARE(conflicted.size(), 1);
        auto onlyTheFirst = [&b] {
            const auto& l = b.data.platos.value();
            return l.size() == 1 && l[0]->recipe.isEmpty();
        };
        QTRY_VERIFY(onlyTheFirst());
        QCOMPARE(stored(where, keys::platos).size(), 1u);
    }

    // The connection is cut in the middle of a charge's transaction, after its first row was
    // written: nothing of it stays. Cut once, it is sent again on a new connection and stored once;
    // cut on every try, it is refused and the server holds neither the sale nor its stock use;
    // once the server lets it through it is stored once.
    void connectionCutMidWrite_data()
    {
        QTest::addColumn<int>("pauses");
        QTest::addRow("cut once") << 1;
        QTest::addRow("cut on every try") << 1000;
    }
    void connectionCutMidWrite()
    {
        QFETCH(int, pauses);
        SHARED_DB(db, where);
        Terminal caja(where);
        caja.data.commitPlato({ing("harina", 50), ing("queso", 20)}, {plato(1, {{"harina", 2}, {"queso", 1}})});
        caja.store.flush();
        // The first `pauses` writes stop at their second row until their connection is cut (a
        // sequence counts them: its steps outlive the transactions they were taken in).
        db.exec(QStringLiteral(R"(
CREATE TABLE kelu_corte(n int NOT NULL);
INSERT INTO kelu_corte VALUES (%1);
CREATE SEQUENCE kelu_pausas;
CREATE FUNCTION kelu_pausa() RETURNS trigger LANGUAGE plpgsql AS $$
DECLARE
  fila int := coalesce(nullif(current_setting('kelu.fila', true), ''), '0')::int + 1;
BEGIN
  PERFORM set_config('kelu.fila', fila::text, true);
  IF fila = 2 THEN
    IF nextval('kelu_pausas') <= (SELECT n FROM kelu_corte) THEN
      PERFORM pg_sleep(120);
    END IF;
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER kelu_pausa AFTER INSERT OR UPDATE ON kelu_items FOR EACH ROW EXECUTE FUNCTION kelu_pausa();
)")
                    .arg(pauses));
        QVERIFY2(db.lastError().isEmpty(), qPrintable(db.lastError()));
        auto cut = [&] {
            return db
                .exec(QStringLiteral("SELECT count(pg_terminate_backend(pid)) FROM pg_stat_activity "
                                     "WHERE wait_event = 'PgSleep' AND datname = current_database()"))
                .toInt();
        };
        auto onServer = [&](const QString& sql) { return db.exec(sql); };
        const QString sales = QStringLiteral("SELECT count(*) FROM kelu_items WHERE key = 'kelu_ventas'");
        const QString stock = QStringLiteral(
            "SELECT string_agg((convert_from(value, 'UTF8')::json->>'stock'), ',' ORDER BY id) FROM kelu_items "
            "WHERE key = 'kelu_ings'");
        QCOMPARE(onServer(stock), QStringLiteral("50,20"));

        auto [used, deducciones] = ComandaState::deducir({linea(*caja.data.platos.value()[0], 3)},
                                                         caja.data.platos.value(), caja.data.ings.value());
        int answer = -1, retried = -1;
        caja.data.commitNuevaVenta(venta(77, {linea(*caja.data.platos.value()[0], 3)}), used,
                                   [&](bool ok) { answer = ok; });
        int cuts = 0;
        QTRY_VERIFY_WITH_TIMEOUT((cuts += cut(), cuts >= std::min(pauses, 2)), 30000);
        if (pauses == 1) {
            QTRY_COMPARE_WITH_TIMEOUT(answer, 1, 30000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(answer, 0, 30000);
            // Refused: neither half of the charge is on the server.
            QCOMPARE(onServer(sales), QStringLiteral("0"));
            QCOMPARE(onServer(stock), QStringLiteral("50,20"));
            // Let through: the terminal sends it again by itself or on "Reintentar guardar"; a
            // try that began before the change and is waiting is cut too.
            onServer(QStringLiteral("UPDATE kelu_corte SET n = 0"));
            bool asking = false;
            auto retry = [&] {
                cut();
                if (!asking) {
                    asking = true;
                    caja.data.reintentar({QString(keys::ventas), QString(keys::ings)}, [&](bool ok) {
                        asking = false;
                        retried = ok;
                    });
                }
                return retried == 1;
            };
            QTRY_VERIFY_WITH_TIMEOUT(retry(), 30000);
        }
        QCOMPARE(onServer(sales), QStringLiteral("1"));
        QCOMPARE(onServer(stock), QStringLiteral("44,17"));
        bool pending = true;
        QTRY_VERIFY_WITH_TIMEOUT((caja.store.withDb([&](StoreDb& s) { pending = s.hasPending(); }), !pending), 30000);
        QCOMPARE(caja.data.ventas.value().size(), 1u);
        QCOMPARE(caja.data.ings.value()[0]->stock, 44.0);
    }

    // A charge refused while the server is gone is held in a copy on this machine, even on a
    // terminal that does not keep the copies; the alert (once) says the copy holds it; the sale
    // reaches the server once it is back.
    void refusedWhileServerGoneIsHeldInACopy()
    {
        PgCluster server;
        if (!server.ok())
            QSKIP(qPrintable(server.why()));
        QTemporaryDir here;
        const QString copias = here.filePath(QStringLiteral("copias"));
        Persistence terminal(serverLocation(server.conninfo()), std::make_shared<const BackupService>(copias));
        terminal.setKeepsCopies(false);
        AppData data(terminal.store());
        QSignalSpy full(&terminal, &Persistence::storageFull);
        QVERIFY(server.kill());
        int answer = -1;
        data.commitNuevaVenta(venta(41, {}), data.ings.value(), [&](bool ok) { answer = ok; });
        QTRY_COMPARE_WITH_TIMEOUT(answer, 0, 30000);
        auto heldInACopy = [&] {
            terminal.backups().waitWritten();
            for (const auto& name : autoBackupNames(QDir(copias).entryList(QDir::Files))) {
                QFile f(QDir(copias).filePath(name));
                if (!f.open(QIODevice::ReadOnly))
                    continue;
                const QByteArray bytes = f.readAll();
                const Json j = parseJson(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
                if (j.is_object() && j.contains("data") && j["data"].contains("kelu_ventas")) {
                    const Json ventas = parseJson(j["data"]["kelu_ventas"].get<std::string>());
                    for (const auto& v : ventas)
                        if (v.value("id", std::int64_t(0)) == 41)
                            return true;
                }
            }
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(heldInACopy(), 30000);
        QTRY_COMPARE(full.size(), 1);
        QCOMPARE(full.first().at(0).toBool(), true);
        QCOMPARE(full.first().at(1).toBool(), true);
        QVERIFY(server.start());
        QTRY_COMPARE_WITH_TIMEOUT(stored(serverLocation(server.conninfo()), keys::ventas).size(), 1u, 30000);
    }

    // An import on one terminal replaces the shared data, and the other terminals show it.
    void importReachesTheOthers()
    {
        SHARED_DB(db, where);
        Terminal a(where), b(where);
        a.data.commitPlato({}, {plato(1, {})});
        QTRY_COMPARE(b.data.platos.value().size(), 1u);
        Json file = Json::object();
        file["app"] = "comida";
        file["data"] = Json::object();
        file["data"]["kelu_platos"] = dumpJson(Json::array({plato(5, {})->toJson(), plato(6, {})->toJson()}));
        file["data"]["kelu_bcv"] = "61.5";
        ImportPlan plan = planImport(dumpJson(file));
        QVERIFY(plan.ok());
        int answer = -1;
        a.store.writeAll(std::move(plan.ops), [&](bool ok) { answer = ok; });
        QTRY_COMPARE(answer, 1);
        QTRY_COMPARE(b.data.platos.value().size(), 2u);
        QCOMPARE(b.data.platos.value()[0]->id, 5);
        QTRY_COMPARE(b.data.bcv(), 61.5);
        QCOMPARE(stored(where, keys::platos).size(), 2u);
    }

    // A key deleted on one terminal (the PIN taken away, the data reset) is gone on the others.
    void deletionReachesTheOthers()
    {
        SHARED_DB(db, where);
        Terminal a(where), b(where);
        a.data.setPinText(QStringLiteral("0735"));
        a.data.platos.set({plato(1, {})});
        QTRY_COMPARE(b.data.pinText(), QStringLiteral("0735"));
        QTRY_COMPARE(b.data.platos.value().size(), 1u);
        a.store.del(QStringLiteral("kelu_pin"));
        a.store.del(QStringLiteral("kelu_platos"));
        QTRY_COMPARE(b.data.pinText(), QString());
        QTRY_VERIFY(!b.store.text(QStringLiteral("kelu_platos")));
        QTRY_COMPARE(b.data.platos.value().size(), 0u);
    }

    // A single machine's data goes to an empty shared database whole, every text as it was; a
    // database that already holds a restaurant is left alone.
    void movingInToTheServer()
    {
        PgTestDb db;
        if (!db.ok())
            QSKIP(qPrintable(db.why()));
        QTemporaryDir dir;
        Store local(dir.filePath(QStringLiteral("kelu.db")));
        {
            AppData data(local);
            data.commitPlato({ing("queso", 4.5)}, {plato(1, {{"queso", 0.5}})});
            data.commitNuevaVenta(venta(77, {}), data.ings.value());
            data.updateBcv(48.1);
            local.setText(QStringLiteral("kelu_pin"), "0735");
            local.flush();
        }
        auto move = [&](bool* ok, QString* mensaje) {
            bool answered = false;
            llevarAlServidor(local, db.conninfo(), this, [&](bool r, const QString& m) {
                *ok = r;
                *mensaje = m;
                answered = true;
            });
            QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
        };
        bool ok = false;
        QString mensaje;
        move(&ok, &mensaje);
        QVERIFY2(ok, qPrintable(mensaje));
        {
            Store shared(serverLocation(db.conninfo()));
            QStringList want = local.keys(), got = shared.keys();
            want.sort();
            got.sort();
            QCOMPARE(got, want);
            for (const auto& k : want)
                QCOMPARE(QString::fromStdString(*shared.text(k)), QString::fromStdString(*local.text(k)));
        }
        // Once more: refused, and the server keeps what it has.
        local.setText(QStringLiteral("kelu_pin"), "9999");
        local.flush();
        move(&ok, &mensaje);
        QVERIFY(!ok);
        QVERIFY(mensaje.contains(QStringLiteral("ya tiene los datos de un restaurante")));
        Store shared(serverLocation(db.conninfo()));
        QCOMPARE(*shared.text(QStringLiteral("kelu_pin")), std::string("0735"));
    }
};

QTEST_GUILESS_MAIN(TstTerminals)
#include "tst_terminals.moc"
