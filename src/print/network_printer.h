#pragma once

#include "printer_queue.h"

#include <QByteArray>
#include <QString>

namespace kelu {

// A field's complaint for the printer's host and port as typed; empty when the text is good.
QString validarHost(const QString& host);
QString validarPuerto(const QString& port);

// Sends ready bytes to a thermal printer listening on host:port (usually 9100): each printer's
// documents one after another on a thread of that printer, so a printer that is off holds up
// neither the screen nor the other printers. A document counts as printed once the printer has
// acknowledged every byte (on Linux; elsewhere once the system has taken them).
class NetworkPrinter : public PrinterQueue
{
    Q_OBJECT

  public:
    static constexpr int CONNECT_MS = 3000;
    static constexpr int SEND_MS = 5000;
    // After the document, how long the printer may take to hang up; a reset within it is a failure.
    static constexpr int CLOSE_MS = 1000;
    // At the program's end, how long a document on its way may still take.
    static constexpr int STOP_MS = 1000;
    struct Tiempos
    {
        int connectMs = CONNECT_MS;
        int sendMs = SEND_MS;
        int closeMs = CLOSE_MS;
    };

    explicit NetworkPrinter(QObject* parent = nullptr);

    // Queues the bytes and returns the job's number, which `sent` reports.
    quint64 send(const QString& host, quint16 port, const QByteArray& bytes);

    // How long a printer may take to answer, to take a whole document and to hang up after it; for
    // the documents sent from now on.
    void setTimeouts(int connectMs, int sendMs, int closeMs = CLOSE_MS);

  private:
    Tiempos m_tiempos;
};

} // namespace kelu
