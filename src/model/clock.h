#pragma once

#include <QDateTime>
#include <cstdint>

namespace kelu {

// The one source of "now" for the whole program: every stamp, id and "today" comes from here,
// so tests can pin time down.
class Clock
{
public:
    static std::int64_t nowMs();
    static QDateTime now(); // local time
    static void setFixed(std::int64_t ms); // tests only
    static void advance(std::int64_t ms);  // tests only
    static void useSystem();
};

} // namespace kelu
