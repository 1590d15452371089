#include "fuzz_entries.h"

#include "model/bcv.h"
#include "model/bcv_editor_state.h"
#include "model/money.h"
#include "model/records/gasto_fijo.h"
#include "model/recipe.h"
#include "store/auto_backup.h"
#include "store/key_catalog.h"
#include "store/persist.h"
#include "store/respaldo.h"
#include "ui/frame/app_data.h"
#include "ui/frame/pin.h"

#include <QCoreApplication>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kelu::fuzz {

namespace {

[[noreturn]] void broken(const char* what, std::string_view detail = {})
{
    std::fprintf(stderr, "promesa rota: %s\n%.*s\n", what, static_cast<int>(std::min<std::size_t>(detail.size(), 2000)),
                 detail.data());
    std::abort();
}

#define KELU_EXPECT(cond, detail)                                                                                      \
    do {                                                                                                               \
        if (!(cond))                                                                                                   \
            broken(#cond, detail);                                                                                     \
    } while (0)

// An application object for timers and queued signals (the replay test has its own).
void ensureApp()
{
    static int argc = 1;
    static char name[] = "kelu_fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

// One store for the whole run, emptied before each input; the event loop delivers its signals.
Store& fuzzStore()
{
    ensureApp();
    static Store* store = new Store(QStringLiteral(":memory:"));
    return *store;
}

// Going through the whole store (its thread, SQLite, the start of the program) costs far more than
// reading: the fuzz targets do it for one input in sixteen, picked by the input itself so that a
// run repeats; the corpus replay does it for every input.
bool oneInSixteen(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t h = 2166136261u;
    for (std::size_t i = 0; i < size; ++i)
        h = (h ^ data[i]) * 16777619u;
    return (h & 15u) == 0;
}

void settle(Store& store)
{
    store.flush();
    QCoreApplication::processEvents();
}

void emptyStore(Store& store, std::vector<StoreOp> then)
{
    store.withDb([&](StoreDb& db) {
        std::vector<StoreOp> ops;
        for (const auto& k : db.keys()) {
            StoreOp del;
            del.kind = StoreOp::Kind::Delete;
            del.key = k;
            ops.push_back(std::move(del));
        }
        for (auto& op : then)
            ops.push_back(std::move(op));
        db.apply(ops);
    });
}

// Both JSON readers take the same texts, and read the same record from an object.
template <class T> void sameRecord(std::string_view text)
{
    const JsonDoc doc(text);
    const Json j = parseJson(text);
    KELU_EXPECT(doc.ok() == !j.is_discarded(), text);
    if (!doc.root().is_object() || !j.is_object())
        return;
    const T viaView = T::fromJson(doc.root());
    const std::string view = dumpJson(viaView.toJson());
    const std::string json = dumpJson(T::fromJson(j).toJson());
    KELU_EXPECT(view == json, std::string(text) + "\nvista: " + view + "\njson:  " + json);
    // Read and written back unchanged, a record gives its stored text byte for byte (a record
    // stored as the program writes it may keep no copy of that text, and writes it anew).
    const std::string stored(doc.root().raw());
    KELU_EXPECT(viaView.src.empty() || viaView.src == stored, std::string(text));
    KELU_EXPECT(storedText(viaView) == stored, std::string(text) + "\n-> " + storedText(viaView));
}

template <class T> void eachElement(const std::string& text, bool asItems)
{
    if (asItems) {
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t nl = std::min(text.find('\n', from), text.size());
            sameRecord<T>(std::string_view(text).substr(from, nl - from));
            from = nl + 1;
        }
        return;
    }
    const JsonDoc doc(text);
    for (JsonNode el = doc.root().is_array() ? doc.root().firstChild() : JsonNode(); el.valid(); el = el.next())
        sameRecord<T>(el.raw());
}

// Hands a list back unchanged, then without its first record, as a screen would.
template <class T> void handBack(PersistList<T>& cell)
{
    Lista<T> same = cell.value();
    cell.set(same);
    if (!same.empty())
        cell.set(Lista<T>(same.begin() + 1, same.end()));
}

// The program starts on what the store holds, uses it, and hands every list back.
void startOn(Store& store)
{
    AppData app(store);
    KELU_EXPECT(std::isfinite(app.bcv()) && app.bcv() > 0, std::to_string(app.bcv()));
    for (const auto& p : app.platos.value()) {
        (void)platoCost(*p, app.ings.value());
        const auto n = maxPreparable(*p, app.ings.value());
        KELU_EXPECT(!n || *n >= 0, p->src);
        (void)fmt(p->price);
    }
    for (const auto& v : app.ventas.value())
        (void)fmtBs(v->total);
    for (const auto& i : app.ings.value())
        (void)isLow(*i);
    (void)app.openFinanzas();
    PersistList<GastoFijo> gastos(store, keys::gastosfijos);
    (void)pin::check(app.pinText(), QStringLiteral("1234"), QStringLiteral("0735"));
    handBack(app.ings);
    handBack(app.platos);
    handBack(app.ventas);
    handBack(app.compras);
    handBack(app.mesas);
    handBack(app.devoluciones);
    handBack(gastos);
    app.taxcfg.set(app.taxcfg.value());
    app.perfil.set(app.perfil.value());
    app.empaque.set(app.empaque.value());
    settle(store);
}

} // namespace

void storedValue(const std::uint8_t* data, std::size_t size, bool fullStart)
{
    if (size == 0)
        return;
    static const QLatin1StringView keyOf[] = {keys::ings,   keys::platos, keys::ventas,   keys::compras,  keys::mesas,
                                               keys::devoluciones, keys::taxcfg, keys::perfil, keys::empaque,
                                               keys::theme, keys::bcv, keys::finanzas, keys::gastosfijos, keys::pin};
    constexpr std::size_t kKeys = sizeof keyOf / sizeof keyOf[0];
    const std::uint8_t sel = data[0];
    const QString key = keyOf[(sel & 0x7F) % kKeys];
    const bool asItems = (sel & 0x80) != 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);

    if (key == keys::ings)
        eachElement<Ingrediente>(text, asItems);
    else if (key == keys::platos)
        eachElement<Plato>(text, asItems);
    else if (key == keys::ventas)
        eachElement<Venta>(text, asItems);
    else if (key == keys::compras)
        eachElement<Compra>(text, asItems);
    else if (key == keys::mesas)
        eachElement<Mesa>(text, asItems);
    else if (key == keys::devoluciones)
        eachElement<Devolucion>(text, asItems);
    else if (key == keys::gastosfijos)
        eachElement<GastoFijo>(text, asItems);
    else
        KELU_EXPECT(JsonDoc(text).ok() == !parseJson(text).is_discarded(), text);

    StoreOp op;
    op.key = key;
    if (asItems) {
        op.kind = StoreOp::Kind::List;
        std::size_t from = 0;
        while (from <= text.size()) {
            const std::size_t nl = std::min(text.find('\n', from), text.size());
            op.items.push_back(text.substr(from, nl - from));
            from = nl + 1;
        }
    } else {
        op.kind = StoreOp::Kind::Text;
        op.text = text;
    }
    if (!fullStart && !oneInSixteen(data, size))
        return;
    Store& store = fuzzStore();
    emptyStore(store, {std::move(op)});
    startOn(store);
}

void backupFile(const std::uint8_t* data, std::size_t size, bool fullStart)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Json j = parseJson(text);
    KELU_EXPECT(JsonDoc(text).ok() == !j.is_discarded(), text);
    // Read as an imported file is read: taken only when the full reader sees an object with "data"
    // too (a byte-order mark before it aside; with "data" given twice the two readers keep
    // different ones).
    const ImportPlan plan = planImport(text);
    if (plan.ok()) {
        const std::string_view body = text.substr(0, 3) == "\xEF\xBB\xBF" ? text.substr(3) : text;
        const Json whole = parseJson(body);
        KELU_EXPECT(whole.is_object() && whole.contains("data"), text);
    }
    std::vector<StoreOp> ops;
    if (j.is_object() && j.contains("data") && j["data"].is_object()) {
        (void)backupDataHash(j["data"]);
        // Restored: every kelu_ member that is text goes under its key unchanged.
        for (auto it = j["data"].begin(); it != j["data"].end(); ++it) {
            const QString k = QString::fromStdString(it.key());
            if (!k.startsWith(KELU_PREFIX) || !it.value().is_string())
                continue;
            StoreOp op;
            op.kind = StoreOp::Kind::Text;
            op.key = k;
            op.text = it.value().get<std::string>();
            ops.push_back(std::move(op));
        }
    }
    if (!fullStart && !oneInSixteen(data, size))
        return;
    Store& store = fuzzStore();
    emptyStore(store, std::move(ops));
    // What a backup of it holds reads back as the same data.
    std::string copy;
    store.withDb([&](StoreDb& db) { copy = backupContent(1, db); });
    const Json back = parseJson(copy);
    KELU_EXPECT(back.is_object() && back["data"].is_object(), copy);
    startOn(store);
}

void rateText(const std::uint8_t* data, std::size_t size, bool fullStart)
{
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const QString typed = QString::fromUtf8(raw.data(), static_cast<qsizetype>(raw.size()));
    if (const auto r = readRate(typed))
        KELU_EXPECT(std::isfinite(*r) && std::abs(*r) <= MAX_NUMBER, raw);
    ensureApp();
    std::optional<double> saved;
    {
        BcvEditorState editor(92.47, [&saved](double v) { saved = v; });
        editor.type(typed);
        (void)editor.buttonText();
        editor.guardar();
        (void)editor.text();
    }
    // A saved rate is greater than 0, finite and in cents.
    if (saved)
        KELU_EXPECT(std::isfinite(*saved) && *saved > 0 && round2(*saved) == *saved, raw);
    if (!fullStart && !oneInSixteen(data, size))
        return;
    // The same text found under kelu_bcv at start.
    Store& store = fuzzStore();
    StoreOp op;
    op.kind = StoreOp::Kind::Text;
    op.key = keys::bcv;
    op.text = raw;
    emptyStore(store, {std::move(op)});
    const double rate = AppData::loadBcv(store);
    KELU_EXPECT(std::isfinite(rate) && rate > 0, raw);
    (void)fmtBs(1);
    settle(store);
    setBcvValue(BCV_DEFAULT);
}

} // namespace kelu::fuzz
