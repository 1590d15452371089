#pragma once

#include "model/json_view.h"
#include "model/records/cierre_guardado.h"
#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/mesa.h"
#include "store.h"
#include "text_pool.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <type_traits>
#include <unordered_map>
#include <optional>

namespace kelu {

// How a value of type T is stored as JSON: records and settings are objects, the theme a string.
template <class T> struct JsonCodec
{
    static std::optional<T> read(const Json& j)
    {
        if (!j.is_object())
            return std::nullopt;
        return T::fromJson(j);
    }
    static std::string text(const T& v) { return storedText(v); }
};

template <> struct JsonCodec<QString>
{
    static std::optional<QString> read(const Json& j)
    {
        if (!j.is_string())
            return std::nullopt;
        return QString::fromStdString(j.get<std::string>());
    }
    static std::string text(const QString& v) { return dumpJson(Json(toStd(v))); }
};

// A value bound to one key, read once: the default when absent (and then stored), the default in
// memory when the stored text cannot be used (which is then left alone until the next change,
// so that nothing the program cannot read is overwritten), and written at every change.
template <class T> class Persist
{
public:
    // storeAbsent false: a key absent stays absent until the first change (a setting that older
    // stores and backups never had).
    Persist(Store& store, QString key, T fallback, bool storeAbsent = true) : m_store(store), m_key(std::move(key))
    {
        std::optional<T> v;
        const auto t = store.text(m_key);
        bool absent = !t;
        if (t) {
            const Json j = parseJson(*t);
            if (!j.is_discarded())
                v = JsonCodec<T>::read(j);
            absent = j.is_null(); // a null holds nothing to keep
            m_unreadable = !v && !absent;
        }
        m_value = v ? std::move(*v) : std::move(fallback);
        if (absent && storeAbsent)
            write();
    }

    const T& value() const { return m_value; }
    void set(T v)
    {
        m_value = std::move(v);
        write();
    }
    const QString& key() const { return m_key; }
    // The stored text was there but could not be read.
    bool unreadable() const { return m_unreadable; }
    // Takes the stored value again (another terminal changed it); an absent or unreadable one
    // leaves memory as it is. True when the value changed.
    bool reload()
    {
        const auto t = m_store.text(m_key);
        if (!t)
            return false;
        const Json j = parseJson(*t);
        if (j.is_discarded())
            return false;
        auto v = JsonCodec<T>::read(j);
        if (!v || JsonCodec<T>::text(*v) == JsonCodec<T>::text(m_value))
            return false;
        m_value = std::move(*v);
        m_unreadable = false;
        return true;
    }

private:
    void write() { m_store.setText(m_key, JsonCodec<T>::text(m_value)); }
    Store& m_store;
    QString m_key;
    T m_value;
    bool m_unreadable = false;
};

// The id that names a record in its list, as the store reads it from the stored text.
template <class T> std::string recordId(const T& r)
{
    if constexpr (std::is_integral_v<decltype(r.id)>)
        return std::to_string(r.id);
    else
        return toStd(r.id);
}
inline std::string recordId(const CierreGuardado& c)
{
    return toStd(c.dia);
}

// How a changed record's fields travel onto a record another terminal changed meanwhile: stock
// moves by what this change moved it, an account's lines by the quantities this change added or
// took, and any other field is the last writer's. A record without rules is the last writer's whole.
template <class T> struct FieldRules
{
    static constexpr bool merges = false;
    static FieldChange::Mode mode(const std::string&) { return FieldChange::Mode::Set; }
    // The value a change moves the field to (for a delta: from which it is reckoned).
    static Json target(const T&, const std::string&, const Json& v) { return v; }
};
template <> struct FieldRules<Ingrediente>
{
    static constexpr bool merges = true;
    static FieldChange::Mode mode(const std::string& f)
    {
        return f == "stock" ? FieldChange::Mode::Delta : FieldChange::Mode::Set;
    }
    // A use that stopped at 0 here moves the server's stock by all of it (clamped there).
    static Json target(const Ingrediente& next, const std::string& f, const Json& v)
    {
        return f == "stock" && next.faltante > 0 && next.stock == 0 ? Json(-next.faltante) : v;
    }
};

// What a list keeps once its change is written: a use beyond the stock counts in that one change
// only, never again in a later change of the same record.
template <class T> void settle(Lista<T>&) {}
inline void settle(Lista<Ingrediente>& list)
{
    for (auto& p : list)
        if (p->faltante > 0) {
            Ingrediente kept = *p;
            kept.faltante = 0;
            p = share(std::move(kept));
        }
}
template <> struct FieldRules<Mesa>
{
    static constexpr bool merges = true;
    static FieldChange::Mode mode(const std::string& f)
    {
        return f == "cuenta" ? FieldChange::Mode::Lines : FieldChange::Mode::Set;
    }
    static Json target(const Mesa&, const std::string&, const Json& v) { return v; }
};

// The op that makes record `base` into `next`, by id: the fields that differ, and the texts.
template <class T> StoreOp putOp(const QString& key, const T& base, const T& next, std::size_t hint)
{
    StoreOp op;
    op.kind = StoreOp::Kind::Put;
    op.key = key;
    op.id = recordId(next);
    op.text = storedText(next);
    op.base = storedText(base);
    op.hint = hint;
    if constexpr (FieldRules<T>::merges) {
        const Json from = base.fields(), to = next.fields();
        for (auto it = to.begin(); it != to.end(); ++it) {
            const auto was = from.find(it.key());
            Json target = FieldRules<T>::target(next, it.key(), it.value());
            if (was != from.end() && *was == target)
                continue;
            op.fields.push_back({it.key(), FieldRules<T>::mode(it.key()), was == from.end() ? Json() : *was,
                                 std::move(target)});
        }
    }
    return op;
}

// Element texts of the records of a list, in order.
template <class T> std::vector<std::string> listTexts(const Lista<T>& list, std::size_t from, std::size_t to)
{
    std::vector<std::string> out;
    out.reserve(to - from);
    for (std::size_t i = from; i < to; ++i)
        out.push_back(storedText(*list[i]));
    return out;
}

// Parses element texts into records, on two threads when the list is long.
// An element that is not JSON makes the whole list unreadable (*allGood false); one that is JSON
// but not an object is skipped (*allObjects false).
template <class T> Lista<T> parseItems(const std::vector<std::string>& items, bool* allGood, bool* allObjects)
{
    std::atomic<bool> objects{true};
    auto part = [&items, &objects](std::size_t from, std::size_t to, bool* good) {
        Lista<T> out;
        out.reserve(to - from);
        TextPool pool;
        for (std::size_t i = from; i < to; ++i) {
            const JsonDoc doc(items[i]);
            const JsonNode root = doc.root();
            if (root.is_object()) {
                T record = T::fromJson(root);
                shareTexts(record, pool);
                out.push_back(share(std::move(record)));
            } else if (root.valid()) {
                objects = false;
            } else {
                *good = false;
            }
        }
        return out;
    };
    const std::size_t n = items.size();
    bool goodA = true, goodB = true;
    if (n < 2000) {
        auto out = part(0, n, &goodA);
        *allGood = goodA;
        *allObjects = objects;
        return out;
    }
    const std::size_t mid = n / 2;
    auto second = std::async(std::launch::async, part, mid, n, &goodB);
    Lista<T> out = part(0, mid, &goodA);
    Lista<T> tail = second.get();
    out.insert(out.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    *allGood = goodA && goodB;
    *allObjects = objects;
    return out;
}

// The records of a list key, read from the store in pieces, so that its texts are never all in
// memory at once. *allGood is false as well when the file could not be read.
template <class T> Lista<T> readItems(const StoreDb& db, const QString& key, bool* allGood, bool* allObjects)
{
    constexpr std::size_t kPiece = 16384;
    Lista<T> out;
    if (const auto* e = db.entry(key))
        out.reserve(e->sizes.size());
    bool good = true, objects = true;
    std::vector<std::string> piece;
    auto parse = [&] {
        bool g = true, o = true;
        Lista<T> part = parseItems<T>(piece, &g, &o);
        good = good && g;
        objects = objects && o;
        out.insert(out.end(), std::make_move_iterator(part.begin()), std::make_move_iterator(part.end()));
        piece.clear();
    };
    const bool read = db.eachItem(key, [&](std::string_view t) {
        piece.emplace_back(t);
        if (piece.size() == kPiece)
            parse();
        return true;
    });
    if (!piece.empty())
        parse();
    *allGood = read && good;
    *allObjects = objects;
    return out;
}

// What reading a list found in the store; made on the store's thread.
template <class T> struct ListRead
{
    bool absent = false, good = true, allObjects = true, asText = false;
    Lista<T> value;
    std::vector<std::string> texts; // a list kept as one text: its elements as they were
};

template <class T> ListRead<T> readList(StoreDb& db, const QString& key)
{
    ListRead<T> r;
    const auto* e = db.entry(key);
    if (!e) {
        r.absent = true;
        return r;
    }
    if (e->list) {
        r.value = readItems<T>(db, key, &r.good, &r.allObjects);
        r.allObjects = r.allObjects && !db.isDirty(key);
        return r;
    }
    const JsonDoc doc(e->text);
    const JsonNode root = doc.root();
    if (root.is_null()) {
        r.absent = true;
        return r;
    }
    r.good = root.is_array();
    r.asText = true;
    TextPool pool;
    for (JsonNode el = root.firstChild(); r.good && el.valid(); el = el.next()) {
        if (el.is_object()) {
            T record = T::fromJson(el);
            shareTexts(record, pool);
            r.value.push_back(share(std::move(record)));
            r.texts.emplace_back(el.raw());
        } else {
            r.allObjects = false;
        }
    }
    return r;
}

// Asks for a list to be read later, on the store's thread.
struct ReadLater
{
};

// A list bound to one key. A change writes only the records that are not the very same objects
// as before (a new sale at the front writes one element), while the stored text stays the
// JSON array of the whole list. At start nothing stored is rewritten: an absent list is stored
// empty, a list kept as one text is split into its elements exactly as they were, and a list
// that cannot be read is left alone until the next change.
//
// A list made with ReadLater is read on the store's thread once startRead() is called; until
// then it is not read(), and anything that reads or changes it first waits for it, so a list is
// never shown or written before it is whole.
template <class T> class PersistList
{
public:
    // storeAbsent false: a list absent stays absent until its first change (a list that older
    // stores and backups never had).
    PersistList(Store& store, QString key, bool storeAbsent = true)
        : m_store(store), m_key(std::move(key)), m_storeAbsent(storeAbsent)
    {
        ListRead<T> r;
        store.withDb([&](StoreDb& db) { r = readList<T>(db, m_key); });
        adopt(std::move(r));
    }

    PersistList(Store& store, QString key, ReadLater) : m_store(store), m_key(std::move(key))
    {
        m_later = std::make_shared<Later>();
    }

    bool read() const { return !m_later; }
    // Queues the read behind everything already asked of the store (once).
    void startRead()
    {
        if (!m_later || m_later->started)
            return;
        m_later->started = true;
        m_store.post([later = m_later, key = m_key](StoreDb& db) {
            later->result = readList<T>(db, key);
            later->done = true;
        });
    }
    // Takes the list in. done says the store's thread has finished it (it was told so); otherwise
    // this waits for it.
    void finishRead(bool done = false)
    {
        if (!m_later)
            return;
        startRead();
        if (!done)
            m_store.withDb([](StoreDb&) {});
        auto later = std::move(m_later);
        if (later->done)
            adopt(std::move(later->result));
        else
            m_unreadable = true; // the read failed half-way: nothing here may replace the stored list
    }

    // The stored text was there but could not be read; memory holds an empty list. Stays true
    // until the list is changed.
    bool unreadable() const
    {
        waitRead();
        return m_unreadable;
    }
    // After a refused or failed write: the next change stores the whole list from memory.
    void resync()
    {
        finishRead();
        m_synced = false;
    }
    // The op that stores the list as memory holds it (whole, after resync()).
    StoreOps resyncOp()
    {
        finishRead();
        return diff(m_value, m_value);
    }

    const Lista<T>& value() const
    {
        waitRead();
        return m_value;
    }

    // Takes in what another terminal changed (already in the store): the records named, by id,
    // or the whole list read again. Records replaced here are remembered, so that a list handed
    // back with one of them in it does not write it over the newer one.
    void pull(const StoreDb::Pulled& p)
    {
        if (m_later)
            return; // read later, as the store holds it by then
        std::erase_if(m_superseded, [](const Ptr<T>& r) { return r.use_count() == 1; });
        if (p.whole) {
            ListRead<T> r;
            m_store.withDb([&](StoreDb& db) { r = readList<T>(db, m_key); });
            if (!r.good)
                return;
            m_superseded.insert(m_superseded.end(), m_value.begin(), m_value.end());
            m_value = std::move(r.value);
            m_synced = r.allObjects && !r.asText;
            m_unreadable = false;
            return;
        }
        auto find = [this](const std::string& id) -> std::optional<std::size_t> {
            for (std::size_t i = 0; i < m_value.size(); ++i)
                if (recordId(*m_value[i]) == id)
                    return i;
            return std::nullopt;
        };
        for (const auto& rec : p.records) {
            // A record new on the server is another one even when its id is one this list has
            // (two terminals' sales of the same millisecond).
            std::optional<std::size_t> at;
            if (!rec.added)
                at = find(rec.id);
            if (rec.gone) {
                if (at) {
                    m_superseded.push_back(m_value[*at]);
                    m_value.erase(m_value.begin() + static_cast<std::ptrdiff_t>(*at));
                }
                continue;
            }
            const Json j = parseJson(rec.text);
            if (!j.is_object())
                continue;
            Ptr<T> fresh = share(T::fromJson(j));
            if (at) {
                m_superseded.push_back(std::exchange(m_value[*at], std::move(fresh)));
                continue;
            }
            const auto next = rec.next.empty() ? std::nullopt : find(rec.next);
            m_value.insert(m_value.begin() + static_cast<std::ptrdiff_t>(next.value_or(m_value.size())),
                           std::move(fresh));
        }
    }
    const QString& key() const { return m_key; }

    void set(Lista<T> next)
    {
        m_store.write(change(std::move(next)));
    }

    // The ops that store next, for writing together with other keys; the list takes next at once.
    StoreOps change(Lista<T> next)
    {
        finishRead();
        StoreOps op = diff(m_value, next);
        if (!m_superseded.empty())
            keepNewer(next);
        settle(next);
        m_value = std::move(next);
        return op;
    }

    // The op that puts item first (a new event), for writing together with other keys. A long list
    // grows at the front without being copied, so no record of it is touched.
    StoreOps prepend(Ptr<T> item)
    {
        finishRead();
        if (!m_synced || m_unreadable) {
            Lista<T> next;
            next.reserve(m_value.size() + 1);
            next.push_back(std::move(item));
            next.insert(next.end(), m_value.begin(), m_value.end());
            return change(std::move(next));
        }
        StoreOp op;
        op.kind = StoreOp::Kind::Add;
        op.key = m_key;
        op.at = StoreOp::At::Front;
        op.hint = 0;
        op.text = storedText(*item);
        m_value.insert(m_value.begin(), std::move(item));
        return {std::move(op)};
    }

private:
    struct Later
    {
        bool started = false;
        bool done = false; // set on the store's thread, read after waiting for it or being told
        ListRead<T> result;
    };

    // A list handed back with records other terminals have since replaced keeps the newer ones.
    void keepNewer(Lista<T>& next) const
    {
        std::unordered_map<std::string, Ptr<T>> now;
        for (auto& r : next) {
            if (std::find(m_superseded.begin(), m_superseded.end(), r) == m_superseded.end())
                continue;
            if (now.empty())
                for (const auto& c : m_value)
                    now.emplace(recordId(*c), c);
            if (const auto it = now.find(recordId(*r)); it != now.end())
                r = it->second;
        }
    }

    // Reading a list that is still being read waits for it; the cell is never a const object
    // (the frame owns it), so taking it in here is sound.
    void waitRead() const
    {
        if (m_later)
            const_cast<PersistList*>(this)->finishRead();
    }

    void adopt(ListRead<T> r)
    {
        m_value = std::move(r.value);
        if (!r.good) {
            m_value.clear();
            m_unreadable = true;
            return;
        }
        if (r.absent) {
            if (m_storeAbsent)
                write(m_value);
            return;
        }
        if (r.asText && r.allObjects) {
            StoreOp op;
            op.kind = StoreOp::Kind::List;
            op.key = m_key;
            op.items = std::move(r.texts);
            m_store.write({std::move(op)});
        }
        m_synced = r.allObjects;
    }

    void write(const Lista<T>& v) { m_store.write(diff(v, v)); }

    StoreOps diff(const Lista<T>& old, const Lista<T>& next)
    {
        StoreOp op;
        op.key = m_key;
        if (m_unreadable && next.size() == old.size() && std::equal(next.begin(), next.end(), old.begin())) {
            // Handed back unchanged (a charge passes every list along): the stored text it could
            // not read stays as it is.
            op.kind = StoreOp::Kind::Splice;
            return {std::move(op)};
        }
        if (!m_synced) {
            op.kind = StoreOp::Kind::List;
            op.items = listTexts(next, 0, next.size());
            m_synced = true;
            m_unreadable = false;
            return {std::move(op)};
        }
        const std::size_t n = old.size(), m = next.size();
        std::size_t p = 0;
        while (p < n && p < m && old[p] == next[p])
            ++p;
        std::size_t s = 0;
        while (s < n - p && s < m - p && old[n - 1 - s] == next[m - 1 - s])
            ++s;
        op.kind = StoreOp::Kind::Splice;
        op.pos = p;
        op.remove = n - p - s;
        if (op.remove == 0 && p == m - s)
            return {std::move(op)};
        if (auto byId = recordOps(old, next, p, s))
            return std::move(*byId);
        op.items = listTexts(next, p, m - s);
        return {std::move(op)};
    }

    // The records between the unchanged ends as changes by id: the ones gone, the ones changed,
    // the new ones where they stand. None when ids repeat there or records changed places: the
    // change then goes as a splice.
    std::optional<StoreOps> recordOps(const Lista<T>& old, const Lista<T>& next, std::size_t p,
                                                      std::size_t s)
    {
        const std::size_t n = old.size(), m = next.size();
        std::unordered_map<std::string, std::size_t> oldAt;
        for (std::size_t i = p; i < n - s; ++i)
            if (!oldAt.emplace(recordId(*old[i]), i).second)
                return std::nullopt;
        std::vector<std::string> nextIds;
        std::unordered_map<std::string, std::size_t> nextAt;
        std::size_t lastOld = p;
        for (std::size_t j = p; j < m - s; ++j) {
            nextIds.push_back(recordId(*next[j]));
            if (!nextAt.emplace(nextIds.back(), j).second)
                return std::nullopt;
            const auto it = oldAt.find(nextIds.back());
            if (it != oldAt.end()) {
                if (it->second < lastOld)
                    return std::nullopt;
                lastOld = it->second;
            }
        }
        StoreOps ops;
        // Gone first, from the end, so that each one's place is still where the program saw it.
        for (std::size_t i = n - s; i-- > p;) {
            const std::string id = recordId(*old[i]);
            if (nextAt.count(id))
                continue;
            StoreOp op;
            op.kind = StoreOp::Kind::Remove;
            op.key = m_key;
            op.id = id;
            op.hint = i;
            ops.push_back(std::move(op));
        }
        for (std::size_t j = p; j < m - s; ++j) {
            const std::string& id = nextIds[j - p];
            const auto was = oldAt.find(id);
            if (was != oldAt.end()) {
                // A record another terminal has since replaced is not this change's to write.
                if (old[was->second] != next[j] &&
                    std::find(m_superseded.begin(), m_superseded.end(), next[j]) == m_superseded.end()) {
                    StoreOp put = putOp(m_key, *old[was->second], *next[j], j);
                    // A record handed back as it was: written whole, it would undo what another
                    // terminal changed in it meanwhile.
                    if (put.fields.empty() && put.text == put.base)
                        continue;
                    ops.push_back(std::move(put));
                }
                continue;
            }
            StoreOp op;
            op.kind = StoreOp::Kind::Add;
            op.key = m_key;
            op.text = storedText(*next[j]);
            op.hint = j;
            // Before the next record that was already there; first or last when there is none.
            std::size_t k = j + 1;
            while (k < m - s && !oldAt.count(nextIds[k - p]))
                ++k;
            if (j == 0) {
                op.at = StoreOp::At::Front;
            } else if (k < m) {
                op.at = StoreOp::At::Before;
                op.anchor = k < m - s ? nextIds[k - p] : recordId(*next[k]);
            } else {
                op.at = StoreOp::At::Back;
            }
            ops.push_back(std::move(op));
        }
        return ops;
    }

    Store& m_store;
    QString m_key;
    Lista<T> m_value;
    bool m_synced = false;
    bool m_unreadable = false;
    bool m_storeAbsent = true;
    std::shared_ptr<Later> m_later; // while the list is still to be read
    Lista<T> m_superseded;          // records other terminals' changes replaced, while still held
};

} // namespace kelu
