#pragma once

#include "model/json_view.h"
#include "model/records/lista.h"
#include "store.h"
#include "text_pool.h"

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
    StoreOp resyncOp()
    {
        finishRead();
        return diff(m_value, m_value);
    }

    const Lista<T>& value() const
    {
        waitRead();
        return m_value;
    }
    const QString& key() const { return m_key; }

    void set(Lista<T> next)
    {
        auto op = change(std::move(next));
        m_store.write({std::move(op)});
    }

    // The op that stores next, for writing together with other keys; the list takes next at once.
    StoreOp change(Lista<T> next)
    {
        finishRead();
        StoreOp op = diff(m_value, next);
        m_value = std::move(next);
        return op;
    }

    // The op that puts item first (a new event), for writing together with other keys. A long list
    // grows at the front without being copied, so no record of it is touched.
    StoreOp prepend(Ptr<T> item)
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
        op.kind = StoreOp::Kind::Splice;
        op.key = m_key;
        op.items.push_back(storedText(*item));
        m_value.insert(m_value.begin(), std::move(item));
        return op;
    }

private:
    struct Later
    {
        bool started = false;
        bool done = false; // set on the store's thread, read after waiting for it or being told
        ListRead<T> result;
    };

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
    bool m_storeAbsent = true;
    std::shared_ptr<Later> m_later; // while the list is still to be read
};

} // namespace kelu
