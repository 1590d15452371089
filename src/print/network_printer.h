#pragma once

#include "printer_queue.h"

#include <QByteArray>
#include <QString>

namespace kelu {

// A field's complaint for the printer's host and port as typed; empty when the text is good.
QString validarHost(const QString& host);
QString validarPuerto(const QString& port);

// Sends ready bytes to a thermal printer listening on host:port (usually 9100), one document after
// another on a thread of its own, so a printer that is off never holds up the screen.
class NetworkPrinter : public PrinterQueue
{
    Q_OBJECT

  public:
    static constexpr int CONNECT_MS = 3000;
    static constexpr int SEND_MS = 5000;

    explicit NetworkPrinter(QObject* parent = nullptr);

    // Queues the bytes and returns the job's number, which `sent` reports.
    quint64 send(const QString& host, quint16 port, const QByteArray& bytes);

    // How long a printer may take to answer and to take a whole document.
    void setTimeouts(int connectMs, int sendMs);

  private:
    int m_connectMs = CONNECT_MS;
    int m_sendMs = SEND_MS;
};

} // namespace kelu
