#pragma once

#include <QString>
#include <optional>

namespace kelu {

// The multiple of 0.01 nearest to the exact double value; an exact half goes away from zero.
double round2(double amount);

// Display form of an amount: two decimals, "." between thousands and before the decimals
// (2345.5 -> "2.345.50"). Not-a-number and infinities show as 0.00.
QString fmt(double amount);
// Loose form for typed text, read as a number field reads it: blank or unreadable counts as 0.
QString fmt(const QString& amount);
// A cost per unit: under $1 with up to four decimals, at least two (0.0085 -> "0.0085",
// 0.5 -> "0.50"), so costs below a cent still tell apart; from $1 on as fmt.
QString fmtUnitario(double amount);
// A percentage of an amount, to the cent: the product to nine significant digits, then halves away
// from zero on that decimal value (15 % of 10.10 is 1.52, as on a calculator).
double porcentaje(double amount, double pct);
// Printed documents use the same rule.
inline QString rf(double amount)
{
    return fmt(amount);
}

// The largest figure a number field takes as a price, cost, rate, stock or quantity: far beyond
// any restaurant's, and small enough that sums and products of such figures stay finite.
inline constexpr double MAX_NUMBER = 1e9;

// Whether a figure may stand for an amount or a quantity: finite and within MAX_NUMBER either way.
bool plausible(double v);

// A typed number with its first "," read as "." (Venezuelan keyboards write "4,5").
QString decimalPoint(const QString& text);

// A typed number in the plain form read below. Dots with a comma, or several dots, group thousands
// ("1.250,50", "1.250.000"); after several dots, a last group of other than three digits is the
// decimals ("2.345.50", as fmt writes it). A single "," or "." is the decimal point. None when the
// dots and commas form no number.
std::optional<QString> plainNumber(const QString& text);

// Reads a number field: blank gives 0; a text that is not one plausible decimal number gives none.
std::optional<double> readField(const QString& text);
// The same, an unreadable text counting as 0.
double readNumber(const QString& text);
// Whether a field's text reads; one that does not is marked on screen.
inline bool readsAsNumber(const QString& text)
{
    return readField(text).has_value();
}

// For a lone "." before exactly three digits ("1.250", read as 1.25), how it will be read and how to
// write the thousands instead, for the line under the field; empty for any other text.
QString lecturaAmbigua(const QString& text);

// The leading figure after optional blanks, read as above ("40 Bs" -> 40, "1.250,5 Bs" -> 1250.5);
// when its dots and commas form no number, the longest leading decimal, first "," read as ".";
// a run of digits too long for a double gives an infinity.
std::optional<double> leadingNumber(const QString& text);

// Digits, ".", ",", signs and spaces only.
bool numberCharsOnly(const QString& text);
// Whether a keystroke may leave this text in a number field: no letters or other signs, and no
// figure beyond MAX_NUMBER. Half-typed texts ("-", "4,") pass; readsAsNumber marks them.
bool mayTypeNumber(const QString& text);

// A number as a field first shows it: plain decimal, the shortest digits that read back the same
// (1e-07 -> "0.0000001"), so there is no exponent letter to type over.
QString fieldText(double v);

// Shortest decimal text that reads back to the same double (92.47 -> "92.47", 40 -> "40").
QString shortestText(double v);

} // namespace kelu
