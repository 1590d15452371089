#include "paint.h"

#include "icons.h"
#include "theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace kelu::paint {

void background(QPainter& p, const QRect& area, const Tokens& t)
{
    p.fillRect(area, t.bg);
    const QPointF centre(area.right() + 1 - 120, area.top() + 60);
    QRadialGradient glow(centre, 560);
    QColor a = t.accent;
    a.setAlpha(33);
    glow.setColorAt(0, a);
    a.setAlpha(0);
    glow.setColorAt(1, a);
    p.fillRect(area, glow);
}

QFont bodyFont(int px, QFont::Weight weight)
{
    QFont f(fonts::BODY);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QFont headingFont(int px, QFont::Weight weight)
{
    QFont f(fonts::HEADING);
    f.setPixelSize(px);
    f.setWeight(weight);
    return f;
}

QFont emojiFont(int px)
{
    QFont f(fonts::BODY);
    f.setPixelSize(px);
    return f;
}

void card(QPainter& p, const QRectF& r, const QColor& border, qreal borderWidth)
{
    const Tokens& t = Theme::current();
    p.save();
    p.setPen(Qt::NoPen);
    // A cheap soft shadow: a few widening translucent outlines below the card.
    for (int i = 4; i >= 1; --i) {
        QColor s = t.shadowFar;
        s.setAlphaF(s.alphaF() / (2 * i));
        p.setBrush(s);
        p.drawRoundedRect(r.adjusted(-i + 1, i, i - 1, i + 1), radius::CARD + i, radius::CARD + i);
    }
    p.setBrush(t.card);
    p.setPen(QPen(border.isValid() ? border : t.line, borderWidth));
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius::CARD, radius::CARD);
    p.restore();
}

qreal badgeWidth(const QString& text)
{
    static const QFontMetricsF fm(bodyFont(11, QFont::Bold));
    return fm.horizontalAdvance(text) + 18;
}

void badge(QPainter& p, const QRectF& r, const QString& text, const QColor& color)
{
    p.save();
    QColor bg = color;
    bg.setAlpha(0x1F);
    p.setPen(Qt::NoPen);
    p.setBrush(bg);
    p.drawRoundedRect(r, radius::CHIP, radius::CHIP);
    p.setPen(color);
    p.setFont(bodyFont(11, QFont::Bold));
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

qreal chipWidth(const QString& text)
{
    static const QFontMetricsF fm(bodyFont(12));
    return fm.horizontalAdvance(text) + 18;
}

void chip(QPainter& p, const QRectF& r, const QString& text)
{
    const Tokens& t = Theme::current();
    p.save();
    p.setPen(QPen(t.line, 1));
    p.setBrush(t.surface2);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), radius::CHIP, radius::CHIP);
    p.setPen(t.text2);
    p.setFont(bodyFont(12));
    p.drawText(r, Qt::AlignCenter, text);
    p.restore();
}

void button(QPainter& p, const QRectF& r, const QString& text, ButtonKind kind, bool hover, const QString& icon,
            const QColor& iconColor)
{
    const Tokens& t = Theme::current();
    p.save();
    QColor fill = Qt::transparent, border = Qt::transparent, fg = t.text;
    switch (kind) {
    case ButtonKind::Secondary:
        fill = t.surface2;
        border = hover ? t.accent : t.line;
        break;
    case ButtonKind::Accent:
        fill = hover ? QColor(225, 102, 63, 30) : Qt::transparent;
        border = t.accent;
        fg = t.accent;
        break;
    case ButtonKind::Tint:
        fill = QColor(225, 102, 63, hover ? 60 : 31);
        fg = colors::CORAL;
        break;
    case ButtonKind::Danger:
        fill = colors::CORAL;
        fg = colors::INK;
        break;
    case ButtonKind::Ghost:
        fill = hover ? t.surface2 : Qt::transparent;
        border = t.line;
        fg = hover ? t.text : t.text2;
        break;
    }
    p.setPen(border.alpha() ? QPen(border, 1) : Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
    p.setFont(bodyFont(13, QFont::Bold));
    const qreal textW = QFontMetricsF(p.font()).horizontalAdvance(text);
    qreal x = r.center().x() - textW / 2;
    if (!icon.isEmpty()) {
        const QPixmap pm = iconPixmap(icon, iconColor.isValid() ? iconColor : fg, 14, 2, p.device()->devicePixelRatioF());
        const qreal total = 14 + (text.isEmpty() ? 0 : 6 + textW);
        x = r.center().x() - total / 2;
        p.drawPixmap(QPointF(x, r.center().y() - 7), pm);
        x += 20;
    }
    p.setPen(fg);
    p.drawText(QRectF(x, r.top(), textW + 2, r.height()), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.restore();
}

} // namespace kelu::paint
