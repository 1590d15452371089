#pragma once

#include "balance_state.h"

#include <QWidget>

namespace kelu {

// "Ventas por día/mes": one painted row per period, newest first; only the rows in view are
// drawn, so a thousand days cost what a dozen do. Pressing a row chooses its period.
class PeriodRows : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 50;

    explicit PeriodRows(const BalanceState& state, QWidget* parent = nullptr);
    // The periods or the chosen one changed.
    void refresh();
    QRect rowRect(int row) const { return {0, row * ROW_HEIGHT, width(), ROW_HEIGHT}; }
    int rowCount() const { return static_cast<int>(m_state.periodos().size()); }
    // Rows painted by the last paint, for tests of drawing only what is seen.
    int paintedRows() const { return m_painted; }

    QSize sizeHint() const override { return {400, rowCount() * ROW_HEIGHT}; }

signals:
    void elegido(int key);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;

private:
    const BalanceState& m_state;
    int m_hover = -1;
    int m_painted = 0;
};

} // namespace kelu
