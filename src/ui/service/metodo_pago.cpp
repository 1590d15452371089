/*
 * Builds one choice button per payment method in PAY() order, two to a row, and stores each
 * method's key in the button's "method" property. A click only emits elegido with the key. The
 * look of the buttons changes only when setMetodo is called. setMetodo looks each button's method
 * up by that key and colours the icon, text, border and background of the matching one; nullopt
 * leaves every button unmarked.
 */
#include "metodo_pago.h"

#include "model/catalogs.h"
#include "ui/frame/icons.h"
#include "ui/frame/theme.h"
#include "ui/frame/widgets.h"

#include <QGridLayout>
#include <QPushButton>

namespace kelu {

MetodoPago::MetodoPago(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("metodoPago"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(6);
    for (int i = 0; i < static_cast<int>(PAY().size()); ++i) {
        const auto& pm = PAY()[static_cast<std::size_t>(i)];
        const QString key = QString::fromLatin1(pm.key);
        auto* b = button(pm.name, "choice", this);
        b->setObjectName(QStringLiteral("metodoButton"));
        b->setProperty("method", key);
        connect(b, &QPushButton::clicked, this, [this, key] { emit elegido(key); });
        // Index over 2 gives the row and index mod 2 the column, so method 3 sits at row 1, column
        // 1.
        grid->addWidget(b, i / 2, i % 2);
        m_buttons.append(b);
    }
    setMetodo(std::nullopt);
}

void MetodoPago::setMetodo(const std::optional<QString>& key)
{
    const Tokens& t = Theme::current();
    for (auto* b : m_buttons) {
        const auto* pm = payMethod(b->property("method").toString());
        // A nullopt key equals no method's key, so no button counts as chosen.
        const bool chosen = key == QString::fromLatin1(pm->key);
        const QColor c(QString::fromLatin1(pm->color));
        b->setIcon(QIcon(iconPixmap(QString::fromLatin1(pm->icon), chosen ? c : t.text2, 16, 2, devicePixelRatioF())));
        // Alpha 26 out of 255 is about 10 % of the colour. The empty stylesheet returns an
        // unchosen button to the default style.
        b->setStyleSheet(chosen ? QStringLiteral("color: %1; border: 1px solid %1; background: %2;")
                                      .arg(c.name(), Theme::css(QColor(c.red(), c.green(), c.blue(), 26)))
                                : QString());
    }
}

} // namespace kelu
