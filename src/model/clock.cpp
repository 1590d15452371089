#include "clock.h"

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

} // namespace kelu
