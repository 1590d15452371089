#include "json.h"

#include <cmath>
#include <cstring>

namespace kelu {

Json jnum(double v)
{
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9007199254740992.0)
        return Json(static_cast<std::int64_t>(v));
    return Json(v);
}

std::string dumpJson(const Json& j)
{
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

Json parseJson(std::string_view text)
{
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

void normaliseNumbers(Json& j)
{
    if (j.is_number_float()) {
        j = jnum(j.get<double>());
    } else if (j.is_structured()) {
        for (auto& v : j)
            normaliseNumbers(v);
    }
}

double numField(const Json& obj, const char* key, double fallback)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number())
        return fallback;
    return it->get<double>();
}

std::int64_t intField(const Json& obj, const char* key, std::int64_t fallback)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number())
        return fallback;
    if (it->is_number_float()) {
        const double d = it->get<double>();
        return std::isfinite(d) ? static_cast<std::int64_t>(std::llround(d)) : fallback;
    }
    return it->get<std::int64_t>();
}

QString strField(const Json& obj, const char* key, const QString& fallback)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_string())
        return fallback;
    return QString::fromStdString(it->get_ref<const std::string&>());
}

bool boolField(const Json& obj, const char* key, bool fallback)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_boolean())
        return fallback;
    return it->get<bool>();
}

std::optional<double> optNumField(const Json& obj, const char* key)
{
    const auto it = obj.find(key);
    if (it == obj.end() || !it->is_number())
        return std::nullopt;
    return it->get<double>();
}

Json extraFields(const Json& obj, std::initializer_list<const char*> known)
{
    Json extra; // unknown fields, kept in their order
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        bool isKnown = false;
        for (const char* k : known)
            if (it.key() == k) {
                isKnown = true;
                break;
            }
        if (!isKnown) {
            Json v = it.value();
            normaliseNumbers(v);
            extra[it.key()] = std::move(v);
        }
    }
    return extra;
}

void appendExtra(Json& out, const Json& extra)
{
    for (auto it = extra.begin(); it != extra.end(); ++it)
        out[it.key()] = it.value();
}

} // namespace kelu
