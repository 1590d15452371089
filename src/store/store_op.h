#pragma once

#include "model/json.h"

#include <QString>
#include <QStringList>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

namespace kelu {

// How one field of a record carries a change onto a record that another terminal changed in the
// meantime (the change was made from `from`, and says `to`).
struct FieldChange
{
    enum class Mode
    {
        Set,   // the last writer wins
        Delta, // a number moved by to - from, never below 0 (stock)
        Lines, // an account's lines: quantities moved per dish and price, new lines added
    };
    std::string name;
    Mode mode = Mode::Set;
    Json from, to;
};

// One change to the store. Lists are kept element by element so that a change rewrites only
// the elements that changed; their stored text is still "[" + elements joined by "," + "]".
// Changes of single records (Add, Put, Remove) name the record by its id, so that a change made
// on one terminal never lands on another record because someone else's list moved.
struct StoreOp
{
    enum class Kind
    {
        Text,   // the whole text of a key
        List,   // a whole list, element texts
        Splice, // replace `remove` elements at `pos` by `items`
        Delete,
        Add,    // a new record `text` at `at`; never replaces one
        Put,    // record `id` becomes `text`; put at `at` when it is not there
        Remove, // record `id` goes
    };
    enum class At
    {
        Front,
        Back,
        Before, // before the record `anchor`
    };
    Kind kind = Kind::Text;
    QString key;
    std::string text;
    std::size_t pos = 0;
    std::size_t remove = 0;
    std::vector<std::string> items;

    // Record changes.
    std::string id;
    At at = At::Back;
    std::string anchor;
    // Where the program saw the record (or the anchor): checked first, then the list is searched.
    std::size_t hint = npos;
    // Put: the text the change was made from. A record that is still that text takes `text`
    // exactly; one that another terminal changed takes `fields` over its own text (or `text`
    // whole when there are none), unless the change is `strict`: then the write is refused.
    std::string base;
    std::vector<FieldChange> fields;
    bool strict = false;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    bool isRecord() const { return kind == Kind::Add || kind == Kind::Put || kind == Kind::Remove; }
};

using StoreOps = std::vector<StoreOp>;

// The ops of several lists, in order, as one write.
template <class... Parts> StoreOps joinOps(Parts&&... parts)
{
    StoreOps out;
    (out.insert(out.end(), std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end())), ...);
    return out;
}

// The field that names a record of a list key: "dia" for the saved closings, "id" for the rest.
const char* idField(const QString& key);
// The keys a write changes, each once, in the order the ops name them.
QStringList keysOf(const std::vector<StoreOp>& ops);
// The id of a record's stored text, as a text: an integral number in decimal, a string as it is;
// "" when there is none.
std::string idOfText(std::string_view text, const char* field);
// A record that moved on since the change was made from its base: the change's fields carried
// onto its current text.
std::string carryOnto(std::string_view current, const StoreOp& op);

} // namespace kelu
