#pragma once

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kelu {

// The line icons: 24 × 24, stroke 2, round caps and joins, drawn in a given colour.
const QStringList& ICON_PATHS();
// A null pixmap for a name not in the set.
QPixmap iconPixmap(const QString& name, const QColor& color, int size = 16, qreal stroke = 2, qreal dpr = 1);

// An icon that follows the text colour of the theme (or a fixed colour) when it is drawn.
class Icon : public QWidget
{
    Q_OBJECT
public:
    enum class Tint
    {
        Text,
        Text2,
        Accent,
        Fixed
    };
    explicit Icon(const QString& name, int size = 16, QWidget* parent = nullptr);
    void setColor(const QColor& c); // a fixed colour
    void setTint(Tint t);           // a theme colour, looked up when drawn
    void setStroke(qreal s);
    void setOpacity(qreal o);
    const QString& name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString m_name;
    int m_size;
    QColor m_color;
    Tint m_tint = Tint::Text;
    qreal m_stroke = 2;
    qreal m_opacity = 1;
};

} // namespace kelu
