#include "ui/print/document_painter.h"
#include "ui/print/print_service.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kelu;

namespace {
// A black picture of that size as the settings store a logo.
QString logoData(QSize pixels)
{
    QImage logo(pixels, QImage::Format_RGB32);
    logo.fill(Qt::black);
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    logo.save(&buf, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}
} // namespace

class TstPrintService : public QObject
{
    Q_OBJECT
    Perfil m_perfil;
    double m_bcv = 40;
    QList<Documento> m_printed;

    std::unique_ptr<PrintService> service()
    {
        auto s = std::make_unique<PrintService>([this] { return m_perfil; }, [this] { return m_bcv; }, nullptr);
        s->setBackend([this](const Documento& d) { m_printed.append(d); });
        return s;
    }

private slots:
    void init() { m_printed.clear(); }

    void onlyTheLastQuickRequestPrints()
    {
        auto s = service();
        QSignalSpy ended(s.get(), &PrintService::printingEnded);
        ComandaData first;
        first.origen = QStringLiteral("Mesa 1");
        ComandaData second;
        second.origen = QStringLiteral("Mesa 2");
        s->imprimirComanda(first);
        QTest::qWait(30);
        s->imprimirComanda(second);
        QVERIFY(s->hasPending());
        QTRY_COMPARE(ended.count(), 1);
        QTest::qWait(150);
        QCOMPARE(m_printed.size(), 1);
        QVERIFY(m_printed[0].text().contains(QStringLiteral("[ Mesa 2 ]")));
        QVERIFY(!s->hasPending()); // dropped once printing ended
        s->imprimirComanda(first); // a later request prints again
        QTRY_COMPARE(m_printed.size(), 2);
    }

    // Lines routed to the bar make a second ticket under the same header; with both roles asking,
    // the dialog shows the kitchen's and then the bar's, for one request.
    void kitchenAndBarTicketsFromOneOrder()
    {
        auto s = service();
        ImpresorasCfg cfg;
        cfg.categorias[QStringLiteral("Bebidas")] = Rol::barra;
        s->setImpresoras([&cfg] { return cfg; });
        ComandaData d;
        d.origen = QStringLiteral("Mesa 3");
        d.ts = 1738591500000.0;
        d.items = {{QStringLiteral("Papelón con limón"), 2, 1.5, QStringLiteral("Bebidas")},
                   {QStringLiteral("Cachapa"), 1, 6, QStringLiteral("Platos fuertes")}};
        s->imprimirComanda(d);
        QTRY_COMPARE(m_printed.size(), 2);
        const QStringList cocina = m_printed[0].text(), barra = m_printed[1].text();
        QVERIFY(cocina.contains(QStringLiteral("1x Cachapa")) && !cocina.contains(QStringLiteral("2x Papelón con limón")));
        QVERIFY(barra.contains(QStringLiteral("2x Papelón con limón")) && !barra.contains(QStringLiteral("1x Cachapa")));
        QCOMPARE(cocina.first(3), barra.first(3)); // name, title and the origin's box
        QCOMPARE(m_printed[0].footer, m_printed[1].footer);

        // Nothing routed: the one ticket, as given.
        cfg.categorias.clear();
        m_printed.clear();
        s->imprimirComanda(d);
        QTRY_COMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].text(), comandaCocina(d).text());
    }

    // A take-away charged with both automatic prints on and every role asking: its kitchen ticket
    // and its receipt both reach the dialog, one after the other.
    void chargeAsksForTicketAndReceiptTogether()
    {
        auto s = service();
        ImpresorasCfg cfg;
        cfg.reciboAlCobrar = cfg.cocinaAlAgregar = true;
        s->setImpresoras([&cfg] { return cfg; });
        ComandaData comanda;
        comanda.origen = QStringLiteral("Para llevar");
        comanda.items = {{QStringLiteral("Cachapa"), 1, 6, QStringLiteral("Platos fuertes")}};
        ReciboVentaData recibo;
        recibo.origen = QStringLiteral("Para llevar");
        recibo.items = {{QStringLiteral("Cachapa"), 1, 6}};
        recibo.total = 6;
        recibo.method = QStringLiteral("efectivo");
        s->alAgregar(comanda);
        s->alCobrar(recibo);
        QTRY_COMPARE(m_printed.size(), 2);
        QCOMPARE(m_printed[0].text(), comandaCocina(comanda).text());
        QCOMPARE(m_printed[1].text(), reciboVenta(recibo, m_perfil, m_bcv).text());
        // The cashier's own quick requests still replace each other.
        m_printed.clear();
        s->imprimirComanda(comanda);
        s->imprimirRecibo(recibo);
        QTRY_VERIFY(!s->hasPending());
        QCOMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].text(), reciboVenta(recibo, m_perfil, m_bcv).text());
    }

    // The receipt's copies, for a role that asks each time: the print dialog starts with them; a
    // bill and any other document start with one.
    void dialogStartsWithTheCopies_data()
    {
        QTest::addColumn<bool>("pagado");
        QTest::addColumn<int>("copias");
        QTest::addRow("paid receipt") << true << 3;
        QTest::addRow("bill") << false << 1;
    }
    void dialogStartsWithTheCopies()
    {
        QFETCH(bool, pagado);
        QFETCH(int, copias);
        // The default backend: the preview the cashier prints from.
        PrintService s([this] { return m_perfil; }, [this] { return m_bcv; }, nullptr);
        ImpresorasCfg cfg;
        cfg.copias = 3;
        s.setImpresoras([&cfg] { return cfg; });
        int shown = 0;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&shown] {
            if (auto* preview = qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget())) {
                shown = preview->printer()->copyCount();
                preview->reject();
            }
        });
        closer.start(10);
        QSignalSpy ended(&s, &PrintService::printingEnded);
        ReciboVentaData d;
        d.pagado = pagado;
        s.imprimirRecibo(d);
        QTRY_COMPARE(ended.count(), 1);
        QCOMPARE(shown, copias);
        s.imprimirCierre(CierreData{});
        QTRY_COMPARE(ended.count(), 2);
        QCOMPARE(shown, 1);
    }

    void receiptTakesProfileAndCurrentRate()
    {
        auto s = service();
        m_perfil.nombre = QStringLiteral("Arepera");
        ReciboVentaData d;
        d.total = 10;
        s->imprimirRecibo(d);
        m_bcv = 50; // the rate in force when it is laid out
        s->imprimirRecibo(d);
        QTRY_COMPARE(m_printed.size(), 1);
        QCOMPARE(m_printed[0].nombre, QStringLiteral("Arepera"));
        QVERIFY(m_printed[0].text().contains(QStringLiteral("En bolívares | Bs 500.00")));
        CierreData z;
        s->imprimirCierre(z);
        QTRY_COMPARE(m_printed.size(), 2);
        QCOMPARE(m_printed[1].titulo, QStringLiteral("Cierre del día (Z)"));
        BalanceData b;
        s->imprimirBalance(b);
        QTRY_COMPARE(m_printed.size(), 3);
        QCOMPARE(m_printed[2].nombre, QStringLiteral("Arepera"));
    }

    void rendersToPdfAndImage()
    {
        ReciboVentaData d;
        d.items = {{QStringLiteral("Pabellón criollo"), 2, 8.5}};
        d.subtotal = d.total = 17;
        const Documento doc = reciboVenta(d, Perfil{}, 40);
        const DocumentPainter painter(doc);
        QVERIFY(painter.height() > 300);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("r.pdf"));
        QVERIFY(painter.writePdf(path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(f.read(4) == "%PDF");
        const QImage img = painter.image(4);
        QCOMPARE(img.width(), static_cast<int>((760 + 120) * 0.4));
        QVERIFY(img.pixelColor(img.width() / 2, 60).lightness() < 250 || img.pixelColor(40, 40) == Qt::white);
        // A logo is fitted into 40 × 18 mm.
        Perfil p;
        p.logo = logoData(QSize(400, 100));
        const Documento withLogo = reciboVenta(d, p, 40);
        QCOMPARE(DocumentPainter(withLogo).height() - painter.height(), 100.0 + 6); // 40 mm wide → 10 mm high
    }

    // The stored picture's pixels are read at 96 per inch and only ever shrunk into 40 × 18 mm.
    void logoEnlarged_data()
    {
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<double>("height"); // tenths of a millimetre on the receipt
        const double px = 254.0 / 96;
        QTest::addRow("small stays small") << QSize(40, 20) << 20 * px;
        QTest::addRow("just fits") << QSize(151, 68) << 68 * px;
        QTest::addRow("wide shrinks to 40 mm") << QSize(400, 100) << 100.0;
        QTest::addRow("tall shrinks to 18 mm") << QSize(100, 300) << 180.0;
        QTest::addRow("stored bound") << QSize(200, 200) << 180.0;
    }
    void logoEnlarged()
    {
        QFETCH(QSize, pixels);
        QFETCH(double, height);
        Perfil p;
        const double bare = DocumentPainter(reciboVenta(ReciboVentaData{}, p, 40)).height();
        p.logo = logoData(pixels);
        const double with = DocumentPainter(reciboVenta(ReciboVentaData{}, p, 40)).height();
        QVERIFY2(qAbs(with - bare - 6 - height) < 0.01, qPrintable(QString::number(with - bare - 6)));
    }
};

QTEST_MAIN(TstPrintService)
#include "tst_print_service.moc"
