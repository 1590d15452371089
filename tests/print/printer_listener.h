#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#ifdef Q_OS_LINUX
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

// A printer on 127.0.0.1 that reads, never reads, hangs up half-way through a long document, or
// resets the connection after its first bytes with the rest unread.
class Listener : public QObject
{
  public:
    enum class Mode {
        Reads,
        NeverReads,
        ClosesHalfWay,
        ResetsAfterFirstBytes,
        HangsUpWhenDone, // reads `expect` bytes, then closes on its own
    };
    Mode mode = Mode::Reads;
    qint64 expect = 0;
    QList<QByteArray> documents; // what each reading connection received, once it closed

    // `smallBuffer`: the system's smallest receive buffer for its connections, so that a printer that
    // does not read holds up even a short document (Linux only; false elsewhere).
    bool listen(quint16 port = 0, bool smallBuffer = false)
    {
        if (smallBuffer) {
#ifdef Q_OS_LINUX
            // Set before listening: the connections take it, and their window, from the listener.
            const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
            const int one = 1;
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_port = htons(port);
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (fd < 0 || ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &one, sizeof one) != 0 ||
                ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(fd, 8) != 0 ||
                !m_server.setSocketDescriptor(fd)) {
                if (fd >= 0) ::close(fd);
                return false;
            }
#else
            return false;
#endif
        } else if (!m_server.listen(QHostAddress::LocalHost, port)) {
            return false;
        }
        connect(&m_server, &QTcpServer::newConnection, this, &Listener::accept, Qt::UniqueConnection);
        return true;
    }
    void close()
    {
        m_server.close();
    }
    quint16 port() const
    {
        return m_server.serverPort();
    }

  private:
    void accept()
    {
        while (QTcpSocket* s = m_server.nextPendingConnection()) {
            switch (mode) {
            case Mode::NeverReads:
                s->setReadBufferSize(1); // the kernel's buffers fill and the sender stalls
                break;
            case Mode::ClosesHalfWay:
                connect(s, &QTcpSocket::readyRead, this, [s] {
                    if (s->bytesAvailable() >= 4096) {
                        s->abort();
                        s->deleteLater();
                    }
                });
                break;
            case Mode::ResetsAfterFirstBytes:
                s->setReadBufferSize(64); // the rest stays unread in the system's buffer
                connect(s, &QTcpSocket::readyRead, this, [s] {
                    s->abort(); // with bytes unread, the system answers with a reset
                    s->deleteLater();
                });
                break;
            case Mode::HangsUpWhenDone:
            case Mode::Reads:
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    m_data[s] += s->readAll();
                    if (mode == Mode::HangsUpWhenDone && m_data[s].size() >= expect) s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, this, [this, s] {
                    m_data[s] += s->readAll();
                    documents << m_data.take(s);
                    s->deleteLater();
                });
                break;
            }
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_data;
};
