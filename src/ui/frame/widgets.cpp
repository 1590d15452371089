/*
 * Holds small widget factories and painted widgets shared by the screens. Labels and buttons carry
 * a role or kind property that the application style sheet matches. Card paints its own
 * background, H stacks a heading over an optional subtitle, Badge is a tinted label and Toggle is
 * an on/off switch. A property changed after polishing takes effect only through repolish. retire
 * and clearLayout detach widgets and defer their deletion.
 */
#include "widgets.h"

#include "paint.h"
#include "theme.h"

#include <QPainter>
#include <QStyle>
#include <QVBoxLayout>

namespace kelu {

namespace {
// Layouts ask a wrapped label its height for the width they offer, which may be more than the
// label's maximum width; answer for the width it will really have.
class WrapLabel : public QLabel
{
public:
    using QLabel::QLabel;
    // If a layout offers 800 px to a label capped at 620 px, the height is computed for 620 px.
    int heightForWidth(int w) const override { return QLabel::heightForWidth(std::min(w, maximumWidth())); }
};
} // namespace

QLabel* label(const QString& text, const char* role, QWidget* parent)
{
    // Headings keep word wrap off; every other role wraps.
    auto* l = new WrapLabel(text, parent);
    const QString r = QString::fromLatin1(role);
    l->setProperty("role", r);
    // Headings stay on one line; wrapped headings get their height before the style sheet's size.
    l->setWordWrap(r != QLatin1String("h") && r != QLatin1String("h2"));
    l->ensurePolished(); // size hints from the style sheet's font, not the default one
    return l;
}

QLineEdit* field(const QString& text, const QString& placeholder, const QString& name, QWidget* parent)
{
    auto* f = new QLineEdit(text, parent);
    f->setPlaceholderText(placeholder);
    f->setObjectName(name);
    return f;
}

QWidget* labelled(QWidget* caption, QWidget* control, QWidget* parent, int spacing)
{
    auto* w = new QWidget(parent);
    auto* box = new QVBoxLayout(w);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(spacing);
    box->addWidget(caption);
    box->addWidget(control);
    return w;
}

QWidget* labelled(const QString& caption, QWidget* control, QWidget* parent, int spacing)
{
    return labelled(label(caption, "label", parent), control, parent, spacing);
}

// A null widget is ignored. The widget is hidden and detached from its parent at once, so it
// leaves the screen now, and deleteLater frees it only after control returns to the event loop.
void retire(QWidget* w)
{
    if (!w)
        return;
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void clearLayout(QLayout* layout)
{
    // Items are taken from the front until takeAt returns null. A spacer's item has no widget, so
    // retire returns at once and only the item is deleted.
    while (auto* item = layout->takeAt(0)) {
        retire(item->widget());
        delete item;
    }
}

// Style sheet rules that match on dynamic properties are re-evaluated only when the widget is
// unpolished and polished again.
void repolish(QWidget* w)
{
    w->style()->unpolish(w);
    w->style()->polish(w);
}

void setTone(QWidget* w, const char* tone)
{
    w->setProperty("tone", QString::fromLatin1(tone));
    repolish(w);
}

QPushButton* button(const QString& text, const char* kind, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setProperty("kind", QString::fromLatin1(kind));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

Card::Card(QWidget* parent) : QWidget(parent), m_body(new QVBoxLayout(this))
{
    m_body->setContentsMargins(20, 18, 20, 22);
    m_body->setSpacing(8);
}

void Card::paintEvent(QPaintEvent*)
{
    // Painted rather than styled: a blur effect per card costs more than the rest of a screen.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool alert = property("alert").toBool();
    const bool saved = property("saved").toBool();
    // The painted rect is inset by 3 px on each side, 1 px at the top and 5 px at the bottom.
    // Alert takes priority: coral with width 1, or else green with width 2 when saved. Otherwise
    // an invalid QColor and width 1 go to paint::card.
    paint::card(p, QRectF(rect()).adjusted(3, 1, -3, -5), alert ? colors::CORAL : saved ? colors::GREEN : QColor(),
                saved ? 2 : 1);
}

// Setting the property does not repaint by itself, so update() schedules one. The saved property
// has no setter here.
void Card::setAlert(bool alert)
{
    setProperty("alert", alert);
    update();
}

H::H(const QString& title, const QString& sub, QWidget* parent) : QWidget(parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 6);
    box->setSpacing(4);
    auto* t = label(title, "h", this);
    t->setObjectName(QStringLiteral("headingLabel"));
    box->addWidget(t);
    if (!sub.isEmpty()) {
        auto* s = label(sub, "sub", this);
        s->setObjectName(QStringLiteral("subLabel"));
        // Only the subtitle is capped at 620 px. WrapLabel then measures its height at that width.
        s->setMaximumWidth(620);
        box->addWidget(s);
    }
}

Badge::Badge(const QString& text, const QColor& color, QWidget* parent) : QLabel(text, parent)
{
    QColor bg = color;
    // The background is the text colour at alpha 0x1F. Its own style sheet overrides the
    // application rules for this label.
    bg.setAlpha(0x1F);
    setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 8px; padding: 3px 9px; "
                                 "font-size: 11px; font-weight: 700;")
                      .arg(Theme::css(color), Theme::css(bg)));
}

Toggle::Toggle(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFixedSize(42, 24);
}

void Toggle::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? colors::GREEN : Theme::current().line);
    p.drawRoundedRect(rect(), 12, 12);
    p.setBrush(Qt::white);
    // The 18 px knob sits 3 px from the top. When checked, x is 42 - 21 = 21, leaving 3 px on the
    // right; when unchecked, x is 3.
    const int x = isChecked() ? width() - 21 : 3;
    p.drawEllipse(QRect(x, 3, 18, 18));
}

} // namespace kelu
