#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace kelu {

using Json = nlohmann::ordered_json;
class JsonNode;

// A money or quantity value as stored: integral doubles are written as integers (16, not 16.0),
// everything else in the shortest form that reads back to the same double.
Json jnum(double v);

// Compact UTF-8 text, non-ASCII written as itself.
std::string dumpJson(const Json& j);

// Parses without throwing; a discarded value when the text is not JSON.
Json parseJson(std::string_view text);

// Integral floats anywhere inside become integers, so a value read and written back keeps its form.
void normaliseNumbers(Json& j);

// Tolerant field readers: the fallback when the field is absent or of another type.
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

// Collects the members of obj whose names are not in known, in their order.
Json extraFields(const Json& obj, std::initializer_list<const char*> known);
void appendExtra(Json& out, const Json& extra);

} // namespace kelu
