#pragma once

#include <QString>

class QBoxLayout;
class QPushButton;
class QWidget;

namespace kelu {

// The head of the view shown once a bill is charged, added to `box`: a check, the title, the total
// in dollars, and one line with the total in bolívares (a label named `bsName`), the payment
// method's icon and its name followed by `tras`.
void addCobrado(QBoxLayout* box, QWidget* parent, const QString& title, double total, const QString& method,
                const QString& tras, const QString& bsName);
// "Imprimir recibo", with the printer icon.
QPushButton* imprimirReciboButton(QWidget* parent);

} // namespace kelu
