/*
 * Builds a captioned number field whose mark sits inside the line edit's left padding, and
 * forwards the user's typing as the edited signal.
 */
#include "cost_field.h"

#include "ui/frame/number_field.h"
#include "ui/frame/widgets.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kelu {

CostField::CostField(const QString& caption, const QString& mark, const QString& value, QWidget* parent)
    : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(5);
    box->addWidget(label(caption, "label", this));
    m_edit = new QLineEdit(value, this);
    m_edit->setPlaceholderText(QStringLiteral("0"));
    numberField(m_edit);
    // Room for the mark inside the field, before the figure.
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { padding-left: 28px; }"));
    // The mark is a child of the line edit, so its geometry is in the edit's coordinates; mouse
    // transparency lets clicks through it reach the field.
    auto* m = label(mark, "hint", m_edit);
    m->setObjectName(QStringLiteral("markLabel"));
    m->setWordWrap(false);
    m->setAttribute(Qt::WA_TransparentForMouseEvents);
    m->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 600;"));
    m->setGeometry(13, 0, 14, m_edit->sizeHint().height());
    m->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    box->addWidget(m_edit);
    // textEdited fires only on user typing, not on a programmatic setText, so refilling the field
    // emits nothing.
    connect(m_edit, &QLineEdit::textEdited, this, &CostField::edited);
}

} // namespace kelu
