/*
 * Declares the rate editor widget, which owns its BcvEditorState and lends it out through state()
 * so callers can reach what the field and button mirror.
 */
#pragma once

#include "model/bcv_editor_state.h"

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kelu {

// The exchange-rate editor of the business settings.
class BcvEditor : public QWidget
{
    Q_OBJECT
public:
    BcvEditor(double current, std::function<void(double)> onChange, QWidget* parent = nullptr);
    BcvEditorState& state() { return m_state; }

private:
    void refresh();
    BcvEditorState m_state;
    QLineEdit* m_field;
    QPushButton* m_button;
};

} // namespace kelu
