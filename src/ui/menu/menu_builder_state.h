#pragma once

#include "model/records/lista.h"
#include "model/records/plato.h"
#include "model/records/settings.h"
#include "print/menu_imprimible.h"

#include <QList>
#include <QSet>
#include <QString>

namespace kelu {

// The printable-menu dialog without its widget: currency, title and the dishes left out. Every
// opening starts with "usd", "Carta" and every dish ticked.
class MenuBuilderState
{
public:
    explicit MenuBuilderState(Lista<Plato> platos) : m_platos(std::move(platos)) {}

    QString moneda = MONEDA_USD;
    QString titulo = QStringLiteral("Carta");

    void toggle(std::int64_t id);
    bool incluido(std::int64_t id) const { return !m_excluidos.contains(id); }
    const QSet<std::int64_t>& excluidos() const { return m_excluidos; }

    // The dishes to print, in list order.
    Lista<Plato> visibles() const;
    int count() const;
    bool puedeImprimir() const { return count() > 0; }
    QString imprimirText() const; // "🖨️ Imprimir / Guardar PDF (8)"
    // Every dish, by category in first-occurrence order.
    QList<GrupoMenu> grupos() const { return porCategoria(m_platos); }

    MenuImprimible generar(const Perfil& perfil, double bcv) const;

    struct Moneda
    {
        QString key;
        QString label;
    };
    static const QList<Moneda>& monedas(); // "Solo $", "Solo Bs", "$ y Bs"

private:
    Lista<Plato> m_platos;
    QSet<std::int64_t> m_excluidos;
};

} // namespace kelu
