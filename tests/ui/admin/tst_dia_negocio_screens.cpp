#include "model/local_zone.h"
#include "../app_fixture.h"
#include "model/clock.h"
#include "model/dia_negocio.h"
#include "store/key_catalog.h"
#include "store/respaldo.h"
#include "ui/admin/admin.h"
#include "ui/reports/balance.h"
#include "ui/reports/reportes.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>

using namespace kelu;

namespace {

const QDate DIA(2024, 1, 15); // a Monday

std::int64_t at(const QDate& d, int h, int m, int s = 0, int ms = 0)
{
    return QDateTime(d, QTime(h, m, s, ms)).toMSecsSinceEpoch();
}

Ptr<Venta> sale(std::int64_t ts, double total)
{
    Venta v;
    v.id = ts;
    v.ts = static_cast<double>(ts);
    v.total = total;
    v.subtotal = total;
    v.method = QStringLiteral("efectivo");
    LineaVenta l;
    l.qty = 1;
    v.items = {l};
    return share(v);
}

QString stored(Persistence& p, const QString& key)
{
    p.store().flush();
    return QString::fromStdString(p.store().text(key).value_or("<absent>"));
}

} // namespace

// The business day as the screens show it, with the day ending after midnight.
class TstDiaNegocioScreens : public QObject, public AppFixture
{
    Q_OBJECT

    QString figure(const QString& card)
    {
        auto* c = find(card);
        auto* v = c ? c->findChild<QLabel*>(QStringLiteral("valueLabel")) : nullptr;
        return v ? v->text() : QString();
    }
    Admin* openAdmin()
    {
        app().lock().open();
        app().go(QStringLiteral("home"));
        app().go(QStringLiteral("admin"));
        return find<Admin>(QStringLiteral("adminScreen"));
    }

private slots:
    void cleanup()
    {
        stop();
        Clock::useSystem();
    }

    // With the day ending at 03:00, a sale at 00:40 of the 16th is the 15th's everywhere a day is
    // meant, and home counts it as today's until 03:00.
    void lateSaleCountsInTheDayItWasServedIn()
    {
        const LocalZone zone("America/Caracas");
        Clock::setFixed(at(DIA.addDays(1), 0, 50));
        start();
        app().data().setFinDia(180);
        app().data().ventas.set({sale(at(DIA.addDays(1), 0, 40), 5), sale(at(DIA, 21, 0), 10),
                                 sale(at(DIA, 2, 30), 100)}); // 02:30 of the 15th: still the 14th
        app().go(QStringLiteral("menu"));
        app().go(QStringLiteral("home"));
        QCOMPARE(figure(QStringLiteral("ventasCard")), QStringLiteral("$15.00"));
        QCOMPARE(figure(QStringLiteral("platosCard")), QStringLiteral("2"));

        Admin* admin = openAdmin();
        QVERIFY(admin);
        QCOMPARE(admin->cierre().dia, DIA);
        QCOMPARE(admin->cierre().fecha, QStringLiteral("lunes, 15 de enero de 2024"));
        QCOMPARE(admin->cierre().nComandas, 2);
        QCOMPARE(admin->cierre().tVentas, 15.0);
        QVERIFY(find<QLabel>(QStringLiteral("fechaLabel"))->text().contains(QStringLiteral("15")));

        app().go(QStringLiteral("balance"));
        auto* balance = find<Balance>(QStringLiteral("balanceScreen"));
        QVERIFY(balance);
        const auto& periodos = balance->state().periodos();
        QCOMPARE(periodos.size(), 2);
        QCOMPARE(periodos[0].date, DIA);
        QCOMPARE(periodos[0].total, 15.0);
        QCOMPARE(balance->state().label(periodos[0]), QStringLiteral("Hoy"));
        QCOMPARE(periodos[1].date, DIA.addDays(-1));
        QCOMPARE(balance->state().label(periodos[1]), QStringLiteral("Ayer"));

        app().go(QStringLiteral("reportes"));
        auto* reportes = find<ReportesComida>(QStringLiteral("reportesScreen"));
        QVERIFY(reportes);
        QCOMPARE(reportes->figuras().dias.last().date, DIA);
        QCOMPARE(reportes->figuras().dias.last().total, 15.0);
        QCOMPARE(reportes->figuras().dias[12].total, 100.0);

        // Home keeps the day until 03:00 and turns to the new one then.
        Clock::setFixed(at(DIA.addDays(1), 2, 59, 59, 900));
        app().go(QStringLiteral("menu"));
        app().go(QStringLiteral("home"));
        QCOMPARE(figure(QStringLiteral("ventasCard")), QStringLiteral("$15.00"));
        Clock::setFixed(at(DIA.addDays(1), 3, 0, 0, 1));
        QTRY_COMPARE(figure(QStringLiteral("ventasCard")), QStringLiteral("$0.00"));
    }

    // A time outside 00:00–06:00 is refused where it is typed and nothing is stored; a good one is
    // stored at once and the closing follows it.
    void endTimeOutsideTheNightIsRefused()
    {
        Clock::setFixed(at(DIA.addDays(1), 0, 50));
        start();
        Admin* admin = openAdmin();
        QVERIFY(admin);
        auto* edit = find<QLineEdit>(QStringLiteral("finDiaEdit"));
        auto* error = find<QLabel>(QStringLiteral("finDiaErrorLabel"));
        QVERIFY(edit && error);
        QCOMPARE(edit->text(), QStringLiteral("00:00"));
        QCOMPARE(admin->cierre().dia, DIA.addDays(1));

        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("07:00"));
        QVERIFY(error->isVisibleTo(admin));
        QVERIFY(error->text().contains(QStringLiteral("entre 00:00 y 06:00")));
        QVERIFY(edit->property("invalid").toBool());
        QCOMPARE(stored(persistence(), keys::diaNegocio), QStringLiteral("<absent>"));
        QCOMPARE(admin->cierre().dia, DIA.addDays(1));

        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("3:00"));
        QVERIFY(!error->isVisibleTo(admin));
        QVERIFY(!edit->property("invalid").toBool());
        QCOMPARE(stored(persistence(), keys::diaNegocio), QStringLiteral("\"03:00\""));
        QCOMPARE(admin->cierre().dia, DIA);
        QCOMPARE(admin->cierre().fecha, QStringLiteral("lunes, 15 de enero de 2024"));
    }

    // The end time is a key of its own: absent in older stores (the day ends at midnight), and once
    // set it survives a restart and an export imported elsewhere. The sales home reads at start,
    // before the whole list, are those of the business day.
    void endTimeIsKeptLikeEveryKey()
    {
        const LocalZone zone("America/Caracas");
        Clock::setFixed(at(DIA.addDays(1), 0, 50));
        const QString path = m_tmp.filePath(QStringLiteral("keep.db"));
        {
            Store s(path);
            AppData data(s);
            QCOMPARE(data.finDia(), 0);
            data.setFinDia(150);
            data.ventas.set({sale(at(DIA.addDays(1), 0, 40), 5), sale(at(DIA, 1, 0), 7)});
        }
        QByteArray exported;
        {
            Store s(path);
            AppData data(s, ReadLater{});
            QCOMPARE(data.finDia(), 150);
            QCOMPARE(data.ventasDelDia(DIA).size(), std::size_t(1));
            s.withDb([&](StoreDb& db) {
                QBuffer b(&exported);
                b.open(QIODevice::WriteOnly);
                QVERIFY(writeRespaldoContent(b, QStringLiteral("2024-01-16T04:50:00.000Z"),
                                             db.snapshot(KELU_PREFIX)));
            });
        }
        const ImportPlan plan = planImport(exported.toStdString());
        QVERIFY(plan.ok());
        Store other(m_tmp.filePath(QStringLiteral("other.db")));
        other.write(plan.ops);
        AppData data(other);
        QCOMPARE(data.finDia(), 150);

        Store older(m_tmp.filePath(QStringLiteral("older.db")));
        AppData fresh(older);
        QCOMPARE(fresh.finDia(), 0);
        older.flush();
        QVERIFY(!older.text(keys::diaNegocio));
    }
};

QTEST_MAIN(TstDiaNegocioScreens)
#include "tst_dia_negocio_screens.moc"
