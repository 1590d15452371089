#pragma once

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

// A printer on 127.0.0.1 that reads, never reads, or hangs up after the first bytes.
class Listener : public QObject
{
  public:
    enum class Mode {
        Reads,
        NeverReads,
        ClosesHalfWay,
    };
    Mode mode = Mode::Reads;
    QList<QByteArray> documents; // what each reading connection received, once it closed

    bool listen(quint16 port = 0)
    {
        if (!m_server.listen(QHostAddress::LocalHost, port)) return false;
        connect(&m_server, &QTcpServer::newConnection, this, &Listener::accept, Qt::UniqueConnection);
        return true;
    }
    void close() { m_server.close(); }
    quint16 port() const { return m_server.serverPort(); }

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
            case Mode::Reads:
                connect(s, &QTcpSocket::readyRead, this, [this, s] { m_data[s] += s->readAll(); });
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
