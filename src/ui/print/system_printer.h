#pragma once

#include "print/documento.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QThread>

namespace kelu {

// Prints documents on a printer of the system (CUPS, the Windows spooler) with no dialog, one after
// another on a thread of its own, so a slow or stopped printer never holds up the screen. The page
// is the same as in the preview and the saved PDF.
class SystemPrinter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(SystemPrinter)

  public:
    explicit SystemPrinter(QObject* parent = nullptr);
    ~SystemPrinter() override; // waits for the document being printed, if any

    // Queues the document and returns the job's number, which `sent` reports.
    quint64 send(const QString& printerName, const Documento& doc, int copies = 1);

    // The system's printers by name, as `send` takes them.
    static QStringList printers();

  signals:
    // `reason` is empty when the system took the document, else a phrase for a notice
    // ("la impresora no está disponible").
    void sent(quint64 job, const QString& reason);

  private:
    QThread m_thread;
    QObject* m_worker = nullptr;
    quint64 m_next = 0;
};

} // namespace kelu
