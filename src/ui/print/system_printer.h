#pragma once

#include "print/documento.h"
#include "print/printer_queue.h"

#include <QString>
#include <QStringList>

namespace kelu {

// Prints documents on a printer of the system (CUPS, the Windows spooler) with no dialog, one after
// another on a thread of its own, so a slow or stopped printer never holds up the screen. The page
// is the same as in the preview and the saved PDF.
class SystemPrinter : public PrinterQueue
{
    Q_OBJECT

  public:
    explicit SystemPrinter(QObject* parent = nullptr);

    // Queues the document and returns the job's number, which `sent` reports.
    quint64 send(const QString& printerName, const Documento& doc, int copies = 1);

    // The system's printers by name, as `send` takes them.
    static QStringList printers();
};

} // namespace kelu
