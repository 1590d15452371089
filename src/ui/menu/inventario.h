#pragma once

#include "ingredient_rows.h"
#include "inventario_state.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelu {

// The ingredient inventory: search, stock per row with the low mark, quick restock.
class Inventario : public QWidget
{
    Q_OBJECT
public:
    // replace hands the frame a whole new list.
    Inventario(const Lista<Ingrediente>& ings, std::function<void(Lista<Ingrediente>)> replace,
               QWidget* parent = nullptr);

    InventarioState& state() { return m_state; }

    IngredientRows* rows() const { return m_rows; }

public slots:
    // Another terminal changed these keys: the rows follow the list, keeping the search and the
    // restock being typed.
    void datosCambiados(const QStringList& claves);

private:
    void applyFilter();
    void restock(const QString& id, double qty);
    void openRow(const QString& id);

    const Lista<Ingrediente>& m_ings;
    std::function<void(Lista<Ingrediente>)> m_replace;
    InventarioState m_state;
    QLineEdit* m_search;
    QPushButton* m_clear;
    QLabel* m_count;
    QWidget* m_noResults;
    QLabel* m_noResultsTitle;
    QLabel* m_noResultsLine;
    QWidget* m_list;
    IngredientRows* m_rows;
};

} // namespace kelu
