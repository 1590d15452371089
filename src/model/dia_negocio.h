#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <optional>

namespace kelu {

// When the business day ends, in minutes after local midnight: 0 is midnight (the business day is
// the calendar day), the latest is 06:00. A place that serves past midnight counts a sale at 00:40
// in the day it was served in.
inline constexpr int FIN_DIA_MAX = 6 * 60;

// The first instant (epoch milliseconds) of business day d: the first instant of local date d
// whose wall clock reads the end time. Where the clocks skip that reading, the end of the gap;
// where they read it twice, the first. With the end at 0 it is dayStart(d). Business day d ends
// where d + 1 starts.
std::int64_t inicioDia(const QDate& d, int finMin);

// The business day a time stamp (epoch milliseconds) belongs to.
QDate diaNegocio(std::int64_t ms, int finMin);

// The business day of the clock's now.
QDate hoyNegocio(int finMin);

// Business days of many records: records come in time order, so one day's records ask once.
class DiasNegocio
{
public:
    explicit DiasNegocio(int finMin) : m_fin(finMin) {}
    QDate of(double ts);

private:
    int m_fin;
    bool m_valid = false;
    double m_t0 = 0, m_t1 = 0;
    QDate m_date;
};

// The end time as the owner reads and types it: "03:00".
QString finDiaText(int finMin);
// "3", "03", "3:30", "03:30" read as a time; none for a text that is not a time from 00:00 to 06:00.
std::optional<int> leerFinDia(const QString& text);

} // namespace kelu
