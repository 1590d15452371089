#include "respaldo.h"

#include "auto_backup.h"
#include "key_catalog.h"
#include "model/json.h"
#include "model/json_view.h"

#include <QDateTime>
#include <QFile>
#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace kelu {

QString respaldoFecha(std::int64_t ms)
{
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC)
        .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QString respaldoFileName(std::int64_t ms)
{
    return QStringLiteral("KELU-respaldo-") + respaldoFecha(ms).left(10) + QStringLiteral(".json");
}

bool writeRespaldoContent(QIODevice& out, const QString& fecha, const StoreDb::Snapshot& data)
{
    return writeSnapshot(out,
                         "{\n  \"app\": " + dumpJson(Json(toStd(RESPALDO_APP))) + ",\n  \"fecha\": " +
                             dumpJson(Json(toStd(fecha))) + ",\n  \"data\": {",
                         data, {"\n    ", ",\n    ", ": ", "}\n}", "\n  }\n}"});
}

namespace {

bool isListKey(const QString& key)
{
    return std::find(RESET_KEYS.begin(), RESET_KEYS.end(), key) != RESET_KEYS.end();
}

// Where the object starting at text[at] ends (one past its closing brace), or npos when it does
// not close. Strings are skipped whole, so braces inside them do not count. Only the extent is
// found; whether the object is good JSON is for the reader of the list to say.
std::size_t objectEnd(std::string_view text, std::size_t at)
{
    int depth = 0;
    for (std::size_t i = at; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            // The closing quote: the next one not escaped by an odd run of backslashes.
            for (;;) {
                const void* q = std::memchr(text.data() + i + 1, '"', text.size() - i - 1);
                if (!q)
                    return std::string_view::npos;
                i = static_cast<std::size_t>(static_cast<const char*>(q) - text.data());
                std::size_t slashes = 0;
                while (text[i - 1 - slashes] == '\\')
                    ++slashes;
                if (slashes % 2 == 0)
                    break;
            }
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return c == '}' ? i + 1 : std::string_view::npos;
        }
    }
    return std::string_view::npos;
}

// A list text exactly as the store keeps lists ("[" + objects joined by "," + "]") is handed over
// record by record, as the program itself would write it: the stored text is the same, and the
// restart does not have to split and store it again.
void asListWhenCanonical(StoreOp& op)
{
    const std::string_view text = op.text;
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return;
    std::vector<std::string> items;
    std::size_t at = 1;
    const std::size_t last = text.size() - 1;
    while (at < last) {
        if (!items.empty()) {
            if (text[at] != ',') return;
            ++at;
        }
        if (at >= last || text[at] != '{') return;
        const std::size_t end = objectEnd(text, at);
        if (end == std::string_view::npos || end > last) return;
        items.emplace_back(text.substr(at, end - at));
        at = end;
    }
    op.kind = StoreOp::Kind::List;
    op.items = std::move(items);
    op.text.clear();
    op.text.shrink_to_fit();
}

// The character a one-letter escape stands for, or 0 for \u.
char unescaped(char c)
{
    switch (c) {
    case '"': return '"';
    case '\\': return '\\';
    case '/': return '/';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    default: return 0;
    }
}

// A string member's text, unescaped. The runs between escapes are copied whole: a list of a
// hundred thousand records is mostly such runs.
std::string stringText(const JsonNode& m)
{
    const std::string_view raw = m.raw();
    const std::string_view s = raw.substr(1, raw.size() - 2);
    std::string out;
    out.reserve(s.size());
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t slash = s.find('\\', at);
        if (slash == std::string_view::npos) {
            out.append(s.substr(at));
            break;
        }
        out.append(s.substr(at, slash - at));
        // The usual escapes are one character each (a list's texts are full of \").
        const char simple = unescaped(s[slash + 1]);
        if (simple) {
            out += simple;
            at = slash + 2;
            continue;
        }
        // The parse has checked every escape: a high surrogate \uD800-\uDBFF is followed by the
        // low one of its pair, and they are unescaped together.
        std::size_t len = 2;
        if (s[slash + 1] == 'u') {
            const char a = s[slash + 2], b = s[slash + 3];
            const bool high = (a == 'd' || a == 'D') && std::string_view("89abAB").find(b) != std::string_view::npos;
            len = high ? 12 : 6;
        }
        out.append(JsonDoc::unescape(s.substr(slash, len)));
        at = slash + len;
    }
    return out;
}

} // namespace

ImportPlan planImport(std::string_view text)
{
    ImportPlan plan;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    const JsonDoc doc(text);
    const JsonNode root = doc.root();
    if (!root.is_object()) return plan;
    // A name given twice counts with its last value, as JSON readers take it.
    JsonNode data;
    for (JsonNode m = root.firstChild(); m.valid(); m = m.next())
        if (m.key() == "data") data = m;
    // A list under "data" passes as a backup's shape, but it names no key to restore.
    if (data.is_array()) {
        plan.outcome = ImportPlan::Outcome::NoKeluData;
        return plan;
    }
    if (!data.is_object()) return plan;
    for (JsonNode m = data.firstChild(); m.valid(); m = m.next()) {
        const QString key = QString::fromStdString(m.key());
        if (!key.startsWith(KELU_PREFIX)) continue;
        StoreOp op;
        op.kind = StoreOp::Kind::Text;
        op.key = key;
        // The program writes only strings; anything else is kept as its compact JSON text.
        op.text = m.is_string() ? stringText(m) : dumpJson(parseJson(m.raw()));
        if (isListKey(key)) asListWhenCanonical(op);
        plan.ops.push_back(std::move(op));
        if (!plan.keys.contains(key)) plan.keys.append(key);
    }
    plan.outcome = plan.ops.empty() ? ImportPlan::Outcome::NoKeluData : ImportPlan::Outcome::Ok;
    return plan;
}

ImportPlan planImportFile(const QString& path, std::uint64_t maxBytes)
{
    ImportPlan plan;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        plan.outcome = ImportPlan::Outcome::Unreadable;
        return plan;
    }
    const qint64 max = static_cast<qint64>(std::min<std::uint64_t>(maxBytes, std::uint64_t(1) << 62));
    if (f.size() > max) {
        plan.outcome = ImportPlan::Outcome::TooLarge;
        return plan;
    }
    // Read in pieces: a file that grows, or a device without a size, still stops at the bound.
    QByteArray bytes;
    bytes.reserve(f.size());
    for (;;) {
        const QByteArray piece = f.read(1 << 20);
        if (piece.isEmpty()) break;
        if (bytes.size() + piece.size() > max) {
            plan.outcome = ImportPlan::Outcome::TooLarge;
            return plan;
        }
        bytes.append(piece);
    }
    if (f.error() != QFileDevice::NoError) {
        plan.outcome = ImportPlan::Outcome::Unreadable;
        return plan;
    }
    f.close();
    return planImport(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

QStringList copiasNewestFirst(const QStringList& listing)
{
    QStringList names = autoBackupNames(listing);
    std::reverse(names.begin(), names.end());
    return names;
}

QString copiaFecha(const QString& name)
{
    // Copies a few seconds apart must not read the same: the seconds show, and so does the number
    // of a second copy within one second (_02).
    static const QRegularExpression stamp(
        QStringLiteral("([0-9]{4})([0-9]{2})([0-9]{2})-([0-9]{2})([0-9]{2})([0-9]{2})?(?:_([0-9]{2}))?"));
    const auto m = stamp.match(name);
    if (!m.hasMatch()) return name;
    QString out = m.captured(3) + QLatin1Char('/') + m.captured(2) + QLatin1Char('/') + m.captured(1) +
                  QLatin1Char(' ') + m.captured(4) + QLatin1Char(':') + m.captured(5);
    if (m.hasCaptured(6)) out += QLatin1Char(':') + m.captured(6);
    if (m.hasCaptured(7)) out += QStringLiteral(" (%1)").arg(m.captured(7).toInt());
    return out;
}

} // namespace kelu
