/*
 * Holds the program-wide rate in one atomic that starts at BCV_DEFAULT, and converts and reads
 * rates with helpers from money.h.
 */
#include "bcv.h"

#include "money.h"

#include <atomic>

namespace kelu {

namespace {
std::atomic<double> g_bcv{BCV_DEFAULT};
}

double BCV()
{
    return g_bcv.load();
}

void setBcvValue(double rate)
{
    g_bcv = rate;
}

QString fmtBs(double usd)
{
    return fmt(usd * BCV());
}

std::optional<double> readRate(const QString& text)
{
    const auto v = leadingNumber(text);
    return v && plausible(*v) ? v : std::nullopt;
}

} // namespace kelu
