#include "emoji_grid.h"

#include "ui/frame/widgets.h"

#include <QGridLayout>
#include <QPushButton>

namespace kelu {

EmojiGrid::EmojiGrid(const QStringList& emojis, const QString& chosen, int columns, QWidget* parent)
    : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    for (int i = 0; i < emojis.size(); ++i) {
        auto* b = button(emojis[i], "emoji", this);
        b->setFixedSize(36, 36);
        b->setToolTip(QStringLiteral("Elegir ícono"));
        b->setProperty("emoji", emojis[i]);
        const QString e = emojis[i];
        connect(b, &QPushButton::clicked, this, [this, e] {
            setChosen(e);
            emit this->chosen(e);
        });
        grid->addWidget(b, i / columns, i % columns);
        m_buttons.append(b);
    }
    setChosen(chosen);
}

void EmojiGrid::setChosen(const QString& emoji)
{
    for (auto* b : m_buttons) {
        const bool on = b->property("emoji").toString() == emoji;
        if (b->property("chosen").toBool() != on) {
            b->setProperty("chosen", on);
            repolish(b);
        }
    }
}

} // namespace kelu
