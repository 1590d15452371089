#pragma once

#include "menu_builder_state.h"

#include <QWidget>

namespace kelu {

// The printable menu's dish list, painted: a category heading, then one row per dish with its
// tick box, emoji, name and muted price. A click or Space ticks and unticks a dish.
class MenuTicks : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HEADING_HEIGHT = 34;
    static constexpr int ROW_HEIGHT = 38;

    explicit MenuTicks(const MenuBuilderState& state, QWidget* parent = nullptr);

    // Where a dish's row is; empty for an unknown id.
    QRect rowRect(std::int64_t id) const;
    // What the list says, one entry per row: "ENTRADAS", "[x] 🧀 Tequeños | $5.00".
    QStringList texts() const;
    QSize sizeHint() const override { return {480, m_height}; }

signals:
    void toggled(std::int64_t id);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void leaveEvent(QEvent*) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    struct Row
    {
        QString heading;   // a category's heading row
        Ptr<Plato> plato;  // a dish row
        int top = 0;
        int height = 0;
    };
    int rowAt(int y) const;
    void moveCurrent(int step);

    const MenuBuilderState& m_state;
    QList<Row> m_rows;
    int m_height = 0;
    int m_hover = -1;
    int m_current = -1; // the dish row Space ticks
};

} // namespace kelu
