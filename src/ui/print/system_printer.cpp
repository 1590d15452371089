#include "ui/print/system_printer.h"

#include "ui/print/document_painter.h"

#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>

namespace kelu {

namespace {

// Qt loads the system's printing plugin on first use without a lock; the screen's thread and the
// printer's may both be first, so the first use is made once, whichever thread comes.
void loadPrintSupport()
{
    static const bool loaded = [] {
        QPrinterInfo::defaultPrinterName();
        return true;
    }();
    Q_UNUSED(loaded);
}

// Runs only on the printer's own thread: the wait for the system is nobody's.
QString printNow(const QString& name, const Documento& doc, int copies)
{
    loadPrintSupport();
    const QPrinterInfo info = name.isEmpty() ? QPrinterInfo() : QPrinterInfo::printerInfo(name);
    if (info.isNull()) return QStringLiteral("la impresora no está disponible");
    if (info.state() == QPrinter::Error || info.state() == QPrinter::Aborted)
        return QStringLiteral("la impresora está detenida o tiene un error");

    QPrinter printer(info, QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::NativeFormat);
    printer.setPrinterName(info.printerName());
    if (!printer.isValid()) return QStringLiteral("la impresora no está disponible");
    printer.setDocName(doc.titulo);
    printer.setCreator(QStringLiteral("KELU"));
    printer.setCopyCount(std::clamp(copies, 1, 99));
    if (!DocumentPainter(doc).print(printer) || printer.printerState() == QPrinter::Error ||
        printer.printerState() == QPrinter::Aborted)
        return QStringLiteral("el sistema no aceptó el documento");
    return {};
}

} // namespace

SystemPrinter::SystemPrinter(QObject* parent) : PrinterQueue(QStringLiteral("kelu-impresora-sistema"), parent)
{
}

QStringList SystemPrinter::printers()
{
    loadPrintSupport();
    return QPrinterInfo::availablePrinterNames();
}

quint64 SystemPrinter::send(const QString& printerName, const Documento& doc, int copies)
{
    // Once on the way to the system the document is not stopped: the system takes it at once.
    return post({}, [name = printerName, doc, copies](const std::atomic_bool&) {
        return printNow(name, doc, copies);
    });
}

} // namespace kelu
