// Saved Z closings: their stored form, their order, and that they live as long as every key.
#include "host/backup_service.h"
#include "model/clock.h"
#include "model/json.h"
#include "print/documento.h"
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "ui/admin/cierres.h"
#include "ui/admin/respaldo_state.h"
#include "ui/frame/app_data.h"
#include "xlsx_reader.h"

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

// The business data of the day's receipt, with a logo.
Perfil perfilDelDia()
{
    Perfil p;
    p.nombre = QStringLiteral("Arepera Doña Rosa");
    p.rif = QStringLiteral("J-12345678-9");
    p.dir = QStringLiteral("Av. Principal, Local 1");
    p.tel = QStringLiteral("0212-5551234");
    p.logo = QStringLiteral("data:image/png;base64,iVBORw0KGgo=");
    return p;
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
        const CierreGuardado g = guardarCierre(c, when, 36.45, perfilDelDia());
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

    // The receipt's header is kept with the closing, without the logo, and printed on a reprint
    // whatever the business data says by then; a closing saved before it was kept prints today's.
    void reprintKeepsTheHeaderOfItsDay()
    {
        const CierreGuardado g = guardarCierre(unDia(), QDateTime(HOY, QTime(22, 7)), 36.45, perfilDelDia());
        const std::string text = storedText(g);
        QVERIFY(text.find("\"perfil\":{\"nombre\":\"Arepera Doña Rosa\",\"rif\":\"J-12345678-9\"") !=
                std::string::npos);
        QVERIFY(text.find("logo") == std::string::npos);
        const CierreGuardado back = CierreGuardado::fromJson(parseJson(text));
        const CierreGuardado fast = CierreGuardado::fromJson(JsonDoc(text).root());
        QVERIFY(back.perfil && fast.perfil);
        QCOMPARE(fast.perfil->tel, QStringLiteral("0212-5551234"));

        Perfil hoy = perfilDelDia();
        hoy.nombre = QStringLiteral("Arepera Rosa II");
        hoy.rif = QString();
        hoy.tel = QStringLiteral("0414-0000000");
        const QStringList printed = reciboCierre(unDia().data(), perfilDelDia()).text();
        QCOMPARE(reciboCierre(imprimibleDe(back), hoy).text(), printed);
        QCOMPARE(printed.mid(0, 5), (QStringList{"[logo]", "Arepera Doña Rosa", "RIF: J-12345678-9",
                                                 "Av. Principal, Local 1", "0212-5551234"}));

        // Saved before: no header of its own, read and written back as it was.
        const std::string older = R"({"dia":"2024-01-14","hora":"22:10","tVentas":9.5})";
        const CierreGuardado old = CierreGuardado::fromJson(parseJson(older));
        QVERIFY(!old.perfil);
        QCOMPARE(storedText(old), older);
        QVERIFY(!imprimibleDe(old).cabecera);
        QCOMPARE(reciboCierre(imprimibleDe(old), hoy).text().mid(0, 4),
                 (QStringList{"[logo]", "Arepera Rosa II", "Av. Principal, Local 1", "0414-0000000"}));
    }

    // The saved closings as a spreadsheet read back by another program: the day a date, the
    // moment of closing a date and time, every figure a number to the cent, a column per method
    // that took money, in the catalogue's order.
    void closingsSheet()
    {
        CierreGuardado ayer = guardarCierre(unDia(), QDateTime(HOY, QTime(22, 7)), 36.45, perfilDelDia());
        CierreGuardado hoy;
        hoy.dia = QStringLiteral("2024-01-16");
        hoy.ts = static_cast<double>(QDateTime(HOY.addDays(2), QTime(1, 30)).toMSecsSinceEpoch());
        hoy.nComandas = 2;
        hoy.tVentas = hoy.tSub = 21.84 + 10.1; // 31.939999999999998
        hoy.tCogs = 6.5;
        hoy.neta = hoy.tVentas - hoy.tCogs; // 25.439999999999998
        hoy.invIng = 50;
        hoy.bcv = 40.1;
        hoy.porMetodo = {{"efectivo", "Efectivo $", "dollar", "#00B894", 21.84, {}},
                         {"pm", "Pago Móvil", "phone", "#2ED8A3", 10.1, {}}};
        QTemporaryDir tmp;
        const QString file = tmp.filePath(cierresXlsxName());
        QCOMPARE(QFileInfo(file).fileName(), QStringLiteral("KELU-cierres.xlsx"));
        QCOMPARE(escribirXlsx(Libro{{cierresHoja({share(hoy), share(ayer)})}}, file), QString());
        READ_XLSX(sheets, file);
        QCOMPARE(xlsx_reader::names(sheets), QStringList{"Cierres"});
        const QJsonObject h = sheets.first().toObject();
        QCOMPARE(xlsx_reader::cell(h, 0, 0)["v"].toString(), QStringLiteral("Cierres del día guardados"));
        QCOMPARE(xlsx_reader::rowTexts(h, 2),
                 (QStringList{"Día", "Cerrado el", "Ventas USD", "Subtotal USD", "IVA USD", "Servicio USD",
                              "Costo ingredientes USD", "Devoluciones USD", "Gastos de funcionamiento USD",
                              "Ganancia neta USD", "Compras ingredientes USD", "Comandas", "Tasa BCV (Bs por $)",
                              "Pago Móvil USD", "Punto de venta USD", "Zelle USD", "Efectivo $ USD"}));
        QCOMPARE(xlsx_reader::rowCount(h), 5);
        for (int r : {3, 4}) {
            const QJsonObject dia = xlsx_reader::cell(h, r, 0), cerrado = xlsx_reader::cell(h, r, 1);
            QVERIFY(dia["date"].toBool() && cerrado["date"].toBool());
            QCOMPARE(dia["f"].toString(), QStringLiteral("dd/mm/yyyy"));
            QCOMPARE(cerrado["f"].toString(), QStringLiteral("dd/mm/yyyy hh:mm"));
            QCOMPARE(xlsx_reader::cell(h, r, 11)["t"].toString(), QStringLiteral("n"));
            QCOMPARE(xlsx_reader::cell(h, r, 11)["v"].toInt(), 2);
        }
        // Closed after midnight: the day closed, and the moment of the next one.
        QCOMPARE(xlsx_reader::cell(h, 3, 0)["v"].toString(), QStringLiteral("2024-01-16T00:00:00"));
        QCOMPARE(xlsx_reader::cell(h, 3, 1)["v"].toString(), QStringLiteral("2024-01-17T01:30:00"));
        QCOMPARE(xlsx_reader::cell(h, 4, 0)["v"].toString(), QStringLiteral("2024-01-15T00:00:00"));
        QCOMPARE(xlsx_reader::cell(h, 4, 1)["v"].toString(), QStringLiteral("2024-01-15T22:07:00"));
        QCOMPARE(xlsx_reader::money(h, 3, 2, 10), (QList<double>{31.94, 31.94, 0, 0, 6.5, 0, 0, 25.44, 50}));
        QCOMPARE(xlsx_reader::money(h, 3, 12, 16), (QList<double>{40.1, 10.1, 0, 0, 21.84}));
        QCOMPARE(xlsx_reader::money(h, 4, 2, 10), (QList<double>{14.9, 10.3, 1.6, 1, 4.25, 3, 3, 4.65, 0}));
        QCOMPARE(xlsx_reader::money(h, 4, 12, 16), (QList<double>{36.45, 0, 14.6, 0.3, 0}));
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
        const CierreGuardado g = guardarCierre(unDia(), QDateTime(HOY, QTime(22, 7)), 36.45, perfilDelDia());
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
        const CierreGuardado g = guardarCierre(unDia(), QDateTime(HOY, QTime(22, 7)), 36.45, perfilDelDia());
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
