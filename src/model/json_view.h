#pragma once

#include "json.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kelu {

class JsonDoc;

// A read-only handle on one value of a parsed JsonDoc. Reading the long lists at start-up this
// way is several times faster than building a full Json tree for every record.
class JsonNode
{
public:
    JsonNode() = default;
    JsonNode(const JsonDoc* doc, std::uint32_t index) : m_doc(doc), m_index(index) {}

    bool valid() const { return m_doc != nullptr; }
    bool is_object() const;
    bool is_array() const;
    bool is_string() const;
    bool is_number() const;
    bool is_boolean() const;
    bool is_null() const;

    double number() const;
    bool boolean() const;
    std::string str() const; // unescaped UTF-8
    std::string_view raw() const; // the value's source text

    // Objects: the first member with this key, or an invalid node.
    JsonNode field(std::string_view key) const;
    // Arrays and objects: children in order; for objects, key() names each.
    JsonNode firstChild() const;
    JsonNode next() const;
    std::string key() const;

private:
    const JsonDoc* m_doc = nullptr;
    std::uint32_t m_index = 0;
};

class JsonDoc
{
public:
    // text must outlive the document.
    explicit JsonDoc(std::string_view text);
    bool ok() const { return m_ok; }
    JsonNode root() const { return m_ok ? JsonNode(this, 0) : JsonNode(); }

    enum class Type : std::uint8_t
    {
        Null,
        Bool,
        Number,
        String,
        Array,
        Object
    };
    struct Node
    {
        Type type = Type::Null;
        bool flag = false;        // bool value; for strings and keys: has escapes
        bool keyEscaped = false;
        std::uint32_t begin = 0, end = 0;       // value text (strings: inside the quotes)
        std::uint32_t keyBegin = 0, keyEnd = 0; // member key, inside the quotes
        std::uint32_t first = 0, next = 0;      // child and sibling indices; 0 is none
        double num = 0;
    };
    const Node& node(std::uint32_t i) const { return m_nodes[i]; }
    std::string_view text() const { return m_text; }
    static std::string unescape(std::string_view s);
    // The same, handed to sink in pieces of about a megabyte.
    static void unescapeEach(std::string_view s, const std::function<void(std::string_view)>& sink);

private:
    bool parseValue(std::uint32_t& index, int depth);
    bool parseString(std::uint32_t& begin, std::uint32_t& end, bool& escaped);
    void skipSpace();

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::vector<Node> m_nodes;
    bool m_ok = false;
};

// Field readers for the fast view, the same rules as for Json.
double numField(const JsonNode& obj, const char* key, double fallback = 0);
std::int64_t intField(const JsonNode& obj, const char* key, std::int64_t fallback = 0);
QString strField(const JsonNode& obj, const char* key, const QString& fallback = {});
bool boolField(const JsonNode& obj, const char* key, bool fallback);
bool hasField(const JsonNode& obj, const char* key);
std::optional<double> optNumField(const JsonNode& obj, const char* key);
bool hasField(const Json& obj, const char* key);
std::string sourceText(const JsonNode& j);

template <class T, class List> void readRecords(const JsonNode& obj, const char* key, List& out)
{
    const JsonNode arr = obj.field(key);
    if (!arr.is_array())
        return;
    for (JsonNode e = arr.firstChild(); e.valid(); e = e.next())
        if (e.is_object())
            out.append(T::fromJson(e));
}

} // namespace kelu
