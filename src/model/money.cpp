#include "money.h"

#include "json.h"

#include <QRegularExpression>
#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kelu {

namespace {

// Exact decimal digits of |v| rounded to `places` decimals, halves away from zero.
// Returns the integer count of those units (hundredths for two places) as decimal text.
std::string scaledDigits(double a, int places = 2)
{
    // Any double at or above 2^-17 has at most 69 fractional binary digits, so 70 decimal places
    // print it exactly; anything smaller rounds to 0 at four places or fewer anyway.
    if (a < 0.00001) return "0";
    std::array<char, 400> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), a, std::chars_format::fixed, 70);
    std::string s(buf.data(), res.ptr);
    const auto dot = s.find('.');
    const auto p = static_cast<std::size_t>(places);
    std::string digits = s.substr(0, dot) + s.substr(dot + 1, p);
    const std::string rest = s.substr(dot + 1 + p);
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

std::string hundredths(double a)
{
    return scaledDigits(a, 2);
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

QString fmtUnitario(double amount)
{
    if (!std::isfinite(amount) || std::fabs(amount) >= 1) return fmt(amount);
    std::string d = scaledDigits(std::fabs(amount), 4);
    if (d.size() > 4) return fmt(amount); // 0.99995 and above: a whole dollar
    d.insert(0, 4 - d.size(), '0');
    while (d.size() > 2 && d.back() == '0')
        d.pop_back();
    const bool negative = amount < 0 && d.find_first_not_of('0') != std::string::npos;
    return QString::fromLatin1(negative ? "-0." : "0.") + QString::fromLatin1(d.data(), static_cast<qsizetype>(d.size()));
}

double porcentaje(double amount, double pct)
{
    const double p = amount * pct / 100.0;
    if (!std::isfinite(p)) return p;
    // Nine significant digits: the decimal value a calculator shows (10.10 x 15 % is 1.515, not
    // the double's 1.51499999...).
    std::array<char, 64> buf{};
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(p), std::chars_format::scientific, 8);
    const std::string sci(buf.data(), res.ptr);
    const auto e = sci.find('e');
    std::string digits = sci.substr(0, 1) + sci.substr(2, e - 2); // nine digits
    const int exp = std::stoi(sci.substr(e + 1));
    // The value is digits x 10^(exp - 8); in cents, digits x 10^(exp - 6).
    const int drop = 6 - exp;
    if (drop <= 0) return round2(p); // from ten million up nine digits do not reach the cents
    if (drop > 9) return 0;
    const std::int64_t whole = std::stoll(digits);
    std::int64_t unit = 1;
    for (int i = 0; i < drop; ++i)
        unit *= 10;
    std::int64_t cents = whole / unit;
    if ((whole % unit) * 2 >= unit) ++cents;
    const double v = static_cast<double>(cents) / 100.0;
    return p < 0 ? -v : v;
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

std::optional<QString> plainNumber(const QString& text)
{
    const QString t = text.trimmed();
    const auto commas = t.count(QLatin1Char(','));
    const auto dots = t.count(QLatin1Char('.'));
    if (commas > 1)
        return std::nullopt;
    if (dots == 0 || (dots == 1 && commas == 0))
        return decimalPoint(t);
    // Dots between groups of three: thousands, as the program itself writes them.
    static const QRegularExpression withComma(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?[0-9]{1,3}(?:\\.[0-9]{3})+),([0-9]*)")));
    static const QRegularExpression allGroups(
        QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]{1,3}(?:\\.[0-9]{3}){2,}")));
    // "2.345.50", as amounts are shown: the last dot, before other than three digits, is the decimal point.
    static const QRegularExpression lastDecimal(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?[0-9]{1,3}(?:\\.[0-9]{3})+)\\.([0-9]*)")));
    const auto whole = [](QString intPart, const QString& decimals) {
        intPart.remove(QLatin1Char('.'));
        return decimals.isEmpty() ? intPart : intPart + QLatin1Char('.') + decimals;
    };
    if (commas == 1) {
        const auto m = withComma.match(t);
        if (!m.hasMatch())
            return std::nullopt;
        return whole(m.captured(1), m.captured(2));
    }
    if (allGroups.match(t).hasMatch())
        return whole(t, QString());
    const auto m = lastDecimal.match(t);
    if (!m.hasMatch())
        return std::nullopt;
    return whole(m.captured(1), m.captured(2));
}

std::optional<double> readField(const QString& text)
{
    const auto plain = plainNumber(text);
    if (!plain)
        return std::nullopt;
    const QString t = plain->trimmed();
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

QString lecturaAmbigua(const QString& text)
{
    static const QRegularExpression lone(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?[1-9][0-9]{0,2})\\.([0-9]{3})")));
    const QString t = text.trimmed();
    const auto m = lone.match(t);
    if (!m.hasMatch())
        return {};
    QString comoSeLee = shortestText(readNumber(t));
    comoSeLee.replace(QLatin1Char('.'), QLatin1Char(','));
    return QStringLiteral("se registrará como ") + comoSeLee + QStringLiteral(" — ¿querías ") + t +
           QStringLiteral("? escribe ") + m.captured(1) + m.captured(2);
}

std::optional<double> leadingNumber(const QString& text)
{
    // The leading figure read as a field reads it ("1.250,50 Bs" is 1250.5); one whose dots and
    // commas form no number gives its longest leading decimal, first "," read as ".".
    static const QRegularExpression figure(QStringLiteral("^\\s*([+-]?[0-9.,]*[0-9.,](?:[eE][+-]?[0-9]+)?)"));
    if (const auto f = figure.match(text); f.hasMatch()) {
        if (const auto plain = plainNumber(f.captured(1))) {
            static const QRegularExpression whole(QRegularExpression::anchoredPattern(QLatin1String(NUMBER)));
            if (whole.match(*plain).hasMatch())
                return numberValue(*plain);
        }
    }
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
