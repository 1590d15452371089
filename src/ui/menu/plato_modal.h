#pragma once

#include "plato_editor_state.h"
#include "ui/frame/overlay.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelu {

// The dish editor dialog, over the menu screen.
class PlatoModal : public Overlay
{
    Q_OBJECT
public:
    PlatoModal(const Lista<Ingrediente>& ings, const Lista<Plato>& platos, Ptr<Plato> editando,
               SemaforoCfg cfg, QWidget* over);

    PlatoEditorState& state() { return m_state; }

signals:
    void saved(const kelu::Plato& plato, const kelu::Lista<kelu::Ingrediente>& nuevos);

public slots:
    // Every row built again from the state, after it was changed from outside the dialog.
    void rebuildRows();

private:
    QWidget* makeRow(int index);
    // Only the row that changed is built again: the others keep what is typed in them.
    QWidget* replaceRow(int index);
    void addRow();
    void refreshPreview();
    void save();

    PlatoEditorState m_state;
    QLabel* m_bigEmoji;
    QVBoxLayout* m_rowsBox;
    QWidget* m_rowsHost;
    QLabel* m_cost;
    QLabel* m_profit;
    QLabel* m_pill;
    QPushButton* m_save;
};

} // namespace kelu
