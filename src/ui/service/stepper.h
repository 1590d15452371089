#pragma once

#include <QString>

class QLabel;
class QPushButton;
class QWidget;

namespace kelu {

// "−" value "+" in a row: buttons named <name>MenosButton and <name>MasButton around the label
// <name>Label, which is handed back in `label` when asked for.
QWidget* stepper(const QString& name, const QString& value, QWidget* parent, QPushButton** minus,
                 QPushButton** plus, QLabel** label = nullptr);

} // namespace kelu
