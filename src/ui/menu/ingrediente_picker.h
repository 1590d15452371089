#pragma once

#include "picker_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QScrollArea;

namespace kelu {

// The ingredient search box of a recipe row (also used by the purchases screen).
class IngredientePicker : public QWidget
{
    Q_OBJECT
public:
    IngredientePicker(const Lista<Ingrediente>& ings, const QString& value, bool nuevo,
                      const QString& placeholder = QStringLiteral("Buscar ingrediente…"),
                      QWidget* parent = nullptr);

    const PickerState& state() const { return m_state; }

signals:
    // An ingredient id, or NUEVO_INGREDIENTE; search is the trimmed search text at that moment, the
    // name a new ingredient starts with.
    void selected(const QString& idOrNew, const QString& search);

private:
    void showFace(bool focusSearch);
    void buildList();
    void filterList();
    const Lista<Ingrediente>& m_ings;
    PickerState m_state;
    QPushButton* m_chip;
    QLabel* m_chipText;
    QWidget* m_search;
    QLineEdit* m_field;
    QScrollArea* m_scroll;
    QVBoxLayout* m_listBox;
    // One entry per ingredient, built the first time the list shows, then only shown or hidden.
    QList<QPushButton*> m_entries;
    QLabel* m_none = nullptr;
};

} // namespace kelu
