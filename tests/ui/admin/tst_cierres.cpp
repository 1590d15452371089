// Saved Z closings: their stored form, their order, and that they live as long as every key.
#include "host/backup_service.h"
#include "model/clock.h"
#include "model/json.h"
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "ui/admin/cierres.h"
#include "ui/admin/respaldo_state.h"
#include "ui/frame/app_data.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

namespace {

const QDate HOY(2024, 1, 15);

double at(const QDate& d, int h, int m)
{
    return static_cast<double>(QDateTime(d, QTime(h, m)).toMSecsSinceEpoch());
}

// A day with a table sale, a direct one, an expense and a return.
Cierre unDia()
{
    Venta mesa;
    mesa.ts = at(HOY, 13, 0);
    mesa.subtotal = 10;
    mesa.iva = 1.6;
    mesa.serv = 1;
    mesa.total = 14.6;
    mesa.cost = 4.25;
    mesa.method = QStringLiteral("pdv");
    Venta directa;
    directa.ts = at(HOY, 20, 0);
    directa.total = 0.1 + 0.2;
    directa.method = QStringLiteral("zelle");
    Compra gasto;
    gasto.ts = at(HOY, 9, 0);
    gasto.tipo = QStringLiteral("funcionamiento");
    gasto.monto = 3;
    Devolucion dev;
    dev.ts = at(HOY, 14, 0);
    dev.cost = 1.5;
    dev.qty = 2;
    return Cierre::compute({share(directa), share(mesa)}, {share(gasto)}, {share(dev)}, HOY);
}

Ptr<CierreGuardado> cierre(const char* dia, const char* hora)
{
    CierreGuardado g;
    g.dia = QString::fromLatin1(dia);
    g.hora = QString::fromLatin1(hora);
    return share(g);
}

QStringList dias(const Lista<CierreGuardado>& list)
{
    QStringList out;
    for (const auto& g : list)
        out << g->dia + QLatin1Char(' ') + g->hora;
    return out;
}

} // namespace

class TstCierres : public QObject
{
    Q_OBJECT
private slots:
    // What is saved gives back, through its stored text, the very figures and receipt data.
    void storedClosingGivesBackItsFigures()
    {
        const Cierre c = unDia();
        const QDateTime when(HOY, QTime(22, 7, 30));
        const CierreGuardado g = guardarCierre(c, when, 36.45);
        QCOMPARE(g.dia, QStringLiteral("2024-01-15"));
        QCOMPARE(g.hora, QStringLiteral("22:07"));
        QCOMPARE(g.ts, static_cast<double>(when.toMSecsSinceEpoch()));
        const CierreGuardado back = CierreGuardado::fromJson(parseJson(storedText(g)));
        QVERIFY(back == g);
        QCOMPARE(back.bcv, 36.45);
        const Cierre again = cierreDe(back);
        QCOMPARE(again.dia, HOY);
        QCOMPARE(again.invIng, c.invIng);
        const CierreData a = c.data(), b = again.data();
        QCOMPARE(b.fecha, a.fecha);
        QCOMPARE(b.nComandas, a.nComandas);
        for (auto field : {&CierreData::tVentas, &CierreData::tSub, &CierreData::tIva, &CierreData::tServ,
                           &CierreData::tCogs, &CierreData::tDevol, &CierreData::gFunc, &CierreData::neta})
            QCOMPARE(b.*field, a.*field); // unrounded, to the last bit
        QCOMPARE(b.porMetodo, a.porMetodo);
        QCOMPARE(b.porMetodo.size(), 2);
    }

    void savedInTheirDayNewestFirst_data()
    {
        QTest::addColumn<QString>("dia");
        QTest::addColumn<QStringList>("after");
        QTest::addRow("a new day goes first")
            << "2024-01-16" << QStringList{"2024-01-16 22:00", "2024-01-15 21:05", "2024-01-14 23:00"};
        QTest::addRow("the same day is replaced where it stands")
            << "2024-01-15" << QStringList{"2024-01-15 22:00", "2024-01-14 23:00"};
        QTest::addRow("an older day goes in its place")
            << "2024-01-10" << QStringList{"2024-01-15 21:05", "2024-01-14 23:00", "2024-01-10 22:00"};
    }
    void savedInTheirDayNewestFirst()
    {
        QFETCH(QString, dia);
        QFETCH(QStringList, after);
        const Lista<CierreGuardado> before{cierre("2024-01-15", "21:05"), cierre("2024-01-14", "23:00")};
        QCOMPARE(dias(conCierre(before, cierre(qPrintable(dia), "22:00"))), after);
        QCOMPARE(dias(conCierre({}, cierre("2024-01-15", "21:05"))), QStringList{"2024-01-15 21:05"});
    }

    // A store from before saved closings has none, and is left without the key.
    void olderStoreReadsNoClosings()
    {
        QTemporaryDir tmp;
        Store s(tmp.filePath(QStringLiteral("viejo.db")));
        s.setText(keys::ventas, R"([{"id":1,"ts":1,"total":5}])");
        s.flush();
        AppData data(s);
        QVERIFY(data.cierres.value().empty());
        QVERIFY(!data.cierres.unreadable());
        QVERIFY(!s.text(keys::cierres));
        QVERIFY(!data.unreadable().contains(keys::cierres));
    }

    void closingsSurviveARestart()
    {
        QTemporaryDir tmp;
        const QString path = tmp.filePath(QStringLiteral("k.db"));
        const CierreGuardado g = guardarCierre(unDia(), QDateTime(HOY, QTime(22, 7)), 36.45);
        {
            Store s(path);
            AppData data(s);
            bool stored = false;
            data.commitCierre(conCierre(data.cierres.value(), share(g)), [&stored](bool ok) { stored = ok; });
            QTRY_VERIFY(stored);
        }
        Store s(path);
        AppData data(s);
        QCOMPARE(data.cierres.value().size(), 1u);
        QVERIFY(*data.cierres.value()[0] == g);
    }

    // Export and import carry the closings like every key.
    void closingsTravelInTheExport()
    {
        QTemporaryDir a, b;
        const QString file = a.filePath(QStringLiteral("KELU-respaldo.json"));
        const CierreGuardado g = guardarCierre(unDia(), QDateTime(HOY, QTime(22, 7)), 36.45);
        auto hooks = [](QObject* context, int* restarts) {
            RespaldoHooks h;
            h.context = context;
            h.restart = [restarts] { ++*restarts; };
            h.hold = [](bool) {};
            return h;
        };
        QObject context;
        int restarts = 0;
        {
            Persistence from(a.filePath(QStringLiteral("kelu.db")),
                             std::make_shared<const BackupService>(a.filePath(QStringLiteral("copias"))));
            AppData data(from.store());
            data.commitCierre({share(g)});
            RespaldoState state(from, hooks(&context, &restarts));
            QSignalSpy done(&state, &RespaldoState::finished);
            state.exportTo(file, Clock::nowMs());
            QVERIFY(done.wait(10000));
            QCOMPARE(state.message(), RESPALDO_OK);
        }
        Persistence to(b.filePath(QStringLiteral("kelu.db")),
                       std::make_shared<const BackupService>(b.filePath(QStringLiteral("copias"))));
        {
            RespaldoState state(to, hooks(&context, &restarts));
            QSignalSpy done(&state, &RespaldoState::finished);
            state.importFrom(file);
            QVERIFY(done.wait(10000));
            QCOMPARE(state.message(), IMPORT_OK);
        }
        AppData data(to.store());
        QCOMPARE(data.cierres.value().size(), 1u);
        QVERIFY(*data.cierres.value()[0] == g);
    }
};

QTEST_GUILESS_MAIN(TstCierres)
#include "tst_cierres.moc"
