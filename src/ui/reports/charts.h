#pragma once

#include "reportes_figuras.h"

#include <QWidget>

namespace kelu {

// The report's charts, painted to scale with their grid and axis labels. Hovering a bar or a
// point shows its tip inside the chart.
class Chart : public QWidget
{
    Q_OBJECT
public:
    explicit Chart(QWidget* parent = nullptr);
    // The tip shown now; empty when the mouse is over nothing.
    const QString& tip() const { return m_tip; }
    // The tip for a point of the chart, as hovering there would show it.
    virtual QString tipAt(const QPointF& pos) const = 0;
    QSize sizeHint() const override { return {420, 230}; }

protected:
    // The plotting area inside the widget, right of the axis labels and above the month labels.
    QRectF plot() const;
    double yOf(double v) const;
    void paintGrid(QPainter& p) const;
    void paintTip(QPainter& p) const;
    // New figures on this scale: the tip of the ones before goes, and the chart repaints.
    void setEscala(const Escala& e);
    virtual double topRoom() const { return 10; }

    void mouseMoveEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;

    Escala m_escala;
    QString m_tip;
    QPointF m_tipAt;
};

// A chart of one slot per month, each month's label under its slot.
class MesesChart : public Chart
{
    Q_OBJECT
public:
    void setMeses(const QList<MesBucket>& meses);

protected:
    using EscalaDe = Escala (*)(const QList<MesBucket>&);
    MesesChart(EscalaDe escala, QWidget* parent);
    // The width of one month's slot in the plot.
    double slot() const;
    void paintMeses(QPainter& p) const;

    QList<MesBucket> m_meses;

private:
    EscalaDe m_escalaDe;
};

// "Flujo de caja": money in and out per month, side by side.
class FlujoChart : public MesesChart
{
    Q_OBJECT
public:
    explicit FlujoChart(QWidget* parent = nullptr);
    QString tipAt(const QPointF& pos) const override;
    // The bar of a month, for tests and tips.
    QRectF barRect(int mes, bool entro) const;

protected:
    void paintEvent(QPaintEvent*) override;
};

// "Ganancia mensual": net profit per month, up from the zero line or down below it.
class NetaChart : public MesesChart
{
    Q_OBJECT
public:
    explicit NetaChart(QWidget* parent = nullptr);
    QString tipAt(const QPointF& pos) const override;
    QRectF barRect(int mes) const;

protected:
    void paintEvent(QPaintEvent*) override;
    double topRoom() const override { return 24; }
};

// "Ventas por día": the last 14 days as a line over a green fill.
class DiariaChart : public Chart
{
    Q_OBJECT
public:
    explicit DiariaChart(QWidget* parent = nullptr);
    void setDias(const QList<DiaVenta>& dias);
    QString tipAt(const QPointF& pos) const override;
    QPointF pointOf(int dia) const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QList<DiaVenta> m_dias;
};

} // namespace kelu
