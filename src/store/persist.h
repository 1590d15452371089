#pragma once

#include "model/json_view.h"
#include "model/records/lista.h"
#include "store.h"

#include <algorithm>
#include <atomic>
#include <future>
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
    Persist(Store& store, QString key, T fallback) : m_store(store), m_key(std::move(key))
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
        if (absent)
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

private:
    void write() { m_store.setText(m_key, JsonCodec<T>::text(m_value)); }
    Store& m_store;
    QString m_key;
    T m_value;
    bool m_unreadable = false;
};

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
        for (std::size_t i = from; i < to; ++i) {
            const JsonDoc doc(items[i]);
            const JsonNode root = doc.root();
            if (root.is_object())
                out.push_back(share(T::fromJson(root)));
            else if (root.valid())
                objects = false;
            else
                *good = false;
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

// A list bound to one key. A change writes only the records that are not the very same objects
// as before (a new sale at the front writes one element), while the stored text stays the
// JSON array of the whole list. At start nothing stored is rewritten: an absent list is stored
// empty, a list kept as one text is split into its elements exactly as they were, and a list
// that cannot be read is left alone until the next change.
template <class T> class PersistList
{
public:
    PersistList(Store& store, QString key) : m_store(store), m_key(std::move(key))
    {
        bool absent = false, good = true, allObjects = true, asText = false;
        std::vector<std::string> texts; // a list kept as one text: its elements as they were
        store.withDb([&](StoreDb& db) {
            const auto* e = db.entry(m_key);
            if (!e) {
                absent = true;
                return;
            }
            if (e->list) {
                m_value = parseItems<T>(e->items, &good, &allObjects);
                allObjects = allObjects && !db.isDirty(m_key);
                return;
            }
            const JsonDoc doc(e->text);
            const JsonNode root = doc.root();
            if (root.is_null()) {
                absent = true;
                return;
            }
            good = root.is_array();
            asText = true;
            for (JsonNode el = root.firstChild(); good && el.valid(); el = el.next()) {
                if (el.is_object()) {
                    m_value.push_back(share(T::fromJson(el)));
                    texts.emplace_back(el.raw());
                } else {
                    allObjects = false;
                }
            }
        });
        if (!good) {
            m_value.clear();
            m_unreadable = true;
            return;
        }
        if (absent) {
            write(m_value);
            return;
        }
        if (asText && allObjects) {
            StoreOp op;
            op.kind = StoreOp::Kind::List;
            op.key = m_key;
            op.items = std::move(texts);
            m_store.write({std::move(op)});
        }
        m_synced = allObjects;
    }

    // The stored text was there but could not be read; memory holds an empty list. Stays true
    // until the list is changed.
    bool unreadable() const { return m_unreadable; }
    // After a refused or failed write: the next change stores the whole list from memory.
    void resync() { m_synced = false; }
    // The op that stores the list as memory holds it (whole, after resync()).
    StoreOp resyncOp() { return diff(m_value, m_value); }

    const Lista<T>& value() const { return m_value; }
    const QString& key() const { return m_key; }

    void set(Lista<T> next)
    {
        auto op = change(std::move(next));
        m_store.write({std::move(op)});
    }

    // The op that stores next, for writing together with other keys; the list takes next at once.
    StoreOp change(Lista<T> next)
    {
        StoreOp op = diff(m_value, next);
        m_value = std::move(next);
        return op;
    }

    // The op that puts item first (a new event), for writing together with other keys. A long list
    // grows at the front without being copied, so no record of it is touched.
    StoreOp prepend(Ptr<T> item)
    {
        if (!m_synced || m_unreadable) {
            Lista<T> next;
            next.reserve(m_value.size() + 1);
            next.push_back(std::move(item));
            next.insert(next.end(), m_value.begin(), m_value.end());
            return change(std::move(next));
        }
        StoreOp op;
        op.kind = StoreOp::Kind::Splice;
        op.key = m_key;
        op.items.push_back(storedText(*item));
        m_value.insert(m_value.begin(), std::move(item));
        return op;
    }

private:
    void write(const Lista<T>& v) { m_store.write({diff(v, v)}); }

    StoreOp diff(const Lista<T>& old, const Lista<T>& next)
    {
        StoreOp op;
        op.key = m_key;
        if (m_unreadable && next.size() == old.size() && std::equal(next.begin(), next.end(), old.begin())) {
            // Handed back unchanged (a charge passes every list along): the stored text it could
            // not read stays as it is.
            op.kind = StoreOp::Kind::Splice;
            return op;
        }
        if (!m_synced) {
            op.kind = StoreOp::Kind::List;
            op.items = listTexts(next, 0, next.size());
            m_synced = true;
            m_unreadable = false;
            return op;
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
        op.items = listTexts(next, p, m - s);
        return op;
    }

    Store& m_store;
    QString m_key;
    Lista<T> m_value;
    bool m_synced = false;
    bool m_unreadable = false;
};

} // namespace kelu
