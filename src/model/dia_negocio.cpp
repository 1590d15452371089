#include "dia_negocio.h"

#include "catalogs.h"
#include "clock.h"

#include <QDateTime>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace kelu {

namespace {

std::int64_t offsetMs(std::int64_t ms)
{
    return static_cast<std::int64_t>(QDateTime::fromMSecsSinceEpoch(ms).offsetFromUtc()) * 1000;
}

} // namespace

std::int64_t inicioDia(const QDate& d, int finMin)
{
    if (finMin <= 0)
        return dayStart(d);
    // The wall-clock reading wanted, written as if it were UTC; the instant that reads it is that
    // minus the offset in force then.
    const std::int64_t wall =
        QDateTime(d, QTime(0, 0), Qt::UTC).toMSecsSinceEpoch() + static_cast<std::int64_t>(finMin) * 60000;
    // Clocks change at most once within a day either side.
    const std::int64_t before = offsetMs(wall - DIA_MS);
    const std::int64_t after = offsetMs(wall + DIA_MS);
    // Read under the earlier offset while it still holds: with the clocks gone back, the first of two.
    if (offsetMs(wall - before) == before)
        return wall - before;
    if (offsetMs(wall - after) == after)
        return wall - after;
    // Skipped: the clocks jump over the reading at the change, the end of the gap.
    std::int64_t lo = wall - DIA_MS, hi = wall + DIA_MS;
    while (hi - lo > 1) {
        const std::int64_t mid = lo + (hi - lo) / 2;
        (offsetMs(mid) == before ? lo : hi) = mid;
    }
    return hi;
}

QDate diaNegocio(std::int64_t ms, int finMin)
{
    // The local date, moved to the day whose window holds the instant: before the end time it is
    // still the day before (and where clocks go back over midnight, the date can read one behind).
    const QDate local = QDateTime::fromMSecsSinceEpoch(ms).date();
    if (ms < inicioDia(local, finMin))
        return local.addDays(-1);
    if (ms >= inicioDia(local.addDays(1), finMin))
        return local.addDays(1);
    return local;
}

QDate hoyNegocio(int finMin)
{
    return diaNegocio(Clock::nowMs(), finMin);
}

QDate DiasNegocio::of(double ts)
{
    if (m_valid && ts >= m_t0 && ts < m_t1)
        return m_date;
    // A stamp from an imported file can be any number: kept within what a date can hold.
    constexpr double kLimite = 8.64e15; // 100 million days each side of 1970
    const double t = std::isnan(ts) ? 0 : std::clamp(ts, -kLimite, kLimite);
    m_date = diaNegocio(static_cast<std::int64_t>(std::floor(t)), m_fin);
    m_t0 = static_cast<double>(inicioDia(m_date, m_fin));
    m_t1 = static_cast<double>(inicioDia(m_date.addDays(1), m_fin));
    m_valid = ts >= m_t0 && ts < m_t1;
    return m_date;
}

QString finDiaText(int finMin)
{
    return QStringLiteral("%1:%2").arg(finMin / 60, 2, 10, QLatin1Char('0')).arg(finMin % 60, 2, 10, QLatin1Char('0'));
}

std::optional<int> leerFinDia(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})(?:[:.h](\\d{2}))?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const int h = m.captured(1).toInt();
    const int min = m.captured(2).isEmpty() ? 0 : m.captured(2).toInt();
    if (min > 59)
        return std::nullopt;
    const int total = h * 60 + min;
    if (total > FIN_DIA_MAX)
        return std::nullopt;
    return total;
}

} // namespace kelu
