/*
 * Holds the dish editor's typed values, validates them, computes a live cost and margin, and
 * builds the result of a save. The constructor fills the fields from the dish being edited, or
 * from defaults for a new dish. The widget writes into the public fields and rows, then reads the
 * totals and semaforo for its preview. guardar turns valid rows into recipe lines, reusing
 * existing ingredients by id or by name and creating new ones for the rest.
 */
#include "plato_editor_state.h"

#include "model/catalogs.h"
#include "model/clock.h"
#include "model/ids.h"
#include "model/money.h"
#include "model/recipe.h"
#include "picker_state.h"
#include "text_match.h"

namespace kelu {

PlatoEditorState::PlatoEditorState(const Lista<Ingrediente>& ings, const Lista<Plato>& platos,
                                   Ptr<Plato> editando, SemaforoCfg cfg)
    : m_ings(ings), m_platos(platos), m_editando(std::move(editando)), m_cfg(cfg)
{
    if (!m_editando) {
        emoji = QStringLiteral("🍽️");
        // A new dish starts with one blank row with key 1 and no ingredient chosen.
        rows.append(RecipeRow{1, {}, {}, false, {}, QStringLiteral("g"), {}, {}, QStringLiteral("🥕")});
        return;
    }
    const Plato& p = *m_editando;
    emoji = p.emoji.isEmpty() ? QStringLiteral("🍽️") : p.emoji;
    name = p.name;
    // A missing category falls back to the same default as the field's initializer.
    cat = p.cat.isEmpty() ? QStringLiteral("Platos fuertes") : p.cat;
    price = fieldText(p.price);
    // Rows for an existing recipe get keys 1, 2, 3, in recipe order, and take the remaining fields
    // from RecipeRow's defaults.
    std::int64_t key = 1;
    for (const auto& e : p.recipe) {
        RecipeRow r;
        r.key = key++;
        r.ing = e.i;
        r.q = fieldText(e.q);
        rows.append(r);
    }
}

QString PlatoEditorState::title() const
{
    return editMode() ? QStringLiteral("Editar plato") : QStringLiteral("Nuevo plato 🍳");
}

QString PlatoEditorState::saveText() const
{
    if (!puedeGuardar()) return QStringLiteral("Completa nombre, precio e ingrediente");
    return editMode() ? QStringLiteral("Guardar cambios ✓") : QStringLiteral("Guardar plato ✓");
}

void PlatoEditorState::addRow()
{
    RecipeRow r;
    // Keys only need to be unique within rows: the widget finds a row by key after earlier rows
    // are removed.
    r.key = Clock::nowMs();
    for (const auto& existing : rows) // two rows added in the same millisecond stay apart
        if (existing.key >= r.key) r.key = existing.key + 1;
    rows.append(r);
}

void PlatoEditorState::removeRow(int index)
{
    // Out-of-range indices, including -1, are ignored.
    if (index >= 0 && index < rows.size()) rows.removeAt(index);
}

void PlatoEditorState::pickInRow(int index, const QString& idOrNew, const QString& search)
{
    if (index < 0 || index >= rows.size()) return;
    RecipeRow& r = rows[index];
    if (idOrNew == NUEVO_INGREDIENTE) {
        // Choosing a new ingredient drops any earlier chosen id, so the row counts as new from
        // then on.
        r.ing.clear();
        r.nuevo = true;
        if (r.nName.trimmed().isEmpty()) r.nName = search;
    } else {
        r.ing = idOrNew;
        r.nuevo = false;
    }
}

bool PlatoEditorState::rowValida(const RecipeRow& r) const
{
    // Written as a negation so that zero, negative values and NaN all fail.
    if (!(readNumber(r.q) > 0)) return false;
    // A new ingredient row needs a name and a unit, while any other row needs a chosen id. The
    // typed cost and stock are not required.
    return r.nuevo ? !r.nName.trimmed().isEmpty() && !r.nUnit.isEmpty() : !r.ing.isEmpty();
}

double PlatoEditorState::rowCost(const RecipeRow& r) const
{
    const double q = readNumber(r.q);
    // A new row costs its quantity times the typed unit cost: 150 at 0.02 gives 3. A chosen id
    // missing from the list costs 0.
    if (r.nuevo) return q * readNumber(r.nCost);
    const auto* i = findIngrediente(m_ings, r.ing);
    return i ? q * i->cost : 0;
}

double PlatoEditorState::costoTotal() const
{
    double sum = 0;
    for (const auto& r : rows)
        if (rowValida(r)) sum += rowCost(r);
    return sum;
}

double PlatoEditorState::precioN() const
{
    return readNumber(price);
}

std::optional<Semaforo> PlatoEditorState::semaforo() const
{
    // Without a positive price there is no level to show, and the widget hides it.
    return precioN() > 0 ? fzSemaforo(precioN(), costoTotal(), m_cfg) : std::nullopt;
}

bool PlatoEditorState::puedeGuardar() const
{
    // At least one valid row is needed. Invalid rows are skipped at save time rather than blocking
    // it.
    if (name.trimmed().isEmpty() || !(precioN() > 0)) return false;
    for (const auto& r : rows)
        if (rowValida(r)) return true;
    return false;
}

QString PlatoEditorState::rowUnit(const RecipeRow& r) const
{
    const auto* i = findIngrediente(m_ings, r.ing);
    return i ? i->unit : QString();
}

std::optional<PlatoEditorState::Result> PlatoEditorState::guardar() const
{
    if (!puedeGuardar()) return std::nullopt;
    Result out;
    const std::int64_t now = Clock::nowMs();
    // Checks a candidate id against both the existing list and the ingredients created earlier in
    // this save.
    auto idTaken = [&](const QString& id) {
        if (findIngrediente(m_ings, id)) return true;
        for (const auto& n : out.nuevos)
            if (n->id == id) return true;
        return false;
    };
    // idx counts valid rows handled so far and is only used to make generated ids distinct.
    int idx = 0;
    for (const auto& r : rows) {
        if (!rowValida(r)) continue;
        const double q = readNumber(r.q);
        if (!r.nuevo) {
            out.plato.recipe.append(LineaReceta{r.ing, q, {}});
            ++idx;
            continue;
        }
        // A new ingredient whose trimmed name matches an existing one, ignoring case, reuses that
        // ingredient instead of creating a second one.
        const QString wanted = r.nName.trimmed().toLower();
        const Ingrediente* match = nullptr;
        for (const auto& i : m_ings)
            if (i->name.trimmed().toLower() == wanted) {
                match = i.get();
                break;
            }
        if (match) {
            out.plato.recipe.append(LineaReceta{match->id, q, {}});
            ++idx;
            continue;
        }
        QString id = slug(r.nName);
        // A name that yields an empty slug gets a generated id from the time and row count.
        if (id.isEmpty())
            id = QStringLiteral("ing_") + QString::number(now) + QLatin1Char('_') + QString::number(idx);
        // A taken id gets the time and row count appended, for example "tocineta_" followed by now
        // and idx.
        if (idTaken(id)) id = id + QLatin1Char('_') + QString::number(now) + QString::number(idx);
        Ingrediente n;
        n.id = id;
        n.name = r.nName.trimmed();
        // A new ingredient without a chosen emoji gets a fixed default.
        n.emoji = r.nEmoji.isEmpty() ? QStringLiteral("🧺") : r.nEmoji;
        n.unit = r.nUnit;
        n.stock = readNumber(r.nStock);
        n.cost = readNumber(r.nCost);
        out.nuevos.push_back(share(n));
        out.plato.recipe.append(LineaReceta{id, q, {}});
        ++idx;
    }
    // Editing keeps the dish's id. A new dish gets nextId of the current list, which setListas may
    // have refreshed.
    out.plato.id = m_editando ? m_editando->id : nextId(m_platos);
    out.plato.name = name.trimmed();
    out.plato.cat = cat;
    out.plato.emoji = emoji;
    out.plato.price = precioN();
    return out;
}

} // namespace kelu
