/*
 * Implements the logic behind a recipe row's ingredient picker, which has two faces. It shows a
 * chip naming the current choice (or the new-ingredient option) until change() switches it to a
 * search. The search is filtered through matches() and ends with pick(). m_value and m_nuevo are
 * fixed at construction; only the query and the changing flag move.
 */
#include "picker_state.h"

#include "model/recipe.h"
#include "text_match.h"

namespace kelu {

const Ingrediente* PickerState::chosen() const
{
    // Null when no id is set or when the id is not in the list.
    return m_value.isEmpty() ? nullptr : findIngrediente(*m_ings, m_value);
}

bool PickerState::showsChip() const
{
    // A value whose ingredient is missing from the list shows the search instead of a chip.
    return !m_changing && (m_nuevo || chosen());
}

QString PickerState::chipText() const
{
    if (m_nuevo)
        return QStringLiteral("＋ Nuevo ingrediente");
    const auto* i = chosen();
    return i ? i->emoji + QLatin1Char(' ') + i->name : QString();
}

void PickerState::change()
{
    m_changing = true;
    m_q.clear();
}

QList<int> PickerState::matches() const
{
    QList<int> out;
    // Returns positions in the ingredient list rather than pointers, in list order.
    for (int i = 0; i < static_cast<int>(m_ings->size()); ++i)
        if (matchesSearch((*m_ings)[static_cast<std::size_t>(i)]->name, m_q))
            out.append(i);
    return out;
}

QString PickerState::noMatchLine() const
{
    // A blank search hides nothing: the list itself is empty.
    if (m_q.trimmed().isEmpty())
        return QStringLiteral("Aún no tienes ingredientes: crea el primero con “Nuevo ingrediente…”.");
    return QStringLiteral("Sin coincidencias para “") + m_q + QStringLiteral("”.");
}

QString PickerState::pick(const QString& idOrNew)
{
    // Returns to the chip face and clears the search. The new choice reaches the chip only through
    // the row that receives the returned value.
    m_changing = false;
    m_q.clear();
    return idOrNew;
}

} // namespace kelu
