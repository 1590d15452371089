#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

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

} // namespace kelu::paint
