#pragma once

#include <QString>
#include <optional>

namespace kelu {

inline constexpr double BCV_DEFAULT = 92.47;

// Bolívares per US dollar for the whole program.
double BCV();
void setBcvValue(double rate);

// The bolívar text of a dollar amount at the current rate, without the "Bs " prefix.
QString fmtBs(double usd);

// The rate typed in the editor: the first "," read as ".", then the longest leading decimal
// number ("36,5" -> 36.5, "40 Bs" -> 40, "2.345,67" -> 2.345); none beyond MAX_NUMBER.
std::optional<double> readRate(const QString& text);
// Whether the rate field's text reads: blank (nothing typed yet) or a leading number.
inline bool rateReads(const QString& text)
{
    return text.trimmed().isEmpty() || readRate(text).has_value();
}

} // namespace kelu
