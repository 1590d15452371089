/*
 * Paints the report charts. The base Chart maps amounts to heights through its Escala, draws the
 * grid with axis amounts and draws the hover tip. Each subclass supplies its own bar or point
 * geometry and a tipAt for hit testing. Data comes in through setMeses or setDias, which compute
 * the scale and pass it to setEscala; that clears the tip and schedules a repaint. Each paintEvent
 * draws the grid first and the tip last, so the tip stays on top. barRect and pointOf serve both
 * painting and hit testing, so a tip matches what sits under the pointer.
 */
#include "charts.h"

#include "ui/frame/paint.h"
#include "ui/frame/theme.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace kelu {

namespace {
constexpr double AXIS_W = 46;   // room for "$12.5k"
constexpr double LABELS_H = 22; // month labels under the plot
constexpr double MIN_BAR = 2;   // an empty month still shows a sliver

// A NaN or infinite figure lands on the zero line instead of upsetting the geometry.
double finite(double v)
{
    return std::isfinite(v) ? v : 0;
}

// A bar from the baseline to y, never thinner than MIN_BAR, growing away from the baseline.
QRectF bar(double x, double w, double base, double y)
{
    // Orders the ends so the height is positive either way; with base 180 and y 179 the height 1
    // grows to 2 by moving the top up to 178.
    double top = std::min(base, y), bottom = std::max(base, y);
    if (bottom - top < MIN_BAR) {
        if (y > base)
            bottom = top + MIN_BAR;
        else
            top = bottom - MIN_BAR;
    }
    return {x, top, w, bottom - top};
}

void roundedTop(QPainter& p, const QRectF& r, bool down)
{
    // Rounded at the free end, square where it stands on the baseline: one outline, so that a
    // translucent bar has no darker overlap and its antialiased sides run even from end to end.
    const double rad = std::min(4.0, std::min(r.width(), r.height()) / 2);
    const double l = r.left(), rt = r.right(), t = r.top(), b = r.bottom(), d = 2 * rad;
    QPainterPath path;
    // A downward bar rounds its bottom corners and keeps its top square; an upward one the
    // reverse.
    if (down) {
        path.moveTo(l, t);
        path.lineTo(rt, t);
        path.lineTo(rt, b - rad);
        path.arcTo(QRectF(rt - d, b - d, d, d), 0, -90);
        path.lineTo(l + rad, b);
        path.arcTo(QRectF(l, b - d, d, d), 270, -90);
    } else {
        path.moveTo(l, b);
        path.lineTo(l, t + rad);
        path.arcTo(QRectF(l, t, d, d), 180, -90);
        path.lineTo(rt - rad, t);
        path.arcTo(QRectF(rt - d, t, d, d), 90, -90);
        path.lineTo(rt, b);
    }
    path.closeSubpath();
    p.drawPath(path);
}
} // namespace

Chart::Chart(QWidget* parent) : QWidget(parent)
{
    // Delivers move events with no button held, which the hover tips depend on.
    setMouseTracking(true);
    setMinimumHeight(200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRectF Chart::plot() const
{
    // At least 1 in each direction so a tiny widget still gives a usable area; at 420×230 with
    // topRoom 10 it is (46, 10, 368, 198).
    return QRectF(AXIS_W, topRoom(), std::max(1.0, width() - AXIS_W - 6),
                  std::max(1.0, height() - topRoom() - LABELS_H));
}

void Chart::setEscala(const Escala& e)
{
    m_escala = e;
    m_tip.clear();
    update();
}

double Chart::yOf(double v) const
{
    const QRectF pl = plot();
    const double span = m_escala.hi - m_escala.lo;
    const double f = span > 0 ? (finite(v) - m_escala.lo) / span : 0;
    // The clamp lets out-of-scale values overshoot the plot by 5% at most; with lo 0, hi 1000 and
    // height 198, the value 250 sits at 208 − 49.5 = 158.5.
    return pl.bottom() - std::clamp(f, -0.05, 1.05) * pl.height();
}

void Chart::paintGrid(QPainter& p) const
{
    const Tokens& t = Theme::current();
    const QRectF pl = plot();
    p.setFont(paint::bodyFont(11));
    for (double g : m_escala.grid) {
        // Rounding and adding 0.5 centres a 1-pixel line on a pixel row so it draws sharp.
        const double y = std::round(yOf(g)) + 0.5;
        QPen pen(t.line, 1, g == 0 ? Qt::SolidLine : Qt::DashLine);
        pen.setDashPattern({3, 4});
        // setDashPattern switches the pen to a custom dash, so the zero line needs its solid style
        // set again afterwards.
        if (g == 0)
            pen.setStyle(Qt::SolidLine);
        p.setPen(pen);
        p.drawLine(QPointF(pl.left(), y), QPointF(pl.right(), y));
        p.setPen(t.text4);
        p.drawText(QRectF(0, y - 8, AXIS_W - 8, 16), Qt::AlignRight | Qt::AlignVCenter, rKm(g));
    }
}

void Chart::paintTip(QPainter& p) const
{
    if (m_tip.isEmpty())
        return;
    const Tokens& t = Theme::current();
    const QFont f = paint::bodyFont(12, QFont::DemiBold);
    const QFontMetricsF fm(f);
    const QSizeF size(fm.horizontalAdvance(m_tip) + 20, fm.height() + 12);
    // Centred 10 pixels above the pointer, then kept inside the widget; the inner max keeps the
    // clamp's lower bound at or below its upper bound when the tip is wider than the widget.
    QPointF at(m_tipAt.x() - size.width() / 2, m_tipAt.y() - size.height() - 10);
    at.setX(std::clamp(at.x(), 2.0, std::max(2.0, width() - size.width() - 2)));
    at.setY(std::max(2.0, at.y()));
    const QRectF r(at, size);
    p.setPen(QPen(t.line, 1));
    QColor bg = t.card;
    p.setBrush(bg);
    p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    p.setPen(t.text);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, m_tip);
}

void Chart::mouseMoveEvent(QMouseEvent* e)
{
    const QString tip = tipAt(e->position());
    // Repaints only when the text changes or the pointer moves while a tip shows; empty space
    // causes no repaint.
    if (tip != m_tip || (!tip.isEmpty() && e->position() != m_tipAt)) {
        m_tip = tip;
        m_tipAt = e->position();
        update();
    }
    setCursor(tip.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void Chart::leaveEvent(QEvent* e)
{
    QWidget::leaveEvent(e);
    if (!m_tip.isEmpty()) {
        m_tip.clear();
        update();
    }
}

// ---- Months

MesesChart::MesesChart(EscalaDe escala, QWidget* parent) : Chart(parent), m_escalaDe(escala) {}

void MesesChart::setMeses(const QList<MesBucket>& meses)
{
    m_meses = meses;
    setEscala(m_escalaDe(meses));
}

double MesesChart::slot() const
{
    // Divides by at least 1, so an empty month list gives the whole width.
    return plot().width() / std::max<qsizetype>(1, m_meses.size());
}

void MesesChart::paintMeses(QPainter& p) const
{
    const QRectF pl = plot();
    const double slot = this->slot();
    p.setFont(paint::bodyFont(11, QFont::DemiBold));
    p.setPen(Theme::current().text3);
    for (int i = 0; i < m_meses.size(); ++i)
        p.drawText(QRectF(pl.left() + slot * i, pl.bottom() + 4, slot, LABELS_H - 4),
                   Qt::AlignHCenter | Qt::AlignTop, m_meses[i].label);
}

// ---- Flujo de caja

FlujoChart::FlujoChart(QWidget* parent) : MesesChart(escalaFlujo, parent)
{
    setObjectName(QStringLiteral("flujoChart"));
}

QRectF FlujoChart::barRect(int mes, bool entro) const
{
    const QRectF pl = plot();
    const double slot = this->slot();
    const double w = std::clamp(slot * 0.3, 4.0, 22.0);
    const double gap = std::min(4.0, slot * 0.06);
    const double cx = pl.left() + slot * (mes + 0.5);
    // Money in sits left of the slot centre, money out right: a 60-pixel slot gives bars 18 wide
    // with a 3.6 gap.
    const double x = entro ? cx - gap / 2 - w : cx + gap / 2;
    const MesBucket& m = m_meses[mes];
    // Negative amounts draw as zero, which bar widens to the minimum sliver.
    return bar(x, w, yOf(0), yOf(std::max(0.0, finite(entro ? m.entro() : m.salio()))));
}

QString FlujoChart::tipAt(const QPointF& pos) const
{
    const QRectF pl = plot();
    for (int i = 0; i < m_meses.size(); ++i)
        for (const bool entro : {true, false}) {
            const QRectF r = barRect(i, entro);
            // Any height inside the plot counts, so pointing above a short bar still finds it;
            // money in is tested first.
            if (pos.x() >= r.left() - 1 && pos.x() <= r.right() + 1 && pos.y() >= pl.top() &&
                pos.y() <= pl.bottom() + 2)
                return tipFlujo(m_meses[i], entro);
        }
    return {};
}

void FlujoChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Tokens& t = Theme::current();
    paintGrid(p);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < m_meses.size(); ++i) {
        p.setBrush(t.green);
        // Both bars grow upward, since amounts below zero were raised to zero.
        roundedTop(p, barRect(i, true), false);
        p.setBrush(colors::RED);
        roundedTop(p, barRect(i, false), false);
    }
    paintMeses(p);
    paintTip(p);
}

// ---- Ganancia mensual

NetaChart::NetaChart(QWidget* parent) : MesesChart(escalaNeta, parent)
{
    setObjectName(QStringLiteral("netaChart"));
}

QRectF NetaChart::barRect(int mes) const
{
    const QRectF pl = plot();
    const double slot = this->slot();
    const double w = std::clamp(slot * 0.55, 6.0, 36.0);
    return bar(pl.left() + slot * (mes + 0.5) - w / 2, w, yOf(0), yOf(m_meses[mes].neta()));
}

QString NetaChart::tipAt(const QPointF& pos) const
{
    const QRectF pl = plot();
    for (int i = 0; i < m_meses.size(); ++i) {
        const QRectF r = barRect(i);
        // The hit area reaches topRoom above the plot, covering the amount pill over the last bar.
        if (pos.x() >= r.left() - 2 && pos.x() <= r.right() + 2 && pos.y() >= pl.top() - topRoom() &&
            pos.y() <= pl.bottom() + 2)
            return tipNeta(m_meses[i]);
    }
    return {};
}

void NetaChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Tokens& t = Theme::current();
    paintGrid(p);
    const int last = static_cast<int>(m_meses.size()) - 1;
    p.setPen(Qt::NoPen);
    for (int i = 0; i <= last; ++i) {
        const double n = m_meses[i].neta();
        // Earlier months are dimmed to 60% and only the latest is drawn at full strength; losses
        // are red and hang below zero.
        p.setOpacity(i == last ? 1.0 : 0.6);
        p.setBrush(n >= 0 ? t.green : colors::RED);
        roundedTop(p, barRect(i), n < 0);
    }
    p.setOpacity(1);
    if (last >= 0) {
        const QRectF r = barRect(last);
        const double n = m_meses[last].neta();
        p.setFont(paint::bodyFont(11, QFont::Bold));
        const QString text = montoText(n);
        const double tw = QFontMetricsF(p.font()).horizontalAdvance(text) + 12;
        // The pill is 12 pixels wider than its text and kept inside the widget.
        const double x = std::max(0.0, std::min(r.center().x() - tw / 2, width() - tw));
        // On a pill of the card's colour: wider than its bar, it may reach over the one before.
        const QRectF pill(x, std::max(0.0, r.top() - 21), tw, 18);
        QColor bg = t.card;
        p.setBrush(bg);
        p.setPen(Qt::NoPen);
        p.drawRoundedRect(pill, 6, 6);
        p.setPen(n >= 0 ? t.green : colors::RED);
        p.drawText(pill, Qt::AlignCenter, text);
    }
    paintMeses(p);
    paintTip(p);
}

// ---- Ventas por día

DiariaChart::DiariaChart(QWidget* parent) : Chart(parent)
{
    setObjectName(QStringLiteral("diariaChart"));
}

void DiariaChart::setDias(const QList<DiaVenta>& dias)
{
    m_dias = dias;
    setEscala(escalaDiaria(dias));
}

QPointF DiariaChart::pointOf(int dia) const
{
    // Points stay 6 pixels in from each side; a single day has step 0 and sits at the left.
    const QRectF pl = plot().adjusted(6, 0, -6, 0);
    const double step = m_dias.size() > 1 ? pl.width() / static_cast<double>(m_dias.size() - 1) : 0;
    return {pl.left() + step * dia, yOf(std::max(0.0, m_dias[dia].total))};
}

QString DiariaChart::tipAt(const QPointF& pos) const
{
    if (m_dias.isEmpty())
        return {};
    const QRectF pl = plot();
    if (pos.y() < pl.top() - 10 || pos.y() > pl.bottom() + 4)
        return {};
    // Width less 12 matches the inset in pointOf; each point answers within half a step, and a
    // single day within 0.5 pixels.
    const double step = m_dias.size() > 1 ? (pl.width() - 12) / static_cast<double>(m_dias.size() - 1) : 1;
    for (int i = 0; i < m_dias.size(); ++i)
        if (std::fabs(pos.x() - pointOf(i).x()) <= step / 2)
            return tipDia(m_dias[i]);
    return {};
}

void DiariaChart::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const Tokens& t = Theme::current();
    paintGrid(p);
    const QRectF pl = plot();
    // With no days only the grid is drawn.
    if (m_dias.isEmpty())
        return;
    QPainterPath line;
    for (int i = 0; i < m_dias.size(); ++i) {
        if (i == 0)
            line.moveTo(pointOf(i));
        else
            line.lineTo(pointOf(i));
    }
    QPainterPath area = line;
    // Closes the fill down to the zero line and back to the first point.
    area.lineTo(pointOf(static_cast<int>(m_dias.size()) - 1).x(), yOf(0));
    area.lineTo(pointOf(0).x(), yOf(0));
    area.closeSubpath();
    QLinearGradient fill(0, pl.top(), 0, pl.bottom());
    QColor top = t.green, bottom = t.green;
    top.setAlphaF(0.32);
    bottom.setAlphaF(0.0);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.fillPath(area, fill);
    p.setPen(QPen(t.green, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(line);

    // The last point is the newest day and gets a filled dot ringed in the card colour.
    const QPointF hoy = pointOf(static_cast<int>(m_dias.size()) - 1);
    p.setPen(QPen(t.card, 2));
    p.setBrush(t.green);
    p.drawEllipse(hoy, 5, 5);

    // A marker on the hovered day.
    if (!m_tip.isEmpty()) {
        for (int i = 0; i < m_dias.size(); ++i)
            if (tipDia(m_dias[i]) == m_tip) {
                const QPointF pt = pointOf(i);
                p.setPen(QPen(t.text4, 1, Qt::DashLine));
                p.drawLine(QPointF(pt.x(), pl.top()), QPointF(pt.x(), pl.bottom()));
                p.setPen(QPen(t.green, 2));
                p.setBrush(t.card);
                p.drawEllipse(pt, 4.5, 4.5);
            }
    }

    // Day numbers under every other point, today always.
    p.setFont(paint::bodyFont(10, QFont::DemiBold));
    p.setPen(t.text4);
    for (int i = 0; i < m_dias.size(); ++i) {
        // Counting from the last day keeps today labelled: with 14 days, indices 13, 11 and so on
        // down to 1.
        if ((m_dias.size() - 1 - i) % 2 != 0)
            continue;
        const QPointF pt = pointOf(i);
        const QDate d = m_dias[i].date;
        p.drawText(QRectF(pt.x() - 24, pl.bottom() + 4, 48, LABELS_H - 4), Qt::AlignHCenter | Qt::AlignTop,
                   QString::number(d.day()) + QLatin1Char('/') + QString::number(d.month()));
    }
    paintTip(p);
}

} // namespace kelu
