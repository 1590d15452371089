#include "../menu/menu_fixture.h"
#include "model/bcv.h"
#include "print/escpos.h"
#include "print/network_printer.h"
#include "print/printer_listener.h"
#include "ui/app_fixture.h"
#include "ui/print/aviso_impresion.h"
#include "ui/print/print_service.h"
#include "ui/service/cierre_mesa.h"
#include "ui/service/comanda.h"
#include "ui/service/mesa_grid.h"
#include "ui/service/mesas.h"
#include "ui/service/pick_grid.h"

#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>

using namespace kelu;

namespace {

// Bounded waits for the printers' thread, far beyond what a loopback send needs.
constexpr int kWaitMs = 30000;

const QByteArray CUT("\x1dVB\x00", 4);
const QByteArray DRAWER("\x1bp\x00\x19\xfa", 5);

Destino red(const Listener& l)
{
    Destino d;
    d.tipo = Destino::Tipo::red;
    d.host = QStringLiteral("127.0.0.1");
    d.puerto = l.port();
    return d;
}

// A document larger than the loopback's buffers, so a printer that stops reading holds it up.
Documento largo()
{
    Documento doc;
    doc.nombre = QStringLiteral("Prueba");
    DocLine l;
    l.left = QString(47, QLatin1Char('x'));
    for (int i = 0; i < 200000; ++i)
        doc.cuerpo << l;
    return doc;
}

} // namespace

class TstPrintDestinos : public QObject, public AppFixture
{
    Q_OBJECT
    QList<Documento> m_asked; // what went through the print dialog
    QList<int> m_askedCopias; // with the copies the dialog starts with
    Listener m_recibos, m_cocina, m_barra;

    Comanda* comanda() { return find<Comanda>(QStringLiteral("comandaScreen")); }
    PrintService& print() { return app().print(); }
    void click(const QString& name, const QString& prop = {}, const QString& value = {})
    {
        QPushButton* b = nullptr;
        QTRY_VERIFY((b = [&]() -> QPushButton* {
            for (auto* x : all<QPushButton>(name))
                if (x->isVisible() && x->isEnabled() &&
                    (prop.isEmpty() || x->property(prop.toLatin1().constData()).toString() == value))
                    return x;
            return nullptr;
        }()));
        QTest::mouseClick(b, Qt::LeftButton);
    }
    void pick(const char* dish)
    {
        // One grid per category.
        QTRY_VERIFY(comanda() && comanda()->grid() && comanda()->grid()->isVisible() &&
                    comanda()->grid()->width() > 0);
        for (auto* g : comanda()->findChildren<PickGrid*>())
            for (int i = 0; i < g->count(); ++i)
                if (g->item(i).plato->name == QString::fromUtf8(dish)) {
                    QTest::mouseClick(g, Qt::LeftButton, {}, g->cardRect(i).center());
                    return;
                }
        QFAIL(dish);
    }
    AvisoImpresion* aviso()
    {
        auto* a = find<AvisoImpresion>(QStringLiteral("falloImpresionNotice"));
        return a && a->isVisible() ? a : nullptr;
    }
    QString avisoText()
    {
        auto* l = find<QLabel>(QStringLiteral("falloImpresionLabel"));
        return aviso() && l ? l->text() : QString();
    }
    ImpresorasCfg destinos()
    {
        ImpresorasCfg c;
        c.recibos = red(m_recibos);
        c.cocina = red(m_cocina);
        c.barra = red(m_barra);
        c.categorias[QStringLiteral("Bebidas")] = Rol::barra;
        return c;
    }

  private slots:
    void initTestCase()
    {
        QVERIFY(m_recibos.listen());
        QVERIFY(m_cocina.listen());
        QVERIFY(m_barra.listen());
    }
    void init()
    {
        start();
        m_asked.clear();
        for (auto* l : {&m_recibos, &m_cocina, &m_barra}) {
            l->mode = Listener::Mode::Reads;
            l->documents.clear();
        }
        m_askedCopias.clear();
        print().setBackend([this](const Documento& d) {
            m_asked.append(d);
            m_askedCopias.append(print().copias());
        });
        app().data().platos.set({mkPlato(1, "Pabellón criollo", "Platos fuertes", 8, {}),
                                 mkPlato(2, "Jugo de guanábana", "Bebidas", 2.5, {})});
        Mesa m;
        m.id = 1;
        m.name = QStringLiteral("Mesa 1");
        app().data().mesas.set({share(m)});
    }
    void cleanup() { stop(); }

    // A take-away charge: the receipt on the receipt printer, the food in the kitchen and the drink
    // at the bar, each ticket under the same header; the drawer only for cash.
    void directChargePrintsWithoutDialog_data()
    {
        QTest::addColumn<QString>("method");
        QTest::addColumn<bool>("recibo");
        QTest::addColumn<bool>("cocina");
        QTest::addColumn<int>("copias");
        QTest::addRow("cash") << "efectivo" << true << true << 1;
        QTest::addRow("zelle, two copies") << "zelle" << true << true << 2;
        QTest::addRow("cash, no receipt: the drawer alone") << "efectivo" << false << true << 1;
        QTest::addRow("both switches off") << "efectivo" << false << false << 1;
    }
    void directChargePrintsWithoutDialog()
    {
        QFETCH(QString, method);
        QFETCH(bool, recibo);
        QFETCH(bool, cocina);
        QFETCH(int, copias);
        ImpresorasCfg c = destinos();
        c.reciboAlCobrar = recibo;
        c.cocinaAlAgregar = cocina;
        c.abrirGaveta = recibo || cocina; // off with both switches: nothing at all
        c.copias = copias;
        app().data().impresoras.set(c);

        app().irComanda();
        pick("Pabellón criollo");
        pick("Jugo de guanábana");
        pick("Pabellón criollo");
        QTRY_COMPARE(comanda()->state().cart.size(), 2);
        click(QStringLiteral("origenButton"), QStringLiteral("origen"), QStringLiteral("Para llevar"));
        click(QStringLiteral("metodoButton"), QStringLiteral("method"), method);
        click(QStringLiteral("cobrarButton"));
        QTRY_VERIFY(find(QStringLiteral("doneView")));
        QCOMPARE(app().data().ventas.value().size(), 1u); // stored before anything prints
        const ComandaDone done = *comanda()->state().done;
        QTRY_VERIFY_WITH_TIMEOUT(!print().enviando(), kWaitMs);
        QCOMPARE(print().retenidos(), 0);
        QVERIFY(m_asked.isEmpty()); // no dialog

        const bool cash = method == QLatin1String("efectivo");
        if (!recibo && !cocina) {
            QVERIFY(m_recibos.documents.isEmpty() && m_cocina.documents.isEmpty() &&
                    m_barra.documents.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_recibos.documents.size(), recibo || cash ? 1 : 0, kWaitMs);
        if (recibo) {
            const Documento doc = reciboVenta(done.recibo, app().data().perfil.value(), BCV());
            QByteArray want = escPos(doc, {Papel::mm80, cash, {}});
            for (int i = 1; i < copias; ++i)
                want += escPos(doc, {Papel::mm80, false, {}});
            QCOMPARE(m_recibos.documents[0].toHex(' '), want.toHex(' '));
            QCOMPARE(m_recibos.documents[0].count(CUT), copias);
            QCOMPARE(m_recibos.documents[0].count(DRAWER), cash ? 1 : 0);
            QVERIFY(m_recibos.documents[0].contains(textoPc858(QStringLiteral("2x Pabellón criollo"))));
        } else {
            QCOMPARE(m_recibos.documents[0], QByteArray("\x1b@") + DRAWER);
        }

        QTRY_COMPARE_WITH_TIMEOUT(m_cocina.documents.size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_barra.documents.size(), 1, kWaitMs);
        const QByteArray kitchen = m_cocina.documents[0], bar = m_barra.documents[0];
        QVERIFY(kitchen.contains(textoPc858(QStringLiteral("2x Pabellón criollo"))));
        QVERIFY(!kitchen.contains(textoPc858(QStringLiteral("guanábana"))));
        QVERIFY(bar.contains(textoPc858(QStringLiteral("1x Jugo de guanábana"))));
        QVERIFY(!bar.contains(textoPc858(QStringLiteral("Pabellón"))));
        for (const QByteArray& t : {kitchen, bar}) {
            QVERIFY(t.contains(textoPc858(QStringLiteral("Para llevar"))));
            QVERIFY(t.contains(textoPc858(fechaHora(*done.cocina.ts))));
            QVERIFY(t.endsWith(CUT));
            QVERIFY(!t.contains(DRAWER));
        }
    }

    // The cashier leaves the order screen while the sale is being stored: the receipt and the
    // tickets still print once it is on disk.
    void chargePrintsAfterTheScreenIsGone()
    {
        ImpresorasCfg c = destinos();
        c.reciboAlCobrar = c.cocinaAlAgregar = true;
        app().data().impresoras.set(c);
        app().irComanda();
        pick("Pabellón criollo");
        QTRY_COMPARE(comanda()->state().cart.size(), 1);
        click(QStringLiteral("origenButton"), QStringLiteral("origen"), QStringLiteral("Para llevar"));
        click(QStringLiteral("metodoButton"), QStringLiteral("method"), QStringLiteral("zelle"));
        Gate gate(persistence().store());
        click(QStringLiteral("cobrarButton"));
        app().go(QStringLiteral("home"));
        QTRY_VERIFY(!comanda());
        gate.open();
        QTRY_COMPARE(app().data().ventas.value().size(), 1u);
        QTRY_COMPARE_WITH_TIMEOUT(m_recibos.documents.size(), 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(m_cocina.documents.size(), 1, kWaitMs);
        QVERIFY(m_recibos.documents[0].contains(textoPc858(QStringLiteral("1x Pabellón criollo"))));
        QVERIFY(m_cocina.documents[0].contains(textoPc858(QStringLiteral("1x Pabellón criollo"))));
        QVERIFY(m_asked.isEmpty());
    }

    // Lines added to a table go to the kitchen and the bar at once; the table's charge later
    // prints its receipt and opens the drawer for cash.
    void tableAddThenCheckOut()
    {
        ImpresorasCfg c = destinos();
        c.reciboAlCobrar = true;
        c.cocinaAlAgregar = true;
        c.abrirGaveta = true;
        app().data().impresoras.set(c);
        app().irComanda(app().data().mesas.value()[0]);
        pick("Jugo de guanábana");
        QTRY_COMPARE(comanda()->state().cart.size(), 1);
        click(QStringLiteral("agregarCuentaButton"));
        QTRY_COMPARE_WITH_TIMEOUT(m_barra.documents.size(), 1, kWaitMs);
        QVERIFY(m_barra.documents[0].contains(textoPc858(QStringLiteral("1x Jugo de guanábana"))));
        QVERIFY(m_barra.documents[0].contains(textoPc858(QStringLiteral("Mesa 1"))));
        QTRY_VERIFY_WITH_TIMEOUT(!print().enviando(), kWaitMs);
        QVERIFY(m_cocina.documents.isEmpty());  // nothing of it for the kitchen
        QVERIFY(m_recibos.documents.isEmpty()); // nothing charged yet

        app().go(QStringLiteral("mesas"));
        Mesas* mesas = nullptr;
        QTRY_VERIFY((mesas = find<Mesas>(QStringLiteral("mesasScreen"))) && mesas->grid() &&
                    mesas->grid()->width() > 0);
        QTest::mouseClick(mesas->grid(), Qt::LeftButton, {},
                          mesas->grid()->hitRect(0, MesaGrid::Hit::Cobrar).center());
        CierreMesa* cierre = nullptr;
        QTRY_VERIFY((cierre = find<CierreMesa>(QStringLiteral("cierreMesa"))) && cierre->isVisible());
        click(QStringLiteral("metodoButton"), QStringLiteral("method"), QStringLiteral("efectivo"));
        cierre->cobrar();
        QTRY_COMPARE(cierre->vista(), CierreMesa::Vista::Hecha);
        QTRY_COMPARE_WITH_TIMEOUT(m_recibos.documents.size(), 1, kWaitMs);
        QCOMPARE(app().data().ventas.value().size(), 1u);
        const QByteArray r = m_recibos.documents[0];
        QVERIFY(r.contains(textoPc858(QStringLiteral("Recibo de consumo"))));
        QVERIFY(r.contains(textoPc858(QStringLiteral("1x Jugo de guanábana"))));
        QVERIFY(r.endsWith(QByteArray(CUT + DRAWER)));
        QCOMPARE(m_barra.documents.size(), 1); // the check-out sends no ticket again
        QVERIFY(m_asked.isEmpty());
    }

    // A printer that refuses, stops reading, or hangs up half-way: the document waits under a
    // notice; a retry while it is still down shows the notice again; once it is back, one retry
    // prints it once.
    void failedPrintWaitsForRetry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        QTest::addRow("refuses") << -1 << "rechazó";
        QTest::addRow("never reads") << int(Listener::Mode::NeverReads) << "a tiempo";
        QTest::addRow("closes half-way") << int(Listener::Mode::ClosesHalfWay) << "cortó";
    }
    void failedPrintWaitsForRetry()
    {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        Listener printer;
        QVERIFY(printer.listen());
        const Destino destino = red(printer);
        if (mode < 0)
            printer.close(); // nothing listens: the system refuses
        else
            printer.mode = Listener::Mode(mode);
        print().red().setTimeouts(NetworkPrinter::CONNECT_MS, 1000);
        const Documento doc = largo();

        print().imprimirEn(Rol::cocina, destino, doc);
        QTRY_VERIFY_WITH_TIMEOUT(aviso(), kWaitMs);
        const QString text = avisoText();
        QVERIFY2(text.startsWith(QStringLiteral("No se pudo imprimir en «Cocina»: ")) &&
                     text.contains(reason) && text.endsWith(QLatin1Char('.')),
                 qPrintable(text));
        QCOMPARE(print().retenidos(), 1);

        // Still down: the retry fails and the document waits again.
        click(QStringLiteral("reintentarImpresionButton"));
        QVERIFY(!aviso());
        QVERIFY(print().enviando());
        QTRY_VERIFY_WITH_TIMEOUT(aviso(), kWaitMs);
        QCOMPARE(avisoText(), text);
        QCOMPARE(print().retenidos(), 1);

        // Back: it prints once.
        printer.mode = Listener::Mode::Reads;
        if (mode < 0) QVERIFY(printer.listen(destino.puerto));
        print().red().setTimeouts(NetworkPrinter::CONNECT_MS, kWaitMs);
        click(QStringLiteral("reintentarImpresionButton"));
        QTRY_VERIFY_WITH_TIMEOUT(!print().enviando(), kWaitMs);
        QCOMPARE(print().retenidos(), 0);
        QTRY_VERIFY(!aviso());
        QTRY_COMPARE_WITH_TIMEOUT(printer.documents.size(), 1, kWaitMs);
        QVERIFY(printer.documents[0] == escPos(doc, {Papel::mm80, false, {}}));
        QVERIFY(m_asked.isEmpty());
    }

    // The reports' role on a printer of the system that is not there: the closing waits under the
    // notice in the exact words, and "Elegir otra" takes it to the print dialog.
    void missingSystemPrinterGivesTheNotice()
    {
        ImpresorasCfg c;
        c.reportes.tipo = Destino::Tipo::sistema;
        c.reportes.impresora = QStringLiteral("KELU no existe");
        app().data().impresoras.set(c);
        CierreData z;
        z.fecha = QStringLiteral("3/2/2025");
        print().imprimirCierre(z);
        QVERIFY(!print().hasPending()); // no dialog on its way
        QTRY_VERIFY_WITH_TIMEOUT(aviso(), kWaitMs);
        QCOMPARE(avisoText(), QStringLiteral("No se pudo imprimir en «Reportes»: la impresora no está disponible."));
        click(QStringLiteral("elegirOtraButton"));
        QTRY_COMPARE(m_asked.size(), 1);
        QCOMPARE(m_asked[0].titulo, QStringLiteral("Cierre del día (Z)"));
        QCOMPARE(print().retenidos(), 0);
    }

    // A cash receipt with its copies and the drawer's pulse, on a receipt printer that is off:
    // "Elegir otra" offers the other thermal printers and the dialog. Another thermal printer takes
    // the whole of it, pulse and copies; the dialog takes the document and starts with its copies.
    void elegirOtraKeepsCopiesAndPulse_data()
    {
        QTest::addColumn<bool>("dialogo");
        QTest::addRow("the kitchen's printer") << false;
        QTest::addRow("the print dialog") << true;
    }
    void elegirOtraKeepsCopiesAndPulse()
    {
        QFETCH(bool, dialogo);
        Listener apagada;
        QVERIFY(apagada.listen());
        ImpresorasCfg c = destinos();
        c.recibos = red(apagada);
        apagada.close(); // nothing listens: the system refuses
        c.reciboAlCobrar = c.abrirGaveta = true;
        c.copias = 2;
        app().data().impresoras.set(c);
        ReciboVentaData r;
        r.origen = QStringLiteral("Para llevar");
        r.items = {{QStringLiteral("Pabellón criollo"), 1, 8}};
        r.subtotal = r.total = 8;
        r.method = QStringLiteral("efectivo");
        print().alCobrar(r);
        QTRY_VERIFY_WITH_TIMEOUT(aviso(), kWaitMs);

        click(QStringLiteral("elegirOtraButton"));
        QMenu* menu = nullptr;
        QTRY_VERIFY((menu = [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("elegirOtraMenu") && w->isVisible())
                    return qobject_cast<QMenu*>(w);
            return static_cast<QMenu*>(nullptr);
        }()));
        QStringList texts;
        for (QAction* a : menu->actions())
            if (!a->isSeparator()) texts << a->text();
        // The kitchen's and the bar's printers, each once, and the dialog.
        QCOMPARE(texts, (QStringList{QStringLiteral("Cocina · 127.0.0.1:%1").arg(m_cocina.port()),
                                     QStringLiteral("Barra · 127.0.0.1:%1").arg(m_barra.port()),
                                     QStringLiteral("En el diálogo de impresión…")}));
        menu->actions()[dialogo ? menu->actions().size() - 1 : 0]->trigger();
        QCOMPARE(print().retenidos(), 0);
        QTRY_VERIFY(!aviso());

        const Documento doc = reciboVenta(r, app().data().perfil.value(), BCV());
        if (dialogo) {
            QTRY_COMPARE(m_asked.size(), 1);
            QCOMPARE(m_asked[0].text(), doc.text());
            QCOMPARE(m_askedCopias, QList<int>{2});
            QVERIFY(m_cocina.documents.isEmpty());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_cocina.documents.size(), 1, kWaitMs);
        QVERIFY(m_cocina.documents[0] ==
                escPos(doc, {Papel::mm80, true, {}}) + escPos(doc, {Papel::mm80, false, {}}));
        QCOMPARE(m_cocina.documents[0].count(DRAWER), 1);
        QVERIFY(m_asked.isEmpty());
    }

    // Ending the program with a document the printer did not take asks first; the answer is No
    // unless the cashier says otherwise. With nothing waiting, nothing is asked.
    void quitAsksWhileDocumentsWait()
    {
        QStringList asked;
        bool salir = false;
        App::setPreguntaSalir([&](const QString& texto) {
            asked << texto;
            return salir;
        });
        const auto reset = qScopeGuard([] { App::setPreguntaSalir({}); });
        QVERIFY(app().puedeSalir());
        QVERIFY(asked.isEmpty());

        Listener printer;
        QVERIFY(printer.listen());
        const Destino destino = red(printer);
        printer.close();
        print().imprimirEn(Rol::cocina, destino, comandaCocina(ComandaData{}));
        QTRY_VERIFY_WITH_TIMEOUT(print().retenidos() == 1 && aviso(), kWaitMs);
        QVERIFY(!app().puedeSalir());
        QCOMPARE(asked, QStringList{QStringLiteral("Hay documentos sin imprimir. ¿Salir de todas formas?")});
        salir = true;
        QVERIFY(app().puedeSalir());
        QCOMPARE(asked.size(), 2);
        click(QStringLiteral("descartarImpresionButton"));
        QVERIFY(app().puedeSalir());
        QCOMPARE(asked.size(), 2);
    }

    // Two failures: both wait, the notice counts the second; dismissing the first shows the
    // second, which "Elegir otra" takes to the print dialog.
    void severalFailuresWaitInTurn()
    {
        Listener printer;
        QVERIFY(printer.listen());
        const Destino destino = red(printer);
        printer.close();
        ComandaData a, b;
        a.origen = QStringLiteral("Mesa 1");
        b.origen = QStringLiteral("Mesa 2");
        print().imprimirEn(Rol::barra, destino, comandaCocina(a));
        print().imprimirEn(Rol::recibos, destino, comandaCocina(b));
        QTRY_VERIFY_WITH_TIMEOUT(print().retenidos() == 2 && aviso(), kWaitMs);
        QVERIFY(avisoText().startsWith(QStringLiteral("No se pudo imprimir en «Barra»: ")));
        auto* mas = find<QLabel>(QStringLiteral("falloImpresionMasLabel"));
        QVERIFY(mas->isVisible());
        QCOMPARE(mas->text(), QStringLiteral("Queda 1 documento más sin imprimir."));

        click(QStringLiteral("descartarImpresionButton"));
        QCOMPARE(print().retenidos(), 1);
        QVERIFY(avisoText().startsWith(QStringLiteral("No se pudo imprimir en «Recibos y cuentas»: ")));
        QVERIFY(!mas->isVisible());
        click(QStringLiteral("elegirOtraButton"));
        QCOMPARE(print().retenidos(), 0);
        QTRY_VERIFY(!aviso());
        QTRY_COMPARE(m_asked.size(), 1);
        QVERIFY(m_asked[0].text().contains(QStringLiteral("[ Mesa 2 ]")));
    }
};

QTEST_MAIN(TstPrintDestinos)
#include "tst_print_destinos.moc"
