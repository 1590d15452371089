#include "network_printer.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <functional>

#ifdef Q_OS_LINUX
#include <cerrno>
#include <linux/sockios.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#endif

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

// How often a wait looks at the socket, the clock and the program's end.
constexpr int TICK_MS = 20;

#ifdef Q_OS_LINUX
// Bytes sent that the printer has not acknowledged yet: 0 once it has them all, -1 when unknown.
// Elsewhere there is no asking: what the system took counts as taken.
int sinAcuse(const QTcpSocket& socket)
{
    int n = 0;
    const auto fd = socket.socketDescriptor();
    if (fd < 0 || ::ioctl(static_cast<int>(fd), SIOCOUTQ, &n) != 0) return -1;
    return n;
}
#endif

// One document's connection. Runs only on the printer's own thread, with the thread's events.
class Conexion
{
  public:
    Conexion(QTcpSocket& socket, const std::atomic_bool& parar) : m_socket(socket), m_parar(parar) {}

    // Until `listo` holds (true), the socket fails or the time is up (false). At the program's end
    // it waits STOP_MS more at most: the document is then reported as not printed.
    bool esperar(QDeadlineTimer deadline, const std::function<bool()>& listo)
    {
        if (listo()) return true;
        bool hecho = false;
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(TICK_MS);
        const auto mirar = [&] {
            hecho = listo();
            if (hecho || vencido(deadline)) loop.quit();
        };
        QObject::connect(&tick, &QTimer::timeout, &loop, mirar);
        QObject::connect(&m_socket, &QTcpSocket::connected, &loop, mirar);
        QObject::connect(&m_socket, &QTcpSocket::bytesWritten, &loop, mirar);
        // A hang-up before everything was seen acknowledged is a failure: the socket is closed by
        // then, and a reset and an ordinary hang-up look alike.
        QObject::connect(&m_socket, &QAbstractSocket::errorOccurred, &loop, [&] {
            hecho = false;
            loop.quit();
        });
        tick.start();
        loop.exec();
        return hecho;
    }

    bool vencido(const QDeadlineTimer& deadline)
    {
        if (m_parar && m_cierre.isForever()) m_cierre.setRemainingTime(NetworkPrinter::STOP_MS);
        return deadline.hasExpired() || m_cierre.hasExpired();
    }
    bool cerrando() const { return !m_cierre.isForever(); }

  private:
    QTcpSocket& m_socket;
    const std::atomic_bool& m_parar;
    QDeadlineTimer m_cierre = QDeadlineTimer::Forever;
};

QString sendNow(const QString& host, quint16 port, const QByteArray& bytes, NetworkPrinter::Tiempos t,
                const std::atomic_bool& parar)
{
    QTcpSocket socket;
    Conexion envio(socket, parar);
    socket.connectToHost(host, port);
    if (!envio.esperar(QDeadlineTimer(t.connectMs),
                       [&] { return socket.state() == QAbstractSocket::ConnectedState; })) {
        if (envio.cerrando()) return PrinterQueue::noImpreso();
        // A printer switched off is unreachable before it is anything else.
        const auto error = socket.error();
        if (error != QAbstractSocket::ConnectionRefusedError && error != QAbstractSocket::HostNotFoundError)
            return QStringLiteral("la impresora no responde");
        return reasonFor(error, host);
    }
    const QDeadlineTimer deadline(t.sendMs);
    if (socket.write(bytes) != bytes.size()) return reasonFor(socket.error(), host);
    const auto aTiempo = [&]() -> QString {
        if (envio.cerrando()) return PrinterQueue::noImpreso();
        if (socket.state() == QAbstractSocket::ConnectedState)
            return QStringLiteral("la impresora no recibió el documento a tiempo");
        return reasonFor(socket.error(), host);
    };
    if (!envio.esperar(deadline, [&] { return socket.bytesToWrite() == 0; })) return aTiempo();
#ifdef Q_OS_LINUX
    // Printed means the printer has the bytes, not that the system took them: a printer that stops
    // reading leaves them unacknowledged. Asked of the system directly, without Qt's events: a
    // printer that reads everything and hangs up at once would close the socket under Qt and look
    // like one that hung up half-way.
    const int fd = static_cast<int>(socket.socketDescriptor());
    for (;;) {
        int err = 0;
        socklen_t len = sizeof err;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) != 0 || err != 0)
            return QStringLiteral("la impresora cortó la conexión a mitad del documento");
        if (sinAcuse(socket) == 0) break;
        if (envio.vencido(deadline)) return aTiempo();
        ::poll(nullptr, 0, 5);
    }
    // The end of the document, then the printer's own hang-up. A printer that resets the connection
    // instead dropped what it had not read yet.
    ::shutdown(fd, SHUT_WR);
    const QDeadlineTimer hangUp(std::min<qint64>(t.closeMs, std::max<qint64>(0, deadline.remainingTime())));
    while (!hangUp.hasExpired() && !envio.vencido(deadline)) {
        pollfd p{fd, POLLIN, 0};
        const int r = ::poll(&p, 1, static_cast<int>(std::min<qint64>(TICK_MS, hangUp.remainingTime())));
        if (r <= 0) continue;
        char answer[256];
        const auto got = ::recv(fd, answer, sizeof answer, MSG_DONTWAIT);
        if (got == 0) break; // its hang-up, after everything
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)
            return QStringLiteral("la impresora cortó la conexión a mitad del documento");
    }
    socket.abort();
#else
    socket.disconnectFromHost();
    if (socket.state() != QAbstractSocket::UnconnectedState)
        socket.waitForDisconnected(static_cast<int>(qMax<qint64>(0, deadline.remainingTime())));
#endif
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

void NetworkPrinter::setTimeouts(int connectMs, int sendMs, int closeMs)
{
    m_tiempos = {connectMs, sendMs, closeMs};
}

quint64 NetworkPrinter::send(const QString& host, quint16 port, const QByteArray& bytes)
{
    const QString h = host.trimmed();
    // One thread for each printer: one that is off holds up only its own documents.
    return post(h + QLatin1Char(':') + QString::number(port),
                [h, port, bytes, t = m_tiempos](const std::atomic_bool& parar) {
                    return sendNow(h, port, bytes, t, parar);
                });
}

} // namespace kelu
