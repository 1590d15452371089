/*
 * Builds a row of a minus button, a centred value label and a plus button. It hands the buttons
 * back through minus and plus, which must not be null, and the label through label only when that
 * pointer is given.
 */
#include "stepper.h"

#include "ui/frame/widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kelu {

QWidget* stepper(const QString& name, const QString& value, QWidget* parent, QPushButton** minus,
                 QPushButton** plus, QLabel** label)
{
    auto* w = new QWidget(parent);
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    *minus = button(QStringLiteral("−"), "icon", w);
    (*minus)->setObjectName(name + QStringLiteral("MenosButton"));
    (*minus)->setFixedWidth(34);
    // Qualified because the parameter named label hides the helper function of the same name.
    auto* v = kelu::label(value, "h2", w);
    v->setObjectName(name + QStringLiteral("Label"));
    v->setAlignment(Qt::AlignCenter);
    v->setMinimumWidth(26);
    *plus = button(QStringLiteral("+"), "icon", w);
    (*plus)->setObjectName(name + QStringLiteral("MasButton"));
    (*plus)->setFixedWidth(34);
    row->addWidget(*minus);
    row->addWidget(v);
    row->addWidget(*plus);
    if (label)
        *label = v;
    return w;
}

} // namespace kelu
