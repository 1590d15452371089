#include "print/escpos.h"
#include "print/network_printer.h"
#include "print/printer_listener.h"

#include <QSignalSpy>
#include <QTest>

using namespace kelu;

namespace {

// Bounded waits for the printer's thread, far beyond what a loopback send needs.
constexpr int kWaitMs = 30000;

// An ordinary receipt of some forty lines: a few kilobytes, far less than the system's buffers.
QByteArray receipt(const QString& origen = QStringLiteral("Mesa 4"))
{
    ReciboVentaData d;
    d.origen = origen;
    d.ts = 1738591500000.0;
    for (int i = 0; i < 40; ++i)
        d.items.append({QStringLiteral("Arepa reina pepiada %1").arg(i + 1), 1, 4.5});
    d.subtotal = d.total = 180;
    d.method = QStringLiteral("efectivo");
    return escPos(reciboVenta(d, Perfil{}, 40), {Papel::mm80, false, {}});
}

} // namespace

class TstNetworkPrinter : public QObject
{
    Q_OBJECT

  private slots:
    void validation_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("hostOk");
        QTest::addColumn<bool>("portOk");
        QTest::addRow("address and default port") << "192.168.1.50"
                                                  << "9100" << true << true;
        QTest::addRow("name and spaces around") << " cocina.local "
                                                << " 9100 " << true << true;
        QTest::addRow("empty host") << ""
                                    << "1" << false << true;
        QTest::addRow("blank host") << "   "
                                    << "65535" << false << true;
        QTest::addRow("host with a space") << "192.168.1 .50"
                                           << "9100" << false << true;
        QTest::addRow("port zero") << "impresora"
                                   << "0" << true << false;
        QTest::addRow("port too high") << "impresora"
                                       << "65536" << true << false;
        QTest::addRow("port negative") << "impresora"
                                       << "-9100" << true << false;
        QTest::addRow("port not a number") << "impresora"
                                           << "91OO" << true << false;
        QTest::addRow("port empty") << "impresora"
                                    << "" << true << false;
    }

    void validation()
    {
        QFETCH(QString, host);
        QFETCH(QString, port);
        QFETCH(bool, hostOk);
        QFETCH(bool, portOk);
        QCOMPARE(validarHost(host).isEmpty(), hostOk);
        QCOMPARE(validarPuerto(port).isEmpty(), portOk);
        if (!hostOk) QVERIFY(validarHost(host).contains("impresora"));
        if (!portOk) QVERIFY(validarPuerto(port).contains("1 a 65535"));
    }

    void receiptArrivesWhole()
    {
        ReciboVentaData d;
        d.origen = "Mesa 4";
        d.ts = 1738591500000.0;
        d.items = {{"Pabellón criollo", 2, 12.5}, {"Jugo de guanábana", 1, 3}};
        d.subtotal = d.total = 28;
        d.method = "efectivo";
        Perfil perfil;
        perfil.nombre = "Arepera Doña Rosa";
        const QByteArray bytes = escPos(reciboVenta(d, perfil, 40), {Papel::mm80, true, {}});
        QVERIFY(bytes.contains(textoPc858("Arepera Doña Rosa")));

        Listener printer;
        QVERIFY(printer.listen());
        NetworkPrinter sender;
        QSignalSpy spy(&sender, &NetworkPrinter::sent);
        const quint64 job = sender.send("127.0.0.1", printer.port(), bytes);
        QVERIFY(spy.wait(kWaitMs));
        QCOMPARE(spy.at(0).at(0).toULongLong(), job);
        QCOMPARE(spy.at(0).at(1).toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(printer.documents.size(), 1, kWaitMs);
        QCOMPARE(printer.documents.at(0).toHex(' '), bytes.toHex(' '));
    }

    // A printer that closes as soon as it has the whole document printed it: its hang-up is no failure,
    // so "Reintentar" never prints it twice.
    void printerThatHangsUpWhenDone()
    {
        const QByteArray bytes(64 * 1024, 'x');
        Listener printer;
        printer.mode = Listener::Mode::HangsUpWhenDone;
        printer.expect = bytes.size();
        QVERIFY(printer.listen());
        NetworkPrinter sender;
        QSignalSpy spy(&sender, &NetworkPrinter::sent);
        sender.send("127.0.0.1", printer.port(), bytes);
        QVERIFY(spy.wait(kWaitMs));
        QCOMPARE(spy.at(0).at(1).toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(printer.documents.size(), 1, kWaitMs);
        QCOMPARE(printer.documents.at(0).size(), bytes.size());
    }

    void failureThenRetry_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        QTest::addRow("refuses") << -1 << "rechazó";
        QTest::addRow("never reads") << int(Listener::Mode::NeverReads) << "a tiempo";
        QTest::addRow("closes half-way") << int(Listener::Mode::ClosesHalfWay) << "cortó";
    }

    void failureThenRetry()
    {
        QFETCH(int, mode);
        QFETCH(QString, reason);
        // Large enough to fill both ends' socket buffers on the loopback.
        const QByteArray bytes(48 * 1024 * 1024, 'x');

        Listener printer;
        QVERIFY(printer.listen());
        const quint16 port = printer.port();
        if (mode < 0)
            printer.close(); // nothing listens: the system refuses
        else
            printer.mode = Listener::Mode(mode);

        NetworkPrinter sender;
        sender.setTimeouts(NetworkPrinter::CONNECT_MS, 1000);
        QSignalSpy spy(&sender, &NetworkPrinter::sent);
        sender.send("127.0.0.1", port, bytes);
        QVERIFY(spy.wait(kWaitMs));
        const QString failure = spy.at(0).at(1).toString();
        QVERIFY2(failure.contains(reason), qPrintable(failure));

        // The printer comes back: the kept document prints once.
        printer.mode = Listener::Mode::Reads;
        if (mode < 0) QVERIFY(printer.listen(port));
        sender.setTimeouts(NetworkPrinter::CONNECT_MS, kWaitMs);
        sender.send("127.0.0.1", port, bytes);
        QVERIFY(spy.wait(kWaitMs));
        QCOMPARE(spy.at(1).at(1).toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(printer.documents.size(), 1, kWaitMs);
        QVERIFY(printer.documents.at(0) == bytes);
    }

    // A short receipt fits in the system's buffers whatever the printer does; it has printed only
    // once the printer has acknowledged every byte and hung up without dropping any.
    void shortReceiptNotTaken_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("reason");
        QTest::addRow("never reads, small buffer") << int(Listener::Mode::NeverReads) << "a tiempo";
        QTest::addRow("resets after the first bytes")
            << int(Listener::Mode::ResetsAfterFirstBytes) << "cortó";
    }

    void shortReceiptNotTaken()
    {
#ifndef Q_OS_LINUX
        QSKIP("Only Linux tells what the printer has acknowledged");
#endif
        QFETCH(int, mode);
        QFETCH(QString, reason);
        const QByteArray bytes = receipt();
        QVERIFY(bytes.size() > 2048 && bytes.size() < 16 * 1024);
        Listener printer;
        printer.mode = Listener::Mode(mode);
        QVERIFY(printer.listen(0, printer.mode == Listener::Mode::NeverReads));

        NetworkPrinter sender;
        // Short to give up on the bytes held up; long for the reset, which comes at once.
        sender.setTimeouts(NetworkPrinter::CONNECT_MS,
                           printer.mode == Listener::Mode::NeverReads ? 1000 : kWaitMs, kWaitMs);
        QSignalSpy spy(&sender, &NetworkPrinter::sent);
        sender.send("127.0.0.1", printer.port(), bytes);
        QVERIFY(spy.wait(kWaitMs));
        const QString failure = spy.at(0).at(1).toString();
        QVERIFY2(failure.contains(reason), qPrintable(failure));

        // Back to reading: the retry prints it once.
        printer.mode = Listener::Mode::Reads;
        sender.setTimeouts(NetworkPrinter::CONNECT_MS, kWaitMs);
        sender.send("127.0.0.1", printer.port(), bytes);
        QVERIFY(spy.wait(kWaitMs));
        QCOMPARE(spy.at(1).at(1).toString(), QString());
        QTRY_COMPARE_WITH_TIMEOUT(printer.documents.size(), 1, kWaitMs);
        QVERIFY(printer.documents.at(0) == bytes);
    }

    // The kitchen's printer stops reading with a ticket on its way: the receipt printer does not
    // wait for it. Gone with the ticket still on its way, the sender answers for it all the same.
    void deadPrinterHoldsUpOnlyItself()
    {
#ifndef Q_OS_LINUX
        QSKIP("Only Linux tells what the printer has acknowledged");
#endif
        Listener cocina, recibos;
        cocina.mode = Listener::Mode::NeverReads;
        QVERIFY(cocina.listen(0, true));
        QVERIFY(recibos.listen());
        const QByteArray ticket = receipt(QStringLiteral("Mesa 1")), bill = receipt(QStringLiteral("Mesa 2"));
        QList<QPair<quint64, QString>> answers;
        quint64 kitchenJob = 0;
        {
            NetworkPrinter sender;
            sender.setTimeouts(NetworkPrinter::CONNECT_MS, 10 * kWaitMs);
            connect(&sender, &NetworkPrinter::sent, this, [&answers](quint64 job, const QString& reason) {
                answers.append({job, reason});
            });
            kitchenJob = sender.send("127.0.0.1", cocina.port(), ticket);
            const quint64 receiptJob = sender.send("127.0.0.1", recibos.port(), bill);
            QTRY_COMPARE_WITH_TIMEOUT(answers.size(), 1, kWaitMs);
            QCOMPARE(answers.at(0).first, receiptJob);
            QCOMPARE(answers.at(0).second, QString());
            QTRY_COMPARE_WITH_TIMEOUT(recibos.documents.size(), 1, kWaitMs);
            QVERIFY(recibos.documents.at(0) == bill);
            QCOMPARE(sender.pendientes(), 1); // the ticket is still on its way
        }
        QCOMPARE(answers.size(), 2);
        QCOMPARE(answers.at(1).first, kitchenJob);
        QCOMPARE(answers.at(1).second, PrinterQueue::noImpreso());
    }
};

QTEST_GUILESS_MAIN(TstNetworkPrinter)
#include "tst_network_printer.moc"
