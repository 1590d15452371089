/*
 * Holds the printable menu's choices without any widget. Only the dish list and the set of
 * excluded ids are stored; the visible dishes, the count, the print label and the document are all
 * worked out from those two.
 */
#include "menu_builder_state.h"

namespace kelu {

void MenuBuilderState::toggle(std::int64_t id)
{
    // QSet::remove reports whether the id was there. If so it is now included; if not it is
    // inserted and so excluded. For example, toggling 7 twice leaves the set as it was.
    if (!m_excluidos.remove(id))
        m_excluidos.insert(id);
}

Lista<Plato> MenuBuilderState::visibles() const
{
    Lista<Plato> out;
    for (const auto& p : m_platos)
        if (!m_excluidos.contains(p->id))
            out.push_back(p);
    return out;
}

// Gives the same number as visibles().size() without building the list. For example, with 8 dishes
// and 2 excluded the print label ends in "(6)".
int MenuBuilderState::count() const
{
    int n = 0;
    for (const auto& p : m_platos)
        n += m_excluidos.contains(p->id) ? 0 : 1;
    return n;
}

QString MenuBuilderState::imprimirText() const
{
    return QStringLiteral("🖨️ Imprimir / Guardar PDF (") + QString::number(count()) + QLatin1Char(')');
}

MenuImprimible MenuBuilderState::generar(const Perfil& perfil, double bcv) const
{
    return menuImprimible(perfil, visibles(), moneda, bcv, titulo);
}

const QList<MenuBuilderState::Moneda>& MenuBuilderState::monedas()
{
    // Built once, on first call; its order sets the order of the currency buttons.
    static const QList<Moneda> list{{MONEDA_USD, QStringLiteral("Solo $")},
                                    {MONEDA_BS, QStringLiteral("Solo Bs")},
                                    {MONEDA_AMBOS, QStringLiteral("$ y Bs")}};
    return list;
}

} // namespace kelu
