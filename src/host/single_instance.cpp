#include "single_instance.h"

#include <QDir>

namespace kelu {

SingleInstance::SingleInstance(const QString& dataDir) : m_lock(dataDir + QStringLiteral("/kelu.lock"))
{
    QDir().mkpath(dataDir);
    m_lock.setStaleLockTime(0); // a lock left by a crashed copy is taken over (its process is gone)
    m_acquired = m_lock.tryLock(100);
}

} // namespace kelu
