/*
 * Renders named line icons from SVG resource files into pixmaps, and wraps them in a small widget.
 * iconPixmap refuses names outside the fixed list, recolours the SVG text, rewrites its stroke
 * width, renders at the device pixel ratio and keeps the result in a process-wide cache keyed by
 * every input. Icon stores a name, size, tint, stroke and opacity, and calls iconPixmap on each
 * paint, so a theme change shows on the next repaint without rebuilding the widget.
 */
#include "icons.h"

#include "theme.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QSvgRenderer>

namespace kelu {

const QStringList& ICON_PATHS()
{
    static const QStringList names{
        QStringLiteral("home"),     QStringLiteral("receipt"),  QStringLiteral("utensils"), QStringLiteral("book"),
        QStringLiteral("package"),  QStringLiteral("cart"),     QStringLiteral("calculator"),
        QStringLiteral("chart"),    QStringLiteral("shield"),   QStringLiteral("lock"),     QStringLiteral("unlock"),
        QStringLiteral("printer"),  QStringLiteral("plus"),     QStringLiteral("pencil"),   QStringLiteral("trash"),
        QStringLiteral("card"),     QStringLiteral("phone"),    QStringLiteral("banknote"), QStringLiteral("coin"),
        QStringLiteral("dollar"),   QStringLiteral("download"), QStringLiteral("upload"),   QStringLiteral("sun"),
        QStringLiteral("moon"),     QStringLiteral("trending"),
    };
    return names;
}

QPixmap iconPixmap(const QString& name, const QColor& color, int size, qreal stroke, qreal dpr)
{
    // A name outside the list returns a null pixmap before any file is opened or anything is
    // cached.
    if (!ICON_PATHS().contains(name))
        return {};
    static QHash<QString, QPixmap> cache;
    // The key joins every input that changes the pixels, e.g. "plus|#ffffffff|16|2|1". Entries are
    // never removed, so the cache holds one pixmap per distinct combination used.
    const QString key = name + QLatin1Char('|') + color.name(QColor::HexArgb) + QLatin1Char('|') +
                        QString::number(size) + QLatin1Char('|') + QString::number(stroke) + QLatin1Char('|') +
                        QString::number(dpr);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QFile f(QStringLiteral(":/icons/lucide/") + name + QStringLiteral(".svg"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray svg = f.readAll();
    // Only RGB goes into the SVG text; the colour's alpha is applied as painter opacity below.
    svg.replace("currentColor", color.name(QColor::HexRgb).toLatin1());
    // Only an attribute written exactly as stroke-width="2" is rewritten; with stroke 2 the text
    // stays the same.
    svg.replace("stroke-width=\"2\"", QByteArray("stroke-width=\"" + QByteArray::number(stroke) + "\""));
    QSvgRenderer renderer(svg);
    // The size is in device pixels: 16 at ratio 2 gives 32 × 32, and setDevicePixelRatio later
    // makes it draw as 16 logical pixels.
    QPixmap pm(QSize(size, size) * dpr);
    pm.fill(Qt::transparent);
    {
        // The painter lives in its own block so it has finished with the pixmap before the ratio
        // is set and the pixmap is cached.
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(color.alphaF());
        renderer.render(&p);
    }
    pm.setDevicePixelRatio(dpr);
    cache.insert(key, pm);
    return pm;
}

Icon::Icon(const QString& name, int size, QWidget* parent) : QWidget(parent), m_name(name), m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Icon::setColor(const QColor& c)
{
    m_color = c;
    // Choosing a fixed colour switches the tint to Fixed; a later setTint overrides it without
    // clearing m_color.
    m_tint = Tint::Fixed;
    update();
}

void Icon::setTint(Tint t)
{
    m_tint = t;
    update();
}

void Icon::setStroke(qreal s)
{
    m_stroke = s;
    update();
}

void Icon::setOpacity(qreal o)
{
    m_opacity = o;
    update();
}

void Icon::paintEvent(QPaintEvent*)
{
    const Tokens& t = Theme::current();
    // The theme colour is looked up at paint time, so each repaint follows the current theme; any
    // tint other than Fixed, Text2 or Accent uses the text colour.
    const QColor c = m_tint == Tint::Fixed    ? m_color
                     : m_tint == Tint::Text2  ? t.text2
                     : m_tint == Tint::Accent ? t.accent
                                              : t.text;
    // After the first paint with the same colour, size, stroke and ratio this is only a cache
    // lookup.
    const QPixmap pm = iconPixmap(m_name, c, m_size, m_stroke, devicePixelRatioF());
    if (pm.isNull())
        return;
    QPainter p(this);
    p.setOpacity(m_opacity);
    p.drawPixmap(0, 0, pm);
}

} // namespace kelu
