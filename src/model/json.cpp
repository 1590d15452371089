/*
 * Reads and writes stored JSON with nlohmann's ordered_json. parseJson screens a text for depth
 * and NUL bytes, then parses it without exceptions. dumpJson writes compact text with its own
 * number format. The field readers turn absent or mistyped fields into fallbacks. mergeChanged,
 * which serves storedJson and storedText, writes back only what differs between a record's fields
 * and what its stored text decodes to.
 */
#include "json.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <vector>

namespace kelu {

bool withinJsonDepth(std::string_view text)
{
    int depth = 0;
    bool inString = false;
    // Counts brackets outside strings only. A backslash skips the next byte, so an escaped quote
    // does not end a string. Stray closing brackets only lower the count; "[[1]]" reaches depth 2.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"')
            inString = true;
        else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth)
                return false;
        } else if (c == ']' || c == '}')
            --depth;
    }
    return true;
}

Json jnum(double v)
{
    // Below 2^53 every integral double is exact as an int64, so 16.0 is stored as the integer 16.
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9007199254740992.0)
        return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

std::string numberText(double v)
{
    if (!std::isfinite(v))
        return "null";
    if (v == 0)
        return "0";
    char buf[400];
    const double a = std::fabs(v);
    // to_chars given a format but no precision writes the shortest digits that read back to v.
    const auto format = a >= 1e-6 && a < 1e21 ? std::chars_format::fixed : std::chars_format::scientific;
    const auto res = std::to_chars(buf, buf + sizeof buf, v, format);
    std::string out(buf, res.ptr);
    if (format == std::chars_format::scientific) {
        // 1e+21 -> 1e21, 2e-07 -> 2e-7, as JSON texts usually carry them.
        const auto e = out.find('e');
        std::string exp = out.substr(e + 1);
        const bool neg = exp[0] == '-';
        exp.erase(0, 1);
        // The min keeps at least one exponent digit when all of them are zeros.
        exp.erase(0, std::min(exp.find_first_not_of('0'), exp.size() - 1));
        out = out.substr(0, e + 1) + (neg ? "-" : "") + exp;
    }
    return out;
}

namespace {

void dumpString(std::string& out, const std::string& s)
{
    // nlohmann escapes like JSON.stringify and replaces invalid UTF-8; only strings go through it.
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void dumpValue(std::string& out, const Json& j)
{
    switch (j.type()) {
    case Json::value_t::object: {
        out += '{';
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (!first)
                out += ',';
            first = false;
            dumpString(out, it.key());
            out += ':';
            dumpValue(out, it.value()); // depth is bounded by kMaxJsonDepth for read texts
        }
        out += '}';
        return;
    }
    case Json::value_t::array: {
        out += '[';
        bool first = true;
        for (const auto& v : j) {
            if (!first)
                out += ',';
            first = false;
            dumpValue(out, v);
        }
        out += ']';
        return;
    }
    case Json::value_t::string:
        dumpString(out, j.get_ref<const std::string&>());
        return;
    // Doubles go through numberText instead of nlohmann's own float format.
    case Json::value_t::number_float:
        out += numberText(j.get<double>());
        return;
    // A discarded value, as a failed parse gives, is written as null.
    case Json::value_t::discarded:
        out += "null";
        return;
    default: // integers, booleans, null
        out += j.dump();
        return;
    }
}

} // namespace

// The inside of a JSON string as JSON.stringify writes it: quotes, backslashes and control
// characters escaped, everything else as it is.
void jsonEscapeInto(std::string& out, std::string_view text)
{
    static const char* hex = "0123456789abcdef";
    for (const char c : text) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        default:
            // The cast keeps bytes from 0x80 up, which are negative where char is signed, from
            // being taken for control characters; UTF-8 passes unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                out += "\\u00";
                out += hex[(c >> 4) & 0xF];
                out += hex[c & 0xF];
            } else {
                out += c;
            }
        }
    }
}

std::string dumpJson(const Json& j)
{
    std::string out;
    dumpValue(out, j);
    return out;
}

Json parseJson(std::string_view text)
{
    // The parser takes a NUL byte for the end of the text and ignores what follows; no JSON text
    // holds one (inside strings it must be escaped), so such a text is refused, as the fast reader
    // refuses it.
    if (!withinJsonDepth(text) || text.find('\0') != std::string_view::npos)
        return Json(Json::value_t::discarded);
    // With a null callback and exceptions turned off, invalid text comes back as a discarded
    // value.
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

std::optional<double> numberInText(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    // from_chars refuses a leading '+', so it is dropped: "+4.5" reads 4.5.
    if (text.front() == '+')
        text.remove_prefix(1);
    double v = 0;
    const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole trimmed text must be the number: "4.5 kg" gives nothing. "inf" and "nan" also give
    // nothing.
    if (res.ec != std::errc() || res.ptr != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<double> optNumField(const Json& obj, const char* key)
{
    const auto it = obj.find(key);
    if (it == obj.end())
        return std::nullopt;
    if (it->is_number())
        return it->get<double>();
    if (it->is_string())
        return numberInText(it->get_ref<const std::string&>());
    return std::nullopt;
}

double numField(const Json& obj, const char* key, double fallback)
{
    return optNumField(obj, key).value_or(fallback);
}

std::int64_t intField(const Json& obj, const char* key, std::int64_t fallback)
{
    const auto it = obj.find(key);
    // Integers are read directly, so values past 2^53 keep every digit. Other numbers and texts
    // are rounded to the nearest integer ("3.6" gives 4). From 9.2e18 up they take the fallback,
    // which stays within int64.
    if (it != obj.end() && (it->is_number_integer()))
        return it->get<std::int64_t>();
    const auto d = optNumField(obj, key);
    if (!d || std::fabs(*d) >= 9.2e18)
        return fallback;
    return static_cast<std::int64_t>(std::llround(*d));
}

QString strField(const Json& obj, const char* key, const QString& fallback)
{
    const auto it = obj.find(key);
    // Numbers are not turned into text; any non-string value gives the fallback.
    if (it == obj.end() || !it->is_string())
        return fallback;
    return QString::fromStdString(it->get_ref<const std::string&>());
}

bool boolField(const Json& obj, const char* key, bool fallback)
{
    const auto it = obj.find(key);
    // Only a JSON boolean counts; the text "true" gives the fallback.
    if (it == obj.end() || !it->is_boolean())
        return fallback;
    return it->get<bool>();
}

std::string sourceText(const Json& j)
{
    return dumpJson(j);
}

void mergeChanged(Json& out, const Json& full, const Json& base)
{
    for (auto it = full.begin(); it != full.end(); ++it) {
        const auto b = base.find(it.key());
        // A field equal to its decoded stored value is skipped, so it keeps its stored form.
        if (b != base.end() && *b == it.value())
            continue;
        const auto o = out.find(it.key());
        // Only when all three values are objects is the merge done member by member, which keeps
        // unknown members. Otherwise the new value replaces the old one whole.
        if (it.value().is_object() && b != base.end() && b->is_object() && o != out.end() && o->is_object())
            mergeChanged(*o, it.value(), *b);
        else
            out[it.key()] = it.value();
    }
    // Only fields that base had are removed. Stored fields that fromJson never decodes are not in
    // base, so they stay.
    for (auto it = base.begin(); it != base.end(); ++it)
        if (!full.contains(it.key()))
            out.erase(it.key());
}

} // namespace kelu
