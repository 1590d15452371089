#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QWidget>

#include <functional>

class QPainter;
class QRect;

namespace kelu {
struct Tokens;
}

namespace kelu::paint {

// Drawing helpers for the screens that paint long lists themselves instead of building a widget
// per item (a thousand rows of widgets and style sheets take seconds).

// The window's background: the bg token with a soft accent glow near the top right corner.
void background(QPainter& p, const QRect& area, const Tokens& t);

QFont bodyFont(int px, QFont::Weight weight = QFont::Normal);
QFont headingFont(int px, QFont::Weight weight = QFont::Bold);
QFont emojiFont(int px);

// A card: soft shadow, fill, 1 px border (or a given border colour and width).
void card(QPainter& p, const QRectF& r, const QColor& border = {}, qreal borderWidth = 1);
// A badge: text in colour on the same colour at alpha 0x1F; returns its width.
qreal badgeWidth(const QString& text);
void badge(QPainter& p, const QRectF& r, const QString& text, const QColor& color);
// A chip: surface, line border, muted text.
qreal chipWidth(const QString& text);
void chip(QPainter& p, const QRectF& r, const QString& text);

enum class ButtonKind {
    Secondary, // surface with a line border
    Accent,    // accent outline
    Tint,      // coral on a coral tint
    Danger,    // coral fill
    Ghost,     // transparent with a line border
};
void button(QPainter& p, const QRectF& r, const QString& text, ButtonKind kind, bool hover,
            const QString& icon = {}, const QColor& iconColor = {});

// Cards in as many equal columns as fit in `width` (each at least `minColumn` wide, `gap` apart),
// row by row. heightOf(i, columnWidth) is card i's own height; a row is as tall as its tallest
// card, and with `stretch` every card takes its row's height (else it keeps its own, top-aligned).
QList<QRectF> cardBoxes(int count, qreal width, qreal minColumn, qreal gap,
                        const std::function<qreal(int, qreal)>& heightOf, bool stretch);
// The height a list of boxes needs, with a small margin below; 0 for none.
int boxesHeight(const QList<QRectF>& boxes);

// The item under the mouse of a painted list changed to `next`: repaint, with a pointing hand over
// what can be pressed.
template <class Key> void hover(QWidget* w, Key& now, const Key& next, bool pressable)
{
    if (next == now)
        return;
    now = next;
    w->setCursor(pressable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    w->update();
}

} // namespace kelu::paint
