#pragma once

#include "model/records/ingrediente.h"
#include "model/records/lista.h"
#include "model/records/plato.h"
#include "ui/reports/finance.h"

#include <QList>
#include <QString>
#include <optional>

namespace kelu {

struct RecipeRow
{
    std::int64_t key = 0;
    QString ing; // an existing ingredient's id, or empty
    QString q;   // quantity per portion, as typed
    bool nuevo = false;
    QString nName;
    QString nUnit = QStringLiteral("g");
    QString nCost;
    QString nStock;
    QString nEmoji = QStringLiteral("🥕");
};

// The dish editor without its widget: the typed dish, its recipe rows, the live preview and the
// save that builds the dish and any new ingredients.
class PlatoEditorState
{
public:
    PlatoEditorState(const Lista<Ingrediente>& ings, const Lista<Plato>& platos, Ptr<Plato> editando,
                     SemaforoCfg cfg);

    bool editMode() const { return m_editando != nullptr; }
    QString title() const;
    QString saveText() const;

    QString emoji;
    QString name;
    QString cat = QStringLiteral("Platos fuertes");
    QString price;
    QList<RecipeRow> rows;

    void addRow();
    void removeRow(int index);
    // A new ingredient's name starts as what was searched for, unless one was typed already.
    void pickInRow(int index, const QString& idOrNew, const QString& search = {});

    bool rowValida(const RecipeRow& r) const;
    double rowCost(const RecipeRow& r) const;
    double costoTotal() const;
    double precioN() const;
    double margen() const { return precioN() - costoTotal(); }
    std::optional<Semaforo> semaforo() const;
    bool puedeGuardar() const;
    // The unit shown after a row's quantity: the chosen ingredient's, empty when it is missing.
    QString rowUnit(const RecipeRow& r) const;

    struct Result
    {
        Plato plato;
        Lista<Ingrediente> nuevos;
    };
    std::optional<Result> guardar() const;

    const Lista<Ingrediente>& ings() const { return m_ings; }
    // The lists as they are now (changed on another terminal); what is typed stays.
    void setListas(const Lista<Ingrediente>& ings, const Lista<Plato>& platos)
    {
        m_ings = ings;
        m_platos = platos;
    }

private:
    Lista<Ingrediente> m_ings; // copies: the editor never refers to a list replaced meanwhile
    Lista<Plato> m_platos;
    Ptr<Plato> m_editando;
    SemaforoCfg m_cfg;
};

} // namespace kelu
