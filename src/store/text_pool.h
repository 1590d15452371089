#pragma once

#include "model/records/compra.h"
#include "model/records/devolucion.h"
#include "model/records/venta.h"

#include <QSet>
#include <QString>

namespace kelu {

// The same few texts (payment methods, origins, dish names) recur in every record of a long
// list; records read through one pool share one copy of each.
class TextPool
{
public:
    void share(QString& s)
    {
        if (s.isEmpty())
            return;
        const auto it = m_texts.constFind(s);
        if (it != m_texts.constEnd())
            s = *it;
        else
            m_texts.insert(s);
    }
    void share(std::optional<QString>& s)
    {
        if (s)
            share(*s);
    }

private:
    QSet<QString> m_texts;
};

template <class T> void shareTexts(T&, TextPool&)
{
}

inline void shareTexts(Venta& v, TextPool& pool)
{
    pool.share(v.method);
    pool.share(v.origen);
    for (auto& l : v.items)
        pool.share(l.name);
    v.items.squeeze(); // read line by line, the list grew with room to spare
}

inline void shareTexts(Compra& c, TextPool& pool)
{
    pool.share(c.tipo);
    pool.share(c.desc);
    pool.share(c.method);
    pool.share(c.ingId);
    pool.share(c.unit);
}

inline void shareTexts(Devolucion& d, TextPool& pool)
{
    pool.share(d.name);
    pool.share(d.emoji);
    pool.share(d.origen);
}

} // namespace kelu
