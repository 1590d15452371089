#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <ctime>

// The process's local time zone for as long as it lives.
class LocalZone
{
public:
    explicit LocalZone(const QByteArray& zone) : m_before(qgetenv("TZ")), m_had(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_before);
        else
            qunsetenv("TZ");
        tzset();
    }
    Q_DISABLE_COPY_MOVE(LocalZone)

private:
    QByteArray m_before;
    bool m_had;
};
