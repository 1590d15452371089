/*
 * Replaces the focus frame with a rounded accent ring that is drawn only while the last input came
 * from the keyboard. An application-wide event filter records the last kind of input in the
 * style's keyboard flag. When that flag flips, the filter repaints the focused widget so the ring
 * appears or goes at once. keyboardFocusRing installs the style and the filter together, once per
 * process.
 */
#include "focus_ring.h"

#include "theme.h"

#include <QApplication>
#include <QEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

namespace kelu {

namespace {

class FocusRingStyle : public QProxyStyle
{
public:
    // Starts false, so no ring is shown until a key is pressed.
    bool keyboard = false;

    void drawPrimitive(PrimitiveElement pe, const QStyleOption* opt, QPainter* p, const QWidget* w) const override
    {
        if (pe != PE_FrameFocusRect) {
            QProxyStyle::drawPrimitive(pe, opt, p, w);
            return;
        }
        // Returning without drawing hides the frame while the widget keeps its focus.
        if (!keyboard)
            return;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        p->setPen(QPen(Theme::current().accent, 1.5));
        p->setBrush(Qt::NoBrush);
        // The rect is inset by half the 1.5 pen width, so the antialiased stroke stays inside the
        // widget.
        p->drawRoundedRect(QRectF(opt->rect).adjusted(0.75, 0.75, -0.75, -0.75), radius::CHIP, radius::CHIP);
        p->restore();
    }
};

// Which was used last, the keys or the mouse; the focused widget is drawn again when it changes.
class LastInput : public QObject
{
public:
    LastInput(FocusRingStyle* style, QObject* parent) : QObject(parent), m_style(style) {}

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::KeyPress:
            set(true);
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
            set(false);
            break;
        default:
            break;
        }
        // Events are only observed, never consumed, so every widget still gets its keys and
        // clicks.
        return QObject::eventFilter(watched, e);
    }

private:
    void set(bool keyboard)
    {
        // Nothing is done if the style is gone, or if the kind of input has not changed, which
        // avoids a repaint on every key.
        if (!m_style || m_style->keyboard == keyboard)
            return;
        m_style->keyboard = keyboard;
        if (QWidget* f = QApplication::focusWidget())
            f->update();
    }
    QPointer<FocusRingStyle> m_style;
};

} // namespace

void keyboardFocusRing(QApplication& app)
{
    // A second call would otherwise stack a new style and a second filter.
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    auto* style = new FocusRingStyle;
    QApplication::setStyle(style); // the application owns it
    app.installEventFilter(new LastInput(style, &app));
}

} // namespace kelu
