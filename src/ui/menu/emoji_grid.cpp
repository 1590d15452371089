/*
 * Lays out fixed-size icon buttons in rows by hand and keeps one marked as chosen. Width decides
 * the column count, so the widget reports its height for a width and places buttons in
 * resizeEvent.
 */
#include "emoji_grid.h"

#include "ui/frame/widgets.h"

#include <QPushButton>
#include <algorithm>

namespace kelu {

namespace {
constexpr int CELL = 36;
constexpr int GAP = 2;
} // namespace

EmojiGrid::EmojiGrid(const QStringList& emojis, const QString& chosen, int columns, QWidget* parent)
    : QWidget(parent)
{
    // At least one column, since sizeFor divides by the column count.
    m_columns = std::max(1, columns);
    QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
    for (int i = 0; i < emojis.size(); ++i) {
        auto* b = button(emojis[i], "emoji", this);
        b->setFixedSize(CELL, CELL);
        b->setToolTip(QStringLiteral("Elegir ícono"));
        // Each button carries its emoji as a property; setChosen compares against it.
        b->setProperty("emoji", emojis[i]);
        const QString e = emojis[i];
        connect(b, &QPushButton::clicked, this, [this, e] {
            setChosen(e);
            emit this->chosen(e);
        });
        m_buttons.append(b);
    }
    setChosen(chosen);
}

int EmojiGrid::columnsFor(int width) const
{
    // A column takes 38 px but the last needs no gap: width 200 gives (200 + 2) / 38 = 5.
    return std::clamp((width + GAP) / (CELL + GAP), 1, m_columns);
}

QSize EmojiGrid::sizeFor(int columns) const
{
    const auto n = static_cast<int>(m_buttons.size());
    const int rows = (n + columns - 1) / columns;
    // With no buttons rows is 0 and the height clamps to 0 instead of −2.
    return {columns * (CELL + GAP) - GAP, std::max(0, rows * (CELL + GAP) - GAP)};
}

QSize EmojiGrid::sizeHint() const
{
    return sizeFor(m_columns);
}

QSize EmojiGrid::minimumSizeHint() const
{
    return sizeFor(std::min(m_columns, 6));
}

int EmojiGrid::heightForWidth(int width) const
{
    return sizeFor(columnsFor(width)).height();
}

void EmojiGrid::resizeEvent(QResizeEvent*)
{
    const int columns = columnsFor(width());
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->move((i % columns) * (CELL + GAP), (i / columns) * (CELL + GAP));
}

void EmojiGrid::setChosen(const QString& emoji)
{
    for (auto* b : m_buttons) {
        const bool on = b->property("emoji").toString() == emoji;
        // Only buttons whose state changes are re-polished.
        if (b->property("chosen").toBool() != on) {
            b->setProperty("chosen", on);
            repolish(b);
        }
    }
}

} // namespace kelu
