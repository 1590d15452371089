#include "clock.h"

#include "catalogs.h"

#include <atomic>

namespace kelu {

namespace {
std::atomic<std::int64_t> g_fixed{-1};
}

std::int64_t Clock::nowMs()
{
    const auto fixed = g_fixed.load();
    return fixed >= 0 ? fixed : QDateTime::currentMSecsSinceEpoch();
}

QDateTime Clock::now()
{
    return QDateTime::fromMSecsSinceEpoch(nowMs());
}

void Clock::setFixed(std::int64_t ms)
{
    g_fixed = ms;
}

void Clock::advance(std::int64_t ms)
{
    g_fixed = nowMs() + ms;
}

void Clock::useSystem()
{
    g_fixed = -1;
}

std::int64_t dayStart(const QDate& d)
{
    const auto dateAt = [](std::int64_t ms) { return QDateTime::fromMSecsSinceEpoch(ms).date(); };
    // Usually the midnight the system gives, when the instant before it is still the day before. An
    // ambiguous midnight may come out as either of the two, depending on earlier conversions.
    const QDateTime midnight(d, QTime(0, 0));
    if (midnight.isValid()) {
        const std::int64_t ms = midnight.toMSecsSinceEpoch();
        if (dateAt(ms) == d && dateAt(ms - 1) < d)
            return ms;
    }
    // Local time is less than a day away from UTC: the day starts in (lo, hi].
    std::int64_t lo = QDateTime(d, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() - DIA_MS;
    std::int64_t hi = lo + 2 * DIA_MS;
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (dateAt(mid) < d ? lo : hi) = mid;
    }
    return hi;
}

} // namespace kelu
