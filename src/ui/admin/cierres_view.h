#pragma once

#include "cierres.h"
#include "ui/frame/widgets.h"

namespace kelu {

// The saved closings, painted one row each: the day and its closing time at the left, the sales
// and the net profit at the right. A click (or Enter on the chosen row) opens the closing.
class CierresLista : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 58;

    explicit CierresLista(QWidget* parent = nullptr);
    void setFilas(QList<CierreFila> filas);
    const QList<CierreFila>& filas() const { return m_filas; }
    QRect rowRect(int i) const { return {0, i * ROW_HEIGHT, width(), ROW_HEIGHT}; }
    QSize sizeHint() const override { return {320, static_cast<int>(m_filas.size()) * ROW_HEIGHT}; }

signals:
    void abrir(int index);

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent*) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    // Up and Down choose a closing, Enter or Space opens it.
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

private:
    int rowAt(const QPointF& pos) const;
    QList<CierreFila> m_filas;
    int m_hover = -1;
    int m_current = 0;
};

// "Cierres anteriores": the newest saved closings, and all of them on request.
class CierresCard : public Card
{
    Q_OBJECT
public:
    static constexpr int SHOWN = 10;

    explicit CierresCard(QWidget* parent = nullptr);
    void setCierres(const Lista<CierreGuardado>& cierres);

signals:
    void abrir(int index);
    // "Exportar Excel": every saved closing as a spreadsheet.
    void exportar();

private:
    void refresh();
    QList<CierreFila> m_filas;
    bool m_todos = false;
    QLabel* m_vacio;
    QLabel* m_hint;
    CierresLista* m_lista;
    QPushButton* m_todosB;
    QPushButton* m_excelB;
};

} // namespace kelu
