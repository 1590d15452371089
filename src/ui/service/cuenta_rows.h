#pragma once

#include "model/records/mesa.h"

#include <QList>
#include <QWidget>

class QPainter;

namespace kelu {

// An emoji at the left of box, centred in its height; drawn from a scaled copy kept per size.
void paintEmoji(QPainter& p, const QRectF& box, const QString& emoji, int px);

// One account line as the map and the check-out paint it: emoji, the quantity in bold with "×",
// the name cut short with an ellipsis, and "$" + price × quantity on the right. minus, when not
// empty, is where the return button goes (drawn before the amount).
void paintLineaCuenta(QPainter& p, const QRectF& row, const LineaCuenta& l, int px, const QRectF& minus = {},
                      bool minusHover = false);

// The check-out's account rows, painted; in edit mode each row has a "−" that returns one portion.
class CuentaRows : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ROW_H = 40;

    explicit CuentaRows(QWidget* parent = nullptr);
    void setLineas(QList<LineaCuenta> lineas);
    void setEditMode(bool on);
    bool editMode() const { return m_edit; }

    int count() const { return static_cast<int>(m_lineas.size()); }
    const LineaCuenta& linea(int i) const { return m_lineas[i]; }
    // The "−" of a row, in this widget; empty outside edit mode.
    QRect minusRect(int row) const;
    QStringList texts(int row) const;

    QSize sizeHint() const override { return {400, count() * ROW_H}; }
    QSize minimumSizeHint() const override { return {200, count() * ROW_H}; }

signals:
    void devolver(std::int64_t dishId);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    bool event(QEvent* e) override;

private:
    int minusAt(const QPoint& pos) const;
    QList<LineaCuenta> m_lineas;
    bool m_edit = false;
    int m_hover = -1;
};

} // namespace kelu
