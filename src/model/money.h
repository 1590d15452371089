#pragma once

#include <QString>

namespace kelu {

// The multiple of 0.01 nearest to the exact double value; an exact half goes away from zero.
double round2(double amount);

// Display form of an amount: two decimals, "." between thousands and before the decimals
// (2345.5 -> "2.345.50"). Not-a-number and infinities show as 0.00.
QString fmt(double amount);
// Loose form for typed text: blank or unreadable counts as 0.
QString fmt(const QString& amount);
// Printed documents use the same rule.
inline QString rf(double amount) { return fmt(amount); }

// Reads a number typed as text the way number fields do: blank or unreadable gives 0.
double readNumber(const QString& text);

// Shortest decimal text that reads back to the same double (92.47 -> "92.47", 40 -> "40").
QString shortestText(double v);

} // namespace kelu
