#pragma once

#include "model/records/ingrediente.h"
#include "model/records/lista.h"

#include <QList>
#include <QString>

namespace kelu {

inline const QString NUEVO_INGREDIENTE = QStringLiteral("__new__");

// The ingredient search box of a recipe row: a chip for the choice, or a search with a list.
class PickerState
{
public:
    PickerState(const Lista<Ingrediente>* ings, QString value, bool nuevo)
        : m_ings(ings), m_value(std::move(value)), m_nuevo(nuevo)
    {
    }

    bool showsChip() const;
    // The chip's text: "＋ Nuevo ingrediente" or the emoji and name of the choice.
    QString chipText() const;
    const QString& query() const { return m_q; }
    void setQuery(const QString& q) { m_q = q; }
    void change(); // chip pressed: back to the search face
    QList<int> matches() const;
    QString noMatchLine() const;
    // An ingredient id or NUEVO_INGREDIENTE; returns what the row receives.
    QString pick(const QString& idOrNew);

private:
    const Ingrediente* chosen() const;
    const Lista<Ingrediente>* m_ings;
    QString m_value;
    bool m_nuevo;
    QString m_q;
    bool m_changing = false;
};

} // namespace kelu
