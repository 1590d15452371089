#include "ui/print/system_printer.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace kelu;

namespace {

// Bounded waits for the printer's thread and, on a real queue, for the system to write the page.
constexpr int kWaitMs = 30000;
constexpr int kQueueWaitMs = 120000;

Documento recibo()
{
    Perfil perfil;
    perfil.nombre = QStringLiteral("Pabellón Ñ");
    ReciboVentaData d;
    d.origen = QStringLiteral("Para llevar");
    d.items = {{QStringLiteral("Sopa de ñame"), 2, 3}, {QStringLiteral("café"), 1, 1.5}};
    d.subtotal = d.total = 7.5;
    d.method = QStringLiteral("efectivo");
    return reciboVenta(d, perfil, 40);
}

QList<QDialog*> shownDialogs()
{
    QList<QDialog*> out;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible()) out << d;
    return out;
}

// The text of a PDF as a common viewer reads it; empty while the file is not whole.
QString pdfText(const QString& pdf)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) qFatal("pdftotext (poppler-utils) is needed to read the PDFs");
    QProcess run;
    run.start(tool, {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    if (!run.waitForFinished(60000) || run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return {};
    return QString::fromUtf8(run.readAllStandardOutput());
}

QSet<QString> pdfsIn(const QDir& dir)
{
    const auto names = dir.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    return {names.begin(), names.end()};
}

} // namespace

class TstSystemPrinter : public QObject
{
    Q_OBJECT

  private slots:
    // The test script's own scheduler, where it set one up, before anything asks CUPS.
    void initTestCase()
    {
        if (const QByteArray server = qgetenv("KELU_TEST_CUPS_SERVER"); !server.isEmpty())
            qputenv("CUPS_SERVER", server);
    }

    void unknownPrinterIsReported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addRow("not among the system's printers") << "KELU no existe «Cocina»";
        QTest::addRow("no name") << "";
    }

    // Each job answers, in order, with the phrase for the notice; nothing waits on the screen.
    void unknownPrinterIsReported()
    {
        QFETCH(QString, name);
        QVERIFY(!SystemPrinter::printers().contains(name));
        SystemPrinter printer;
        QSignalSpy spy(&printer, &SystemPrinter::sent);
        const quint64 first = printer.send(name, recibo());
        const quint64 second = printer.send(name, recibo(), 3);
        QVERIFY(second != first);
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, kWaitMs);
        QCOMPARE(spy.at(0).at(0).value<quint64>(), first);
        QCOMPARE(spy.at(1).at(0).value<quint64>(), second);
        for (const auto& args : spy)
            QCOMPARE(args.at(1).toString(), QStringLiteral("la impresora no está disponible"));
        QVERIFY(shownDialogs().isEmpty());
    }

    // Going away with jobs queued waits for the one being printed and runs none of the rest; every
    // job has had its one answer by then, in order: its own, or that the program closed first.
    void destroyedWithJobsQueued()
    {
        QList<QPair<quint64, QString>> answered;
        {
            SystemPrinter printer;
            connect(&printer, &SystemPrinter::sent, this, [&answered](quint64 job, const QString& reason) {
                answered.append({job, reason});
            });
            for (int i = 0; i < 5; ++i)
                printer.send(QStringLiteral("KELU no existe"), recibo());
            QCoreApplication::processEvents();
        }
        QCOMPARE(answered.size(), 5);
        for (int i = 0; i < answered.size(); ++i) {
            QCOMPARE(answered.at(i).first, quint64(i + 1));
            const QString reason = answered.at(i).second;
            QVERIFY2(reason == QStringLiteral("la impresora no está disponible") ||
                         reason == PrinterQueue::noImpreso(),
                     qPrintable(reason));
        }
        QCoreApplication::processEvents();
        QCOMPARE(answered.size(), 5); // nothing more from a printer that is gone
    }

    // Straight to a CUPS queue that writes PDFs, set up by the test script where CUPS is installed.
    void printsToCupsQueueWithNoDialog()
    {
        const QString queue = qEnvironmentVariable("KELU_TEST_CUPS_QUEUE");
        const QString outDir = qEnvironmentVariable("KELU_TEST_CUPS_PDF_DIR");
        if (queue.isEmpty() || outDir.isEmpty())
            QSKIP("No CUPS PDF queue: scripts/test.sh sets one up where cupsd and cups-pdf are installed");
        QVERIFY2(SystemPrinter::printers().contains(queue), qPrintable(queue));
        const QDir dir(outDir);
        const QSet<QString> before = pdfsIn(dir);

        SystemPrinter printer;
        QSignalSpy spy(&printer, &SystemPrinter::sent);
        const quint64 job = printer.send(queue, recibo());
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kWaitMs);
        QCOMPARE(spy.at(0).at(0).value<quint64>(), job);
        QCOMPARE(spy.at(0).at(1).toString(), QString());
        QVERIFY(shownDialogs().isEmpty());

        QString text;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (const QString& f : pdfsIn(dir) - before)
                    if (text = pdfText(dir.filePath(f)); !text.isEmpty()) return true;
                return false;
            }(),
            kQueueWaitMs);
        for (const char* word : {"Pabellón Ñ", "Sopa de ñame", "café"})
            QVERIFY2(text.contains(QString::fromUtf8(word)),
                     qPrintable(QString::fromUtf8(word) + u" in:\n" + text));
        QVERIFY(shownDialogs().isEmpty());
    }

    // A queue the system holds stopped is told as such, and printing there starts again once it
    // is let go.
    void stoppedQueueIsReported()
    {
        const QString queue = qEnvironmentVariable("KELU_TEST_CUPS_QUEUE");
        const QString server = qEnvironmentVariable("KELU_TEST_CUPS_SERVER");
        if (queue.isEmpty() || server.isEmpty())
            QSKIP("No CUPS PDF queue: scripts/test.sh sets one up where cupsd and cups-pdf are installed");
        const auto cups = [&](const char* tool) {
            return QProcess::execute(
                QStandardPaths::findExecutable(QString::fromLatin1(tool),
                                               {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")}),
                {QStringLiteral("-h"), server, queue});
        };
        QCOMPARE(cups("cupsdisable"), 0);
        const auto enable = qScopeGuard([&] { cups("cupsenable"); });

        SystemPrinter printer;
        QSignalSpy spy(&printer, &SystemPrinter::sent);
        printer.send(queue, recibo());
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 1, kWaitMs);
        QCOMPARE(spy.at(0).at(1).toString(), QStringLiteral("la impresora está detenida o tiene un error"));

        QCOMPARE(cups("cupsenable"), 0);
        printer.send(queue, recibo());
        QTRY_COMPARE_WITH_TIMEOUT(spy.count(), 2, kWaitMs);
        QCOMPARE(spy.at(1).at(1).toString(), QString());
    }
};

QTEST_MAIN(TstSystemPrinter)
#include "tst_system_printer.moc"
