// The lists read after the first paint: no screen shows or changes one before it is whole, at
// start and after a restart of the interface.
#include "store/key_catalog.h"
#include "store/persistence.h"
#include "ui/frame/app.h"
#include "ui/frame/pin.h"
#include "ui/service/comanda.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

namespace {

Lista<Venta> history(int n, std::int64_t newest)
{
    Lista<Venta> out;
    for (int i = 0; i < n; ++i) {
        Venta v;
        v.id = newest - i * 600000LL;
        v.ts = static_cast<double>(v.id);
        v.total = 2;
        v.items.append(LineaVenta{QStringLiteral("Arepa"), 1, {}});
        out.push_back(share(v));
    }
    return out;
}

std::size_t storedSales(Store& s)
{
    s.flush();
    std::size_t n = 0;
    s.withDb([&n](StoreDb& db) {
        if (const auto* e = db.entry(keys::ventas))
            n = e->list ? e->sizes.size() : parseJson(e->text).size();
    });
    return n;
}

} // namespace

class TstStartup : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    int m_n = 0;

    QString storeWith(int sales)
    {
        const QString path = m_tmp.filePath(QStringLiteral("s%1.db").arg(++m_n));
        Store s(path);
        AppData data(s);
        data.ventas.set(history(sales, QDateTime::currentMSecsSinceEpoch()));
        return path;
    }

private slots:
    void initTestCase() { setDefaultPinForTests(QStringLiteral("0735")); }

    // The order screen asked for while the sales are still being read waits for them, then opens;
    // a charge made there adds to the whole history.
    void screenWaitsForTheLists()
    {
        const int n = 3000;
        Persistence p(storeWith(n), nullptr);
        App app(p);
        QCOMPARE(app.screenWidget()->objectName(), QStringLiteral("home"));
        // Holds the store's thread, so the lists cannot arrive before the checks below.
        QSemaphore held;
        p.store().post([&held](StoreDb&) { held.acquire(); });
        QSignalSpy read(&app, &App::dataRead);
        app.resize(1280, 800);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QVERIFY(!app.data().listsRead());
        app.irComanda();
        QCOMPARE(app.screenWidget()->objectName(), QStringLiteral("loadingScreen"));
        QTest::qWait(50);
        QCOMPARE(app.screenWidget()->objectName(), QStringLiteral("loadingScreen"));
        held.release();
        QVERIFY(read.wait());
        QVERIFY(app.data().listsRead());
        QVERIFY(qobject_cast<Comanda*>(app.screenWidget()));
        Venta sale;
        sale.id = QDateTime::currentMSecsSinceEpoch() + 1;
        sale.ts = static_cast<double>(sale.id);
        app.data().commitNuevaVenta(share(sale), app.data().ings.value());
        QCOMPARE(storedSales(p.store()), std::size_t(n + 1));
    }

    // The restart after a restore or a reset takes the same road: home first, every list after,
    // read from what the store holds now.
    void restartReadsTheListsAgain_data()
    {
        QTest::addColumn<bool>("asText");
        QTest::addRow("restored as one text") << true;
        QTest::addRow("stored element by element") << false;
    }
    void restartReadsTheListsAgain()
    {
        QFETCH(bool, asText);
        Persistence p(storeWith(10), nullptr);
        App app(p);
        app.resize(1280, 800);
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(&app));
        QSignalSpy read(&app, &App::dataRead);
        QTRY_VERIFY(app.data().listsRead());
        const Lista<Venta> next = history(2500, QDateTime::currentMSecsSinceEpoch());
        if (asText) {
            std::string text = "[";
            for (const auto& v : next)
                text += storedText(*v) + ",";
            text.back() = ']';
            p.store().setText(keys::ventas, text);
        } else {
            StoreOp op;
            op.kind = StoreOp::Kind::List;
            op.key = keys::ventas;
            op.items = listTexts(next, 0, next.size());
            p.store().write({op});
        }
        read.clear();
        app.restart();
        QCOMPARE(app.screenWidget()->objectName(), QStringLiteral("home"));
        QVERIFY(read.wait());
        QCOMPARE(read.count(), 1);
        QCOMPARE(app.data().ventas.value().size(), next.size());
        QCOMPARE(app.data().ventas.value().front()->id, next.front()->id);
        QCOMPARE(storedSales(p.store()), next.size());
    }
};

QTEST_MAIN(TstStartup)
#include "tst_startup.moc"
