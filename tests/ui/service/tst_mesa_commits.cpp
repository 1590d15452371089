// A table's charge and a return each reach the store as one write.
#include "store/key_catalog.h"
#include "store/store.h"
#include "ui/frame/app_data.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

// Builds a bare Store and AppData without the app. Each test checks the Store::written or
// Store::refused signal and the stored text directly.
class TstMesaCommits : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_n = 0;
    // Each call yields a new file m<n>.db, so no test sees another's data.
    QString freshPath() { return m_tmp.filePath(QStringLiteral("m%1.db").arg(++m_n)); }

    // Table 1, occupied, with two Arepas at 4.5. The tests derive the freed or shortened table
    // from it.
    static Mesa ocupada()
    {
        Mesa m;
        m.id = 1;
        m.name = QStringLiteral("Mesa 1");
        m.state = QStringLiteral("ocupada");
        m.cuenta.append(LineaCuenta{7, QStringLiteral("Arepa"), QStringLiteral("🫓"), 4.5, 2, {}});
        return m;
    }

    // The order of keys in the written signal is not asserted, so both sides are sorted before
    // comparing.
    static QStringList sorted(QStringList l)
    {
        l.sort();
        return l;
    }

private slots:
    void chargeIsOneWrite()
    {
        Store s(freshPath());
        AppData data(s);
        data.mesas.set({share(ocupada())});
        Venta earlier;
        earlier.id = 4;
        data.ventas.set({share(earlier)});
        const Ptr<Venta> before = data.ventas.value()[0];
        // Flushing and processing events lets the setup writes finish before the spy starts, so
        // they are not counted as the charge's write.
        s.flush();
        QCoreApplication::processEvents();
        QSignalSpy written(&s, &Store::written);
        Venta v;
        v.id = 5;
        Mesa libre = ocupada();
        libre.state = QStringLiteral("libre");
        libre.cuenta.clear();
        data.commitCobroMesa(share(v), {share(libre)});
        QTRY_COMPARE(written.count(), 1);
        // The single write's first argument lists both keys, the sale and the freed table
        // together.
        QCOMPARE(sorted(written.at(0).at(0).toStringList()), (QStringList{keys::mesas, keys::ventas}));
        // The new sale goes first; the earlier one is the very same record, second.
        QCOMPARE(data.ventas.value().size(), std::size_t(2));
        QCOMPARE(data.ventas.value()[0]->id, 5);
        // Pointer equality: the earlier sale is kept as the same shared record, not rebuilt.
        QCOMPARE(data.ventas.value()[1], before);
        const std::string stored = *s.text(keys::ventas);
        // In the stored text the new sale's id comes before the earlier one's.
        QVERIFY(stored.find("\"id\":5") < stored.find("\"id\":4"));
        QVERIFY(s.text(keys::mesas)->find("\"cuenta\":[]") != std::string::npos);
    }

    void returnIsOneWrite()
    {
        Store s(freshPath());
        AppData data(s);
        data.mesas.set({share(ocupada())});
        s.flush();
        QCoreApplication::processEvents();
        QSignalSpy written(&s, &Store::written);
        Devolucion d;
        d.id = QStringLiteral("9-7");
        Mesa menos = ocupada();
        // Returning one Arepa of two leaves quantity 1 on the table.
        menos.cuenta[0].qty = 1;
        data.commitDevolucion(share(d), {share(menos)});
        QTRY_COMPARE(written.count(), 1);
        QCOMPARE(sorted(written.at(0).at(0).toStringList()), (QStringList{keys::devoluciones, keys::mesas}));
        QVERIFY(s.text(keys::devoluciones)->find("\"9-7\"") != std::string::npos);
        QVERIFY(s.text(keys::mesas)->find("\"qty\":1") != std::string::npos);
    }

    // A store too full for the charge keeps neither half of it.
    void refusedChargeKeepsBothHalvesAsBefore()
    {
        const QString path = freshPath();
        std::string mesasBefore, ventasBefore;
        {
            // A 4096-byte limit, so the 4000-character origen pushes the charge over it.
            Store s(path, 4096);
            AppData data(s);
            data.mesas.set({share(ocupada())});
            s.flush();
            QCoreApplication::processEvents();
            mesasBefore = *s.text(keys::mesas);
            ventasBefore = *s.text(keys::ventas);
            QSignalSpy refused(&s, &Store::refused);
            Venta v;
            v.id = 5;
            v.origen = QString(4000, QLatin1Char('x'));
            Mesa libre = ocupada();
            libre.state = QStringLiteral("libre");
            libre.cuenta.clear();
            data.commitCobroMesa(share(v), {share(libre)});
            // The block closes the store after the refusal. Reopening the file below shows both
            // lists exactly as they were before.
            QTRY_COMPARE(refused.count(), 1);
        }
        Store s(path);
        QCOMPARE(*s.text(keys::mesas), mesasBefore);
        QCOMPARE(*s.text(keys::ventas), ventasBefore);
    }
};

QTEST_GUILESS_MAIN(TstMesaCommits)
#include "tst_mesa_commits.moc"
