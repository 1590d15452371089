#pragma once

#include "plato_editor_state.h"
#include "ui/frame/overlay.h"

#include <optional>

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

    // The ingredients or dishes changed on another terminal: the dialog says so, and takes them
    // when asked or when saving.
    void datosCambiados(const Lista<Ingrediente>& ings, const Lista<Plato>& platos);

signals:
    void saved(const kelu::Plato& plato, const kelu::Lista<kelu::Ingrediente>& nuevos);

public slots:
    // Every row built again from the state, after it was changed from outside the dialog.
    void rebuildRows();
    void actualizar();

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
    QWidget* m_cambio;
    QPushButton* m_actualizar;
    std::optional<std::pair<Lista<Ingrediente>, Lista<Plato>>> m_nuevas; // not taken yet
};

} // namespace kelu
