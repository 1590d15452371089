/*
 * Builds the exchange-rate editor, a rate field and a save button that both mirror a
 * BcvEditorState. Typing is handed to the state, and Enter or a click asks it to save. Each
 * stateChanged signal then redraws the field text, the button text, whether the button is enabled,
 * and its look. The state is the only source of truth, and the widgets never keep a value of their
 * own.
 */
#include "bcv_editor.h"

#include "model/bcv.h"
#include "number_field.h"
#include "widgets.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QStyle>
#include <QVBoxLayout>

namespace kelu {

BcvEditor::BcvEditor(double current, std::function<void(double)> onChange, QWidget* parent)
    : QWidget(parent), m_state(current, std::move(onChange))
{
    setObjectName(QStringLiteral("bcvEditor"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(10);
    box->addWidget(label(QStringLiteral("💱 Tasa BCV (Bs por $)"), "h2", this));
    auto* row = new QHBoxLayout;
    row->addWidget(label(QStringLiteral("Bs"), "body", this));
    m_field = new QLineEdit(m_state.text(), this);
    m_field->setObjectName(QStringLiteral("bcvEdit"));
    numberField(m_field, rateReads);
    row->addWidget(m_field, 1);
    row->addWidget(label(QStringLiteral("/ $"), "body", this));
    box->addLayout(row);
    box->addWidget(new LecturaAviso({m_field}, this));
    m_button = button(QString(), "primary", this);
    m_button->setObjectName(QStringLiteral("guardarTasaButton"));
    box->addWidget(m_button);
    box->addWidget(label(QStringLiteral("Al guardar, todos los precios en Bs se recalculan."), "hint", this));
    // textEdited fires only for the user's typing, never for setText, so the refresh's own writes
    // to the field do not reach the state again.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& t) { m_state.type(t); });
    connect(m_field, &QLineEdit::returnPressed, this, [this] { m_state.guardar(); });
    connect(m_button, &QPushButton::clicked, this, [this] { m_state.guardar(); });
    connect(&m_state, &BcvEditorState::stateChanged, this, &BcvEditor::refresh);
    // The button is created with no text, so this first refresh gives it its text and look before
    // it is shown.
    refresh();
}

void BcvEditor::refresh()
{
    // The text is set only when it differs, because setText puts the cursor at the end and would
    // disturb typing that the state echoes back unchanged.
    if (m_field->text() != m_state.text()) m_field->setText(m_state.text());
    m_button->setText(m_state.buttonText());
    const auto look = m_state.look();
    m_button->setEnabled(look != BcvEditorState::Look::Unchanged);
    m_button->setProperty("kind", look == BcvEditorState::Look::Saved ? QStringLiteral("saved")
                                                                      : QStringLiteral("primary"));
    // A stylesheet does not re-read a dynamic property on its own, so the button is unpolished and
    // polished again to apply the new "kind".
    m_button->style()->unpolish(m_button);
    m_button->style()->polish(m_button);
}

} // namespace kelu
