/*
 * Builds the pieces shared by the views shown once a bill is charged. addCobrado stacks a centred
 * check, a title and the dollar total, then one centred line with the bolívar figure, the payment
 * method's icon and its name. imprimirReciboButton makes the receipt button with its printer icon.
 */
#include "cobrado.h"

#include "model/bcv.h"
#include "model/catalogs.h"
#include "model/money.h"
#include "ui/frame/icons.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace kelu {

void addCobrado(QBoxLayout* box, QWidget* parent, const QString& title, double total, const QString& method,
                const QString& tras, const QString& bsName)
{
    auto* check = label(QStringLiteral("✅"), "h", parent);
    check->setStyleSheet(QStringLiteral("font-size: 46px;"));
    auto* titulo = label(title, "h", parent);
    auto* cobrado = label(QStringLiteral("$") + fmt(total), "price", parent);
    cobrado->setObjectName(QStringLiteral("cobradoLabel"));
    for (auto* l : {check, titulo, cobrado}) {
        l->setAlignment(Qt::AlignCenter);
        box->addWidget(l);
    }
    // Bs • the method's icon and name.
    const auto* pm = payMethod(method);
    auto* line = new QHBoxLayout;
    line->setSpacing(6);
    line->addStretch();
    // The bolívar figure is the total times the rate BCV() gives when the view is built.
    auto* bs = label(QStringLiteral("Bs ") + fmt(total * BCV()) + QStringLiteral(" •"), "sub", parent);
    bs->setObjectName(bsName);
    bs->setWordWrap(false);
    line->addWidget(bs);
    // A method key that payMethod does not know gets no icon and shows the key itself as its name.
    if (pm) {
        auto* icon = new Icon(QString::fromLatin1(pm->icon), 16, parent);
        icon->setObjectName(QStringLiteral("metodoIcon"));
        icon->setTint(Icon::Tint::Text2);
        line->addWidget(icon);
    }
    auto* name = label((pm ? pm->name : method) + tras, "sub", parent);
    name->setObjectName(QStringLiteral("metodoLabel"));
    name->setWordWrap(false);
    line->addWidget(name);
    line->addStretch();
    box->addLayout(line);
}

QPushButton* imprimirReciboButton(QWidget* parent)
{
    auto* print = button(QStringLiteral("Imprimir recibo"), "secondary", parent);
    print->setObjectName(QStringLiteral("imprimirReciboButton"));
    // The icon is drawn in the theme's current secondary text colour, at the parent's device pixel
    // ratio so it stays sharp on dense screens.
    print->setIcon(QIcon(
        iconPixmap(QStringLiteral("printer"), Theme::current().text2, 16, 2, parent->devicePixelRatioF())));
    return print;
}

} // namespace kelu
