#include "money.h"

#include "json.h"

#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kelu {

namespace {

// Exact decimal digits of |v| rounded to two places, halves away from zero.
// Returns the integer count of hundredths as decimal text.
std::string hundredths(double a)
{
    // Any double at or above 2^-10 has at most 62 fractional binary digits, so 70 decimal places
    // print it exactly; anything smaller rounds to 0.00 anyway.
    if (a < 0.001) return "0";
    std::array<char, 400> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, 70);
    std::string s(buf.data(), res.ptr);
    const auto dot = s.find('.');
    std::string digits = s.substr(0, dot) + s.substr(dot + 1, 2);
    const std::string rest = s.substr(dot + 3);
    const bool roundUp = !rest.empty() && rest[0] >= '5';
    if (roundUp) {
        int i = static_cast<int>(digits.size()) - 1;
        while (i >= 0 && digits[i] == '9') {
            digits[i] = '0';
            --i;
        }
        if (i < 0)
            digits.insert(digits.begin(), '1');
        else
            ++digits[i];
    }
    const auto nz = digits.find_first_not_of('0');
    return nz == std::string::npos ? "0" : digits.substr(nz);
}

// One decimal number: sign, digits with or without a point, and the exponent a stored text may
// carry. ASCII digits only: Qt's reader takes no others.
constexpr char NUMBER[] = "[+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[eE][+-]?[0-9]+)?";

// The value of a text that matches NUMBER.
double numberValue(const QString& digits)
{
    bool ok = false;
    const double v = digits.toDouble(&ok);
    // Too large for a double gives an infinity (with ok false), too small reads as 0.
    return ok || std::isinf(v) ? v : 0.0;
}

} // namespace

double round2(double amount)
{
    if (!std::isfinite(amount)) return amount;
    const std::string h = hundredths(std::fabs(amount));
    double v = 0;
    std::from_chars(h.data(), h.data() + h.size(), v);
    v /= 100.0;
    return amount < 0 ? -v : v;
}

QString fmt(double amount)
{
    if (!std::isfinite(amount)) amount = 0;
    std::string h = hundredths(std::fabs(amount));
    while (h.size() < 3)
        h.insert(h.begin(), '0');
    const std::string intPart = h.substr(0, h.size() - 2);
    std::string out;
    if (amount < 0) out += '-';
    const auto n = intPart.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0) out += '.';
        out += intPart[i];
    }
    out += '.';
    out += h.substr(h.size() - 2);
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

QString fmt(const QString& amount)
{
    return fmt(readNumber(amount));
}

bool plausible(double v)
{
    return std::isfinite(v) && std::fabs(v) <= MAX_NUMBER;
}

QString decimalPoint(const QString& text)
{
    QString t = text;
    if (const auto comma = t.indexOf(QLatin1Char(',')); comma >= 0) t[comma] = QLatin1Char('.');
    return t;
}

std::optional<double> readField(const QString& text)
{
    const QString t = decimalPoint(text).trimmed();
    if (t.isEmpty()) return 0.0;
    static const QRegularExpression whole(QRegularExpression::anchoredPattern(QLatin1String(NUMBER)));
    if (!whole.match(t).hasMatch()) return std::nullopt;
    const double v = numberValue(t);
    return plausible(v) ? std::optional<double>(v) : std::nullopt;
}

double readNumber(const QString& text)
{
    return readField(text).value_or(0.0);
}

std::optional<double> leadingNumber(const QString& text)
{
    static const QRegularExpression leading(QStringLiteral("^\\s*(") + QLatin1String(NUMBER) +
                                            QLatin1Char(')'));
    const auto m = leading.match(decimalPoint(text));
    if (!m.hasMatch()) return std::nullopt;
    return numberValue(m.captured(1));
}

bool numberCharsOnly(const QString& text)
{
    for (const QChar c : text) {
        const bool allowed = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                             c == QLatin1Char(',') || c == QLatin1Char('+') || c == QLatin1Char('-') ||
                             c.isSpace();
        if (!allowed) return false;
    }
    return true;
}

bool mayTypeNumber(const QString& text)
{
    if (!numberCharsOnly(text)) return false;
    const auto v = leadingNumber(text);
    return !v || plausible(*v);
}

QString shortestText(double v)
{
    if (std::isfinite(v))
        return QString::fromStdString(numberText(v)); // written as the stored text writes it
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
    return QString::fromLatin1(buf.data(), res.ptr - buf.data());
}

QString fieldText(double v)
{
    // The longest fixed form of a double (the smallest subnormal) takes about 330 characters.
    std::array<char, 400> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed);
    if (res.ec != std::errc()) return shortestText(v);
    return QString::fromLatin1(buf.data(), res.ptr - buf.data());
}

} // namespace kelu
