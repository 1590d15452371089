/*
 * Helpers for store changes: reading a record's id from its JSON text, listing the keys a batch of
 * ops touches, and carrying a Put onto a record that another terminal changed after the change's
 * base was read. carryOnto applies each FieldChange of the op, in order, to the current JSON
 * object. Set overwrites the field, Delta moves the current number by to − from and keeps it at 0
 * or above, and Lines merges account lines through mergeLines. When the current text is not a JSON
 * object, or the op has no fields, the op's own text is used whole.
 */
#include "store_op.h"

#include "key_catalog.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace kelu {

const char* idField(const QString& key)
{
    // Only the closings key names its records by "dia". Every other key, known or not, uses "id".
    return key == keys::cierres ? "dia" : "id";
}

namespace {

std::string idText(const Json& v)
{
    // Strings are kept as they are and integers are written in decimal. A float that is whole,
    // finite and below 9e15 in size is written as an integer, so 42.0 gives "42", the same as 42.
    // Other floats give their JSON dump, and any other type gives "".
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number_integer())
        return v.is_number_unsigned() ? std::to_string(v.get<std::uint64_t>()) : std::to_string(v.get<std::int64_t>());
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9e15)
            return std::to_string(static_cast<std::int64_t>(d));
        return dumpJson(v);
    }
    return std::string();
}

// Anything that is not a number counts as 0.
double number(const Json& v)
{
    return v.is_number() ? v.get<double>() : 0.0;
}

// An account line's identity: the dish and the price it was added at.
std::pair<std::string, std::string> lineKey(const Json& line)
{
    // A line that is not an object gets the empty key. The price is compared by its dumped JSON
    // text, not by numeric value.
    if (!line.is_object())
        return {};
    const auto id = line.find("id");
    const auto price = line.find("price");
    return {id == line.end() ? std::string() : idText(*id), price == line.end() ? std::string() : dumpJson(*price)};
}

// Quantities per line between what the change was made from and what it says, moved onto the
// lines as they are now: lines added elsewhere stay, lines this change added come along.
Json mergeLines(const Json& current, const Json& from, const Json& to)
{
    using Key = std::pair<std::string, std::string>;
    // delta holds the net quantity change per key. order keeps keys in first-seen order so lines
    // are applied in a stable order. sample keeps the last line of `to` with each key, to copy
    // when the line has to be added.
    std::map<Key, double> delta;
    std::vector<Key> order;
    std::map<Key, Json> sample;
    auto count = [&](const Json& lines, double sign) {
        if (!lines.is_array())
            return;
        for (const auto& l : lines) {
            const Key k = lineKey(l);
            if (!delta.count(k))
                order.push_back(k);
            // A line with no "qty" counts as 1.
            delta[k] += sign * (l.contains("qty") ? number(l["qty"]) : 1.0);
            if (sign > 0)
                sample[k] = l;
        }
    };
    count(from, -1);
    count(to, +1);
    Json out = current.is_array() ? current : Json::array();
    for (const auto& k : order) {
        const double d = delta[k];
        // Lines this change left at the same quantity are not touched, even if another terminal
        // changed them.
        if (d == 0)
            continue;
        // Only the first current line with the key is adjusted. For example, from A×2 and to A×3
        // give delta +1, and a current A×5 becomes A×6.
        auto it = std::find_if(out.begin(), out.end(), [&k](const Json& l) { return lineKey(l) == k; });
        if (it == out.end()) {
            // A line that is not there now is added only for a positive delta, with qty set to the
            // delta rounded. A negative delta for a missing line does nothing.
            if (d > 0 && sample.count(k)) {
                Json line = sample[k];
                line["qty"] = static_cast<std::int64_t>(std::llround(d));
                out.push_back(std::move(line));
            }
            continue;
        }
        const double q = ((*it).contains("qty") ? number((*it)["qty"]) : 1.0) + d;
        // A line whose quantity drops to 0 or below is removed. For example, current A×1 with
        // delta −2 gives −1, so the line goes.
        if (q <= 0)
            out.erase(it);
        else
            (*it)["qty"] = static_cast<std::int64_t>(std::llround(q));
    }
    return out;
}

} // namespace

QStringList keysOf(const std::vector<StoreOp>& ops)
{
    QStringList keys;
    // Keys are deduplicated with a linear search, which keeps each key at the position of its
    // first op.
    for (const auto& op : ops)
        if (!keys.contains(op.key))
            keys.append(op.key);
    return keys;
}

std::string idOfText(std::string_view text, const char* field)
{
    const Json j = parseJson(text);
    // Text that does not parse to a JSON object yields "".
    if (!j.is_object())
        return std::string();
    const auto it = j.find(field);
    return it == j.end() ? std::string() : idText(*it);
}

std::string carryOnto(std::string_view current, const StoreOp& op)
{
    Json cur = parseJson(current);
    // Either case falls back to the whole text of the change, so last writer wins.
    if (!cur.is_object() || op.fields.empty())
        return op.text;
    for (const auto& f : op.fields) {
        switch (f.mode) {
        case FieldChange::Mode::Set:
            cur[f.name] = f.to;
            break;
        case FieldChange::Mode::Delta: {
            const auto it = cur.find(f.name);
            // If the current field, from or to is missing or not a number, the field takes `to` as
            // is. A numeric `to` is first raised to 0 if it is negative.
            if (it == cur.end() || !it->is_number() || !f.from.is_number() || !f.to.is_number()) {
                cur[f.name] = f.to.is_number() ? jnum(std::max(0.0, f.to.get<double>())) : f.to;
                break;
            }
            // Rounded to 9 decimals: tenths moved onto tenths stay tenths, not 0.19999….
            const double moved = it->get<double>() + (f.to.get<double>() - f.from.get<double>());
            // For example, current 10, from 3 and to 1 give 8. Current 1 with the same change
            // gives −1, which is stored as 0.
            cur[f.name] = jnum(std::max(0.0, std::round(moved * 1e9) / 1e9));
            break;
        }
        case FieldChange::Mode::Lines: {
            const auto it = cur.find(f.name);
            // A field missing from the current record is merged as an empty list. That way only
            // the lines this change added come in.
            cur[f.name] = mergeLines(it == cur.end() ? Json::array() : *it, f.from, f.to);
            break;
        }
        }
    }
    return dumpJson(cur);
}

} // namespace kelu
