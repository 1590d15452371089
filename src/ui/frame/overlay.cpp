#include "overlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

namespace kelu {

Overlay::Overlay(QWidget* over) : QWidget(over)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(over->rect());
    over->installEventFilter(this);
}

void Overlay::close()
{
    emit closed();
    QWidget::close();
}

void Overlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}

void Overlay::mousePressEvent(QMouseEvent* e)
{
    if (!m_card || !m_card->geometry().contains(e->position().toPoint()))
        close();
}

bool Overlay::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

} // namespace kelu
