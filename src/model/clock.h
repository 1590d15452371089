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

// The first instant (epoch milliseconds) that carries the local date d: local midnight, or where
// clocks go back over midnight the first of the two, or where they skip it the end of the gap. Every
// day boundary comes from here; a day ends where the next one starts.
std::int64_t dayStart(const QDate& d);

} // namespace kelu
