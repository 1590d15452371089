#pragma once

#include <QLockFile>
#include <QString>

namespace kelu {

// Two copies on the same data would overwrite each other's lists, so only one may run.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& dataDir);
    bool acquired() const { return m_acquired; }

private:
    QLockFile m_lock;
    bool m_acquired = false;
};

} // namespace kelu
