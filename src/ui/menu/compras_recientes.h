#pragma once

#include "compras_state.h"

#include <QWidget>

namespace kelu {

// "Compras recientes", painted: icon, description cut to fit, the payment method and the amount.
class ComprasRecientes : public QWidget
{
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 58;

    explicit ComprasRecientes(QWidget* parent = nullptr);
    void setLineas(QList<ComprasState::Linea> lineas);
    const QList<ComprasState::Linea>& lineas() const { return m_lineas; }
    QSize sizeHint() const override { return {320, static_cast<int>(m_lineas.size()) * ROW_HEIGHT}; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QList<ComprasState::Linea> m_lineas;
};

} // namespace kelu
