#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThread>

namespace kelu {

// A field's complaint for the printer's host and port as typed; empty when the text is good.
QString validarHost(const QString& host);
QString validarPuerto(const QString& port);

// Sends ready bytes to a thermal printer listening on host:port (usually 9100), one document after
// another on a thread of its own, so a printer that is off never holds up the screen.
class NetworkPrinter : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(NetworkPrinter)

  public:
    static constexpr int CONNECT_MS = 3000;
    static constexpr int SEND_MS = 5000;

    explicit NetworkPrinter(QObject* parent = nullptr);
    ~NetworkPrinter() override; // waits for the document being sent, if any

    // Queues the bytes and returns the job's number, which `sent` reports.
    quint64 send(const QString& host, quint16 port, const QByteArray& bytes);

    // How long a printer may take to answer and to take a whole document.
    void setTimeouts(int connectMs, int sendMs);

  signals:
    // `reason` is empty when the printer took every byte, else a phrase for a notice
    // ("la impresora no responde").
    void sent(quint64 job, const QString& reason);

  private:
    QThread m_thread;
    QObject* m_worker = nullptr;
    quint64 m_next = 0;
    int m_connectMs = CONNECT_MS;
    int m_sendMs = SEND_MS;
};

} // namespace kelu
