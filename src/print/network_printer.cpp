#include "network_printer.h"

#include <QDeadlineTimer>
#include <QTcpSocket>

namespace kelu {

namespace {

QString reasonFor(QAbstractSocket::SocketError error, const QString& host)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("la impresora rechazó la conexión");
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("no se encontró «") + host + QStringLiteral("» en la red");
    case QAbstractSocket::RemoteHostClosedError:
    case QAbstractSocket::NetworkError:
        return QStringLiteral("la impresora cortó la conexión a mitad del documento");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("la impresora no responde");
    default:
        return QStringLiteral("la red no dejó enviar el documento");
    }
}

// Blocking sends are fine here: this runs only on the printer's own thread.
QString sendNow(const QString& host, quint16 port, const QByteArray& bytes, int connectMs, int sendMs)
{
    QTcpSocket socket;
    socket.connectToHost(host, port);
    if (!socket.waitForConnected(connectMs)) {
        // A printer switched off is unreachable before it is anything else.
        const auto error = socket.error();
        if (error != QAbstractSocket::ConnectionRefusedError && error != QAbstractSocket::HostNotFoundError)
            return QStringLiteral("la impresora no responde");
        return reasonFor(error, host);
    }
    const QDeadlineTimer deadline(sendMs);
    if (socket.write(bytes) != bytes.size()) return reasonFor(socket.error(), host);
    while (socket.bytesToWrite() > 0) {
        if (deadline.hasExpired() ||
            !socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            if (socket.error() == QAbstractSocket::SocketTimeoutError || deadline.hasExpired())
                return QStringLiteral("la impresora no recibió el documento a tiempo");
            return reasonFor(socket.error(), host);
        }
    }
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(static_cast<int>(qMax<qint64>(0, deadline.remainingTime())));
    return {};
}

} // namespace

QString validarHost(const QString& host)
{
    const QString h = host.trimmed();
    if (h.isEmpty())
        return QStringLiteral("Escribe la dirección de la impresora (por ejemplo 192.168.1.50).");
    for (const QChar c : h)
        if (c.isSpace()) return QStringLiteral("La dirección de la impresora no lleva espacios.");
    return {};
}

QString validarPuerto(const QString& port)
{
    bool ok = false;
    const int n = port.trimmed().toInt(&ok);
    if (!ok || n < 1 || n > 65535)
        return QStringLiteral("El puerto es un número de 1 a 65535 (casi siempre 9100).");
    return {};
}

NetworkPrinter::NetworkPrinter(QObject* parent) : PrinterQueue(QStringLiteral("kelu-impresora-red"), parent)
{
}

void NetworkPrinter::setTimeouts(int connectMs, int sendMs)
{
    m_connectMs = connectMs;
    m_sendMs = sendMs;
}

quint64 NetworkPrinter::send(const QString& host, quint16 port, const QByteArray& bytes)
{
    const int connectMs = m_connectMs, sendMs = m_sendMs;
    return post([host = host.trimmed(), port, bytes, connectMs, sendMs] {
        return sendNow(host, port, bytes, connectMs, sendMs);
    });
}

} // namespace kelu
