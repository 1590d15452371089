#pragma once

#include "model/recipe.h"
#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/plato.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace kelu {

// What one dish card shows.
struct DishCard
{
    double cost = 0;
    double margen = 0;
    QString margPct; // whole percent, exact for any margin
    Porciones max;
    QString badge;
    const char* badgeColor = "#2ED8A3";
    bool dimmed = false; // sold out
    bool justSaved = false;
    QStringList chips;
};

// The menu screen without its widgets.
class MenuState
{
public:
    bool verCostos = true;
    std::optional<std::int64_t> nuevoId;
    std::optional<std::int64_t> confirmDel;

    bool mostrarNum(bool unlocked) const { return unlocked && verCostos; }

    // Sections in category order, dishes in list order; unknown categories and empty sections left out.
    static QList<QPair<QString, Lista<Plato>>> sections(const Lista<Plato>& platos);
    DishCard card(const Plato& p, const Lista<Ingrediente>& ings) const;
    static QString chip(const LineaReceta& e, const Ingrediente& i);

    struct Saved
    {
        Lista<Ingrediente> ings;
        Lista<Plato> platos;
    };
    Saved guardarPlato(const Lista<Ingrediente>& ings, const Lista<Plato>& platos, const Plato& plato,
                       const Lista<Ingrediente>& nuevos);
    Lista<Plato> eliminarPlato(const Lista<Plato>& platos, std::int64_t id);
};

} // namespace kelu
