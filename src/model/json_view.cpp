/*
 * Parses a JSON text into a flat vector of nodes that refer back into the text by offsets, then
 * reads values on demand through small JsonNode handles. The JsonDoc constructor runs a
 * recursive-descent parser: parseValue and parseString advance one shared cursor, m_pos, append
 * one Node per value in preorder, and link each container's children by first/next indices. Index
 * 0 is always the root, so 0 can mean "none" in the links. Strings are only checked while parsing;
 * unescaping waits until str() or key() asks, and only when an escape was seen. A JsonNode holds
 * just a document pointer and an index, so the document and its text must outlive every handle
 * taken from it.
 */
#include "json_view.h"

#include <algorithm>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kelu {

namespace {
// Writes the code point as one to four UTF-8 bytes chosen by its range; for example, U+00E9 falls
// in the two-byte range and gives 0xC3 0xA9.
void appendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// Returns exactly four hex digits as a value from 0 to 0xFFFF, or -1 when fewer than four
// characters remain or any one is not a hex digit; "00e9" gives 0xE9.
int hex4(std::string_view s, std::size_t at)
{
    if (at + 4 > s.size())
        return -1;
    int v = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = s[i];
        v <<= 4;
        if (c >= '0' && c <= '9')
            v |= c - '0';
        else if (c >= 'a' && c <= 'f')
            v |= c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v |= c - 'A' + 10;
        else
            return -1;
    }
    return v;
}
} // namespace

std::string JsonDoc::unescape(std::string_view s)
{
    std::string all;
    all.reserve(s.size());
    unescapeEach(s, [&all](std::string_view piece) { all += piece; });
    return all;
}

void JsonDoc::unescapeEach(std::string_view s, const std::function<void(std::string_view)>& sink)
{
    // Each escape adds at most four bytes after the size check, so a piece exceeds PIECE by at
    // most three bytes, which the extra 8 reserved bytes cover.
    constexpr std::size_t PIECE = 1 << 20;
    std::string out;
    out.reserve(std::min(s.size(), PIECE) + 8);
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (out.size() >= PIECE) { // between two characters, never inside an escape
            sink(out);
            out.clear();
        }
        const char c = s[i];
        // A backslash as the very last byte has nothing to escape and is copied as it stands.
        if (c != '\\' || i + 1 >= s.size()) {
            out += c;
            continue;
        }
        const char e = s[++i];
        switch (e) {
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
            int cp = hex4(s, i + 1);
            // With four bad hex digits, the "u" is dropped and the characters after it are copied
            // as plain text on later iterations.
            if (cp < 0)
                break;
            i += 4;
            if (cp >= 0xD800 && cp < 0xDC00 && i + 6 < s.size() + 0 && s[i + 1] == '\\' && s[i + 2] == 'u') {
                const int lo = hex4(s, i + 3);
                if (lo >= 0xDC00 && lo < 0xE000) {
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
                    i += 6;
                }
            }
            appendUtf8(out, static_cast<std::uint32_t>(cp));
            break;
        }
        default: out += e; break; // \" \\ \/
        }
    }
    if (!out.empty())
        sink(out);
}

JsonDoc::JsonDoc(std::string_view text) : m_text(text)
{
    // Node offsets are 32-bit, so a text of 4 GiB or more leaves m_ok false and root() invalid.
    if (text.size() >= 0xFFFFFFFFu)
        return;
    m_nodes.reserve(32);
    std::uint32_t root = 0;
    // A leading byte order mark is skipped, as the full reader skips it.
    if (m_text.substr(0, 3) == "\xEF\xBB\xBF")
        m_pos = 3;
    skipSpace();
    m_ok = parseValue(root, 0);
    skipSpace();
    // Anything but whitespace after the root value fails the document, so "1 2" is refused.
    m_ok = m_ok && m_pos == m_text.size();
}

void JsonDoc::skipSpace()
{
    // Only space, newline, carriage return and tab count as whitespace, as in the JSON grammar.
    while (m_pos < m_text.size()) {
        const char c = m_text[m_pos];
        if (c != ' ' && c != '\n' && c != '\r' && c != '\t')
            return;
        ++m_pos;
    }
}

namespace {
// The length of the well-formed UTF-8 sequence at s[at] (a byte of 0x80 or more), or 0: the rules
// of the full reader, which refuses overlong forms, encoded surrogates and code points past U+10FFFF.
std::size_t utf8Length(std::string_view s, std::size_t at)
{
    // Past the end, b gives 0, which is outside every continuation range, so a truncated sequence
    // yields 0.
    const auto b = [&](std::size_t i) { return at + i < s.size() ? static_cast<unsigned char>(s[at + i]) : 0u; };
    const auto in = [](unsigned c, unsigned lo, unsigned hi) { return c >= lo && c <= hi; };
    const unsigned c = b(0);
    if (in(c, 0xC2, 0xDF))
        return in(b(1), 0x80, 0xBF) ? 2 : 0;
    if (in(c, 0xE0, 0xEF)) {
        // After E0, a second byte below A0 would be an overlong form; after ED, one above 9F would
        // encode a surrogate.
        const unsigned lo = c == 0xE0 ? 0xA0 : 0x80, hi = c == 0xED ? 0x9F : 0xBF;
        return in(b(1), lo, hi) && in(b(2), 0x80, 0xBF) ? 3 : 0;
    }
    if (in(c, 0xF0, 0xF4)) {
        // After F0, a second byte below 90 is overlong; after F4, one above 8F would pass
        // U+10FFFF.
        const unsigned lo = c == 0xF0 ? 0x90 : 0x80, hi = c == 0xF4 ? 0x8F : 0xBF;
        return in(b(1), lo, hi) && in(b(2), 0x80, 0xBF) && in(b(3), 0x80, 0xBF) ? 4 : 0;
    }
    // C0, C1, F5 to FF and stray continuation bytes 80 to BF are never lead bytes.
    return 0;
}
} // namespace

bool JsonDoc::parseString(std::uint32_t& begin, std::uint32_t& end, bool& escaped)
{
    // at the opening quote; the same texts as the full reader: well-formed UTF-8, known escapes
    // only, and surrogate escapes only in pairs
    ++m_pos;
    // For the text "a\nb" with its quotes starting at offset 0, begin is 1, end is 5, escaped is
    // true, and m_pos ends at 6, past the closing quote.
    begin = static_cast<std::uint32_t>(m_pos);
    escaped = false;
    const std::size_t size = m_text.size();
    while (m_pos < size) {
        const char c = m_text[m_pos];
        if (c == '"') {
            end = static_cast<std::uint32_t>(m_pos);
            ++m_pos;
            return true;
        }
        const auto u = static_cast<unsigned char>(c);
        // Raw control characters must be written as escapes inside JSON strings.
        if (u < 0x20)
            return false;
        if (u >= 0x80) {
            const std::size_t n = utf8Length(m_text, m_pos);
            if (n == 0)
                return false;
            m_pos += n;
            continue;
        }
        if (c != '\\') {
            ++m_pos;
            continue;
        }
        escaped = true;
        if (m_pos + 1 >= size)
            return false;
        const char e = m_text[m_pos + 1];
        if (e != 'u') {
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' && e != 't')
                return false;
            m_pos += 2;
            continue;
        }
        const int cp = hex4(m_text, m_pos + 2);
        if (cp < 0 || (cp >= 0xDC00 && cp <= 0xDFFF))
            return false;
        m_pos += 6;
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            if (m_pos + 1 >= size || m_text[m_pos] != '\\' || m_text[m_pos + 1] != 'u')
                return false;
            const int low = hex4(m_text, m_pos + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            m_pos += 6;
        }
    }
    // The text ended before a closing quote.
    return false;
}

bool JsonDoc::parseValue(std::uint32_t& index, int depth)
{
    if (m_pos >= m_text.size() || depth > kMaxJsonDepth)
        return false;
    // The node is appended before its children, so a parent's index is always below those of its
    // children. A child's index is therefore never 0.
    index = static_cast<std::uint32_t>(m_nodes.size());
    // emplace_back may reallocate m_nodes, so the code indexes m_nodes again after each recursive
    // call and never holds a Node reference across one.
    m_nodes.emplace_back();
    const char c = m_text[m_pos];
    auto literal = [this](std::string_view word) {
        if (m_text.substr(m_pos, word.size()) != word)
            return false;
        m_pos += word.size();
        return true;
    };
    switch (c) {
    case '{':
    case '[': {
        // Containers are refused at kMaxJsonDepth itself, while scalars pass up to that depth, one
        // level deeper than the deepest container.
        if (depth >= kMaxJsonDepth)
            return false;
        const bool isObject = c == '{';
        m_nodes[index].type = isObject ? Type::Object : Type::Array;
        m_nodes[index].begin = static_cast<std::uint32_t>(m_pos);
        ++m_pos;
        skipSpace();
        const char close = isObject ? '}' : ']';
        // prev is 0 until the first child is linked, which is safe because no child has index 0.
        std::uint32_t prev = 0;
        // An empty container, including "[ ]" after skipSpace, has no children, so first stays 0.
        if (m_pos < m_text.size() && m_text[m_pos] == close) {
            ++m_pos;
            m_nodes[index].end = static_cast<std::uint32_t>(m_pos);
            return true;
        }
        for (;;) {
            std::uint32_t kb = 0, ke = 0;
            bool kesc = false;
            if (isObject) {
                if (m_pos >= m_text.size() || m_text[m_pos] != '"' || !parseString(kb, ke, kesc))
                    return false;
                skipSpace();
                if (m_pos >= m_text.size() || m_text[m_pos] != ':')
                    return false;
                ++m_pos;
                skipSpace();
            }
            std::uint32_t child = 0;
            if (!parseValue(child, depth + 1))
                return false;
            Node& ch = m_nodes[child];
            // Array elements keep kb and ke at 0, so their key() is empty.
            ch.keyBegin = kb;
            ch.keyEnd = ke;
            ch.keyEscaped = kesc;
            if (prev)
                m_nodes[prev].next = child;
            else
                m_nodes[index].first = child;
            prev = child;
            skipSpace();
            if (m_pos >= m_text.size())
                return false;
            // After a comma another value must follow, so "[1,]" fails when the number branch
            // meets "]".
            if (m_text[m_pos] == ',') {
                ++m_pos;
                skipSpace();
                continue;
            }
            if (m_text[m_pos] != close)
                return false;
            ++m_pos;
            m_nodes[index].end = static_cast<std::uint32_t>(m_pos);
            return true;
        }
    }
    case '"': {
        std::uint32_t b = 0, e = 0;
        bool esc = false;
        if (!parseString(b, e, esc))
            return false;
        Node& n = m_nodes[index];
        n.type = Type::String;
        n.begin = b;
        n.end = e;
        n.flag = esc;
        return true;
    }
    case 't':
        m_nodes[index].type = Type::Bool;
        m_nodes[index].flag = true;
        return literal("true");
    case 'f':
        m_nodes[index].type = Type::Bool;
        return literal("false");
    case 'n':
        // A new Node already has type Null, so the literal only needs to be consumed.
        return literal("null");
    default: {
        // The JSON grammar exactly, as the full reader has it: no leading zeros, no bare ".5" or
        // "1.", no words; a number too large for a double makes the text unreadable.
        const std::size_t size = m_text.size();
        std::size_t p = m_pos;
        auto digits = [&] {
            const std::size_t from = p;
            while (p < size && m_text[p] >= '0' && m_text[p] <= '9')
                ++p;
            return p > from;
        };
        if (p < size && m_text[p] == '-')
            ++p;
        if (p < size && m_text[p] == '0')
            ++p;
        else if (!digits())
            return false;
        if (p < size && m_text[p] == '.') {
            ++p;
            if (!digits())
                return false;
        }
        if (p < size && (m_text[p] == 'e' || m_text[p] == 'E')) {
            ++p;
            if (p < size && (m_text[p] == '+' || m_text[p] == '-'))
                ++p;
            if (!digits())
                return false;
        }
        const char* first = m_text.data() + m_pos;
        const char* last = m_text.data() + p;
        double v = 0;
        const auto res = std::from_chars(first, last, v);
        // from_chars reports out_of_range for both overflow and underflow. strtod tells them
        // apart: "1e400" becomes infinite and is refused, and "1e-400" reads as a tiny value or 0.
        if (res.ec == std::errc::result_out_of_range) {
            v = std::strtod(std::string(first, last).c_str(), nullptr); // underflow reads as 0
            if (!std::isfinite(v))
                return false;
        } else if (res.ec != std::errc() || res.ptr != last) {
            return false;
        }
        Node& n = m_nodes[index];
        n.type = Type::Number;
        n.num = v;
        n.begin = static_cast<std::uint32_t>(m_pos);
        m_pos = p;
        n.end = static_cast<std::uint32_t>(m_pos);
        return true;
    }
    }
}

// JsonNode

#define KELU_NODE (m_doc->node(m_index))

// Every type test is false for a handle with no document.
bool JsonNode::is_object() const { return m_doc && KELU_NODE.type == JsonDoc::Type::Object; }
bool JsonNode::is_array() const { return m_doc && KELU_NODE.type == JsonDoc::Type::Array; }
bool JsonNode::is_string() const { return m_doc && KELU_NODE.type == JsonDoc::Type::String; }
bool JsonNode::is_number() const { return m_doc && KELU_NODE.type == JsonDoc::Type::Number; }
bool JsonNode::is_boolean() const { return m_doc && KELU_NODE.type == JsonDoc::Type::Bool; }
bool JsonNode::is_null() const { return m_doc && KELU_NODE.type == JsonDoc::Type::Null; }
// Non-numbers read as 0, and non-booleans read as false.
double JsonNode::number() const { return is_number() ? KELU_NODE.num : 0; }
bool JsonNode::boolean() const { return is_boolean() && KELU_NODE.flag; }

std::string_view JsonNode::raw() const
{
    if (!m_doc)
        return {};
    const auto& n = KELU_NODE;
    if (n.type == JsonDoc::Type::String)
        return m_doc->text().substr(n.begin - 1, n.end - n.begin + 2);
    if (n.type == JsonDoc::Type::Null)
        return "null";
    if (n.type == JsonDoc::Type::Bool)
        return n.flag ? "true" : "false";
    return m_doc->text().substr(n.begin, n.end - n.begin);
}

std::string JsonNode::str() const
{
    if (!is_string())
        return {};
    const auto& n = KELU_NODE;
    const auto s = m_doc->text().substr(n.begin, n.end - n.begin);
    return n.flag ? JsonDoc::unescape(s) : std::string(s);
}

// The root and array elements have an empty key range, so they give "".
std::string JsonNode::key() const
{
    if (!m_doc)
        return {};
    const auto& n = KELU_NODE;
    const auto s = m_doc->text().substr(n.keyBegin, n.keyEnd - n.keyBegin);
    return n.keyEscaped ? JsonDoc::unescape(s) : std::string(s);
}

JsonNode JsonNode::firstChild() const
{
    // first and next use 0 for none, so the end of a list comes back as an invalid handle.
    if (!m_doc || !KELU_NODE.first)
        return {};
    return JsonNode(m_doc, KELU_NODE.first);
}

JsonNode JsonNode::next() const
{
    if (!m_doc || !KELU_NODE.next)
        return {};
    return JsonNode(m_doc, KELU_NODE.next);
}

JsonNode JsonNode::field(std::string_view key) const
{
    if (!is_object())
        return {};
    // The last member with the key, as the full reader keeps it.
    JsonNode found;
    for (std::uint32_t i = KELU_NODE.first; i; i = m_doc->node(i).next) {
        const auto& n = m_doc->node(i);
        const auto k = m_doc->text().substr(n.keyBegin, n.keyEnd - n.keyBegin);
        if (n.keyEscaped ? JsonDoc::unescape(k) == key : k == key)
            found = JsonNode(m_doc, i);
    }
    return found;
}

#undef KELU_NODE

double numField(const JsonNode& obj, const char* key, double fallback)
{
    return optNumField(obj, key).value_or(fallback);
}

std::int64_t intField(const JsonNode& obj, const char* key, std::int64_t fallback)
{
    const JsonNode v = obj.field(key);
    // A number written as a string is read through optNumField and rounded. The 9.2e18 bound keeps
    // the result below the int64 limit of about 9.223e18.
    if (!v.is_number()) {
        const auto d = optNumField(obj, key);
        return d && std::fabs(*d) < 9.2e18 ? static_cast<std::int64_t>(std::llround(*d)) : fallback;
    }
    const double d = v.number();
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18)
        return fallback;
    // Integers are read from their text so that ids beyond 2^53 keep every digit.
    const auto raw = v.raw();
    std::int64_t i = 0;
    // Parsing the raw text keeps every digit of "-9007199254740993". For "12.5", from_chars stops
    // at the dot, so the code falls back to llround and returns 13.
    const auto res = std::from_chars(raw.data(), raw.data() + raw.size(), i);
    if (res.ec == std::errc() && res.ptr == raw.data() + raw.size())
        return i;
    return static_cast<std::int64_t>(std::llround(d));
}

QString strField(const JsonNode& obj, const char* key, const QString& fallback)
{
    const JsonNode v = obj.field(key);
    // Only string values count; a number stored under the key gives the fallback.
    if (!v.is_string())
        return fallback;
    const std::string s = v.str();
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

bool boolField(const JsonNode& obj, const char* key, bool fallback)
{
    const JsonNode v = obj.field(key);
    // Only true and false count, so "true" written as a string or the number 1 gives the fallback.
    return v.is_boolean() ? v.boolean() : fallback;
}

std::optional<double> optNumField(const JsonNode& obj, const char* key)
{
    // Numbers come back directly and strings go through numberInText; any other type, or a missing
    // key, gives none.
    const JsonNode v = obj.field(key);
    if (v.is_number())
        return v.number();
    if (v.is_string())
        return numberInText(v.str());
    return std::nullopt;
}

bool hasField(const JsonNode& obj, const char* key)
{
    // A member that is present counts even when its value is null, because valid() only checks for
    // a document.
    return obj.field(key).valid();
}

bool hasField(const Json& obj, const char* key)
{
    return obj.contains(key);
}

std::string sourceText(const JsonNode& j)
{
    // Copies the value's source text, with quotes for strings; an invalid handle gives "".
    return std::string(j.raw());
}

} // namespace kelu
