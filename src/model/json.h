#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelu {

using Json = nlohmann::ordered_json;
class JsonNode;

// Every reader refuses a text nested deeper than this, so that no stored text is read by one
// reader and dropped by another, and nothing built from it can recurse past a thread's stack.
constexpr int kMaxJsonDepth = 256;
bool withinJsonDepth(std::string_view text);

// A money or quantity value as stored: integral doubles are written as integers (16, not 16.0),
// everything else in the shortest form that reads back to the same double.
Json jnum(double v);

// Plain decimals from 1e-6 up to below 1e21 (0.00002, 100000), exponent form outside that range;
// always the shortest digits that read back to the same double.
std::string numberText(double v);

// Compact UTF-8 text, non-ASCII written as itself, numbers as numberText.
std::string dumpJson(const Json& j);

// Appends text as the inside of a JSON string, as JSON.stringify writes it: quotes, backslashes
// and control characters escaped, everything else as it is.
void jsonEscapeInto(std::string& out, std::string_view text);

// Parses without throwing; a discarded value when the text is not JSON or nests too deep.
Json parseJson(std::string_view text);

// A number stored as text ("4.5"), as older data and hand edits may hold: the number, or nothing.
std::optional<double> numberInText(std::string_view text);

// Tolerant field readers: the fallback when the field is absent or unreadable. Numbers may be
// stored as numbers or as text that reads as one.
double numField(const Json& obj, const char* key, double fallback = 0);
std::int64_t intField(const Json& obj, const char* key, std::int64_t fallback = 0);
QString strField(const Json& obj, const char* key, const QString& fallback = {});
bool boolField(const Json& obj, const char* key, bool fallback);
std::optional<double> optNumField(const Json& obj, const char* key);

inline std::string toStd(const QString& s) { return s.toStdString(); }
inline QString fromStd(const std::string& s) { return QString::fromStdString(s); }

// The object elements of an array field, read as records of type T.
template <class T, class List> void readRecords(const Json& obj, const char* key, List& out)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_array())
        return;
    for (const auto& e : *it)
        if (e.is_object())
            out.append(T::fromJson(e));
}

template <class List> Json writeRecords(const List& list)
{
    Json arr = Json::array();
    for (const auto& r : list)
        arr.push_back(r.toJson());
    return arr;
}

// The text a record read from j keeps as its stored form.
std::string sourceText(const Json& j);

// Puts into out (the stored object) every field of full whose value differs from base (what the
// stored object decodes to), and removes the fields that base has and full no longer has.
// Nested objects are merged the same way, so their unknown members survive too.
void mergeChanged(Json& out, const Json& full, const Json& base);

// A record written back over the text it was read from: the fields the program did not change
// keep their stored form (absent stays absent, text stays text, null stays null), the changed
// ones take the new value. T has src, fields() (every field, as the program writes it) and
// fromJson(Json).
template <class T> Json storedJson(const T& r)
{
    Json full = r.fields();
    if (r.src.empty())
        return full;
    Json out = parseJson(r.src);
    if (!out.is_object())
        return full;
    mergeChanged(out, full, T::fromJson(out).fields());
    return out;
}

// The same as text; an unchanged record gives back its stored text byte for byte.
template <class T> std::string storedText(const T& r)
{
    Json full = r.fields();
    if (r.src.empty())
        return dumpJson(full);
    Json out = parseJson(r.src);
    if (!out.is_object())
        return dumpJson(full);
    const Json base = T::fromJson(out).fields();
    if (base == full)
        return r.src;
    mergeChanged(out, full, base);
    return dumpJson(out);
}

} // namespace kelu
