#pragma once

#include <QColor>
#include <array>
#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

namespace kelu {

// The report's tiles and lists, painted from figures the core worked out. Each keeps its texts
// so that tests read what is on screen.

struct Tile
{
    QString label;
    QString value;
    QColor valueColor; // invalid: the text colour
    QString small;
    std::optional<QString> badge; // "▲ +50%"
    bool sube = true;
};

// The four KPI tiles: one row, or two by two when narrow.
class KpiTiles : public QWidget
{
    Q_OBJECT
public:
    KpiTiles(bool narrow, QWidget* parent = nullptr);
    void setTiles(const QList<Tile>& tiles);
    const QList<Tile>& tiles() const { return m_tiles; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool m_narrow;
    QList<Tile> m_tiles;
};

// A row of a painted list: an optional colour square, a name with a small note, an optional bar,
// and a value at the right with a small note under it.
struct Fila
{
    QColor square;    // invalid: none
    QString name;
    QString note;     // small, after the name
    double bar = -1;  // 0..1 of the bar's length; below 0: no bar
    QColor barColor;
    double barOpacity = 1;
    QString value;
    QColor valueColor; // invalid: the text colour
    QString valueNote; // small, under the value
    bool rule = false; // a dashed rule above the row
    bool strong = false;
    QString icon;     // a line icon in the square's colour instead of the square
    QString sub;      // a small second line under the name, instead of a bar
};

// A row with a name and a value; the other fields are set on it.
inline Fila fila(QString name, QString value, QColor valueColor = {})
{
    Fila f;
    f.name = std::move(name);
    f.value = std::move(value);
    f.valueColor = std::move(valueColor);
    return f;
}

class Filas : public QWidget
{
    Q_OBJECT
public:
    explicit Filas(QWidget* parent = nullptr);
    // empty is shown when there are no rows.
    void setFilas(const QList<Fila>& filas, const QString& empty);
    const QList<Fila>& filas() const { return m_filas; }
    const QString& empty() const { return m_empty; }
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int rowHeight(const Fila& f) const;
    QList<Fila> m_filas;
    QString m_empty;
};

// "¿A dónde va cada $ de venta?": the three-part bar over the rows, or a message.
class Composicion : public QWidget
{
    Q_OBJECT
public:
    explicit Composicion(QWidget* parent = nullptr);
    // Shares of the month's sales, each 0..1; no bar when none.
    void setBar(std::optional<std::array<double, 3>> shares);
    std::optional<std::array<double, 3>> shares() const { return m_shares; }
    QSize sizeHint() const override { return {300, m_shares ? 16 : 0}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    std::optional<std::array<double, 3>> m_shares;
};

} // namespace kelu
