#pragma once

#include "model/json_view.h"
#include "model/records/lista.h"
#include "store.h"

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
    static Json write(const T& v) { return v.toJson(); }
};

template <> struct JsonCodec<QString>
{
    static std::optional<QString> read(const Json& j)
    {
        if (!j.is_string())
            return std::nullopt;
        return QString::fromStdString(j.get<std::string>());
    }
    static Json write(const QString& v) { return toStd(v); }
};

// A value bound to one key: read once (the default when the stored text is unusable), written
// back at once, and written again at every change.
template <class T> class Persist
{
public:
    Persist(Store& store, QString key, T fallback) : m_store(store), m_key(std::move(key))
    {
        std::optional<T> v;
        if (const auto t = store.text(m_key)) {
            const Json j = parseJson(*t);
            if (!j.is_discarded())
                v = JsonCodec<T>::read(j);
        }
        m_value = v ? std::move(*v) : std::move(fallback);
        write();
    }

    const T& value() const { return m_value; }
    void set(T v)
    {
        m_value = std::move(v);
        write();
    }
    const QString& key() const { return m_key; }

private:
    void write() { m_store.set(m_key, JsonCodec<T>::write(m_value)); }
    Store& m_store;
    QString m_key;
    T m_value;
};

// Element texts of the records of a list, in order.
template <class T> std::vector<std::string> listTexts(const Lista<T>& list, std::size_t from, std::size_t to)
{
    std::vector<std::string> out;
    out.reserve(to - from);
    for (std::size_t i = from; i < to; ++i)
        out.push_back(dumpJson(list[i]->toJson()));
    return out;
}

// Parses element texts into records, on two threads when the list is long.
template <class T> Lista<T> parseItems(const std::vector<std::string>& items, bool* allGood)
{
    auto part = [&items](std::size_t from, std::size_t to, bool* good) {
        Lista<T> out;
        out.reserve(to - from);
        for (std::size_t i = from; i < to; ++i) {
            const JsonDoc doc(items[i]);
            if (const JsonNode root = doc.root(); root.is_object())
                out.push_back(share(T::fromJson(root)));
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
        return out;
    }
    const std::size_t mid = n / 2;
    auto second = std::async(std::launch::async, part, mid, n, &goodB);
    Lista<T> out = part(0, mid, &goodA);
    Lista<T> tail = second.get();
    out.insert(out.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
    *allGood = goodA && goodB;
    return out;
}

// A list bound to one key. A change writes only the records that are not the very same objects
// as before (a new sale at the front writes one element), while the stored text stays the
// JSON array of the whole list.
template <class T> class PersistList
{
public:
    PersistList(Store& store, QString key) : m_store(store), m_key(std::move(key))
    {
        bool inItems = false;
        store.withDb([&](StoreDb& db) {
            const auto* e = db.entry(m_key);
            if (!e)
                return;
            if (e->list) {
                bool good = true;
                m_value = parseItems<T>(e->items, &good);
                inItems = good && !db.isDirty(m_key);
                return;
            }
            const Json j = parseJson(e->text);
            if (j.is_array())
                for (const auto& el : j)
                    if (el.is_object())
                        m_value.push_back(share(T::fromJson(el)));
        });
        m_synced = inItems;
        write(m_value);
    }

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

private:
    void write(const Lista<T>& v) { m_store.write({diff(v, v)}); }

    StoreOp diff(const Lista<T>& old, const Lista<T>& next)
    {
        StoreOp op;
        op.key = m_key;
        if (!m_synced) {
            op.kind = StoreOp::Kind::List;
            op.items = listTexts(next, 0, next.size());
            m_synced = true;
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
};

} // namespace kelu
