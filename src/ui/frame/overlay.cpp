/*
 * Implements layers drawn inside a host widget. Overlay dims the whole host, follows its size
 * through an event filter, keeps keyboard focus and Tab among its own widgets, and on closing
 * hands focus back to the widget that had it. Notice is a passing pill at the top centre, and a
 * new one retires any earlier one on the same host. dialogCard and fileNotice build the usual
 * content of each, while raiseLayers, closeLayers and orderTabs work over a host's children.
 * Several overlays can be open at once; only the topmost open one reclaims focus.
 */
#include "overlay.h"

#include "widgets.h"

#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QPushButton>
#include <QLabel>
#include <QHBoxLayout>

namespace kelu {

namespace {
// A widget with a focus proxy is skipped, so the proxy's target alone is counted.
bool tabStop(const QWidget* w)
{
    return (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Declared ahead because the widget and layout walks call each other.
void collectTabStops(QWidget* w, QList<QWidget*>& out);

// Layout items are walked in layout order, so the stops come out in the order they are laid out
// rather than the order they were created.
void collectTabStops(QLayout* layout, QList<QWidget*>& out)
{
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget())
            collectTabStops(w, out);
        else if (QLayout* sub = item->layout())
            collectTabStops(sub, out);
    }
}

void collectTabStops(QWidget* w, QList<QWidget*>& out)
{
    // A separate window stops the walk, so its widgets never join this chain.
    if (w->isWindow())
        return;
    if (tabStop(w))
        out.append(w);
    // A scroll area's content is not an item of its layout, so it is entered through widget().
    if (auto* area = qobject_cast<QScrollArea*>(w)) {
        if (area->widget())
            collectTabStops(area->widget(), out);
    } else if (w->layout()) {
        collectTabStops(w->layout(), out);
    }
}
} // namespace

Overlay::Overlay(QWidget* over) : QWidget(over)
{
    // With this attribute, closing also deletes the overlay.
    setAttribute(Qt::WA_DeleteOnClose);
    setGeometry(over->rect());
    over->installEventFilter(this);
    // The cast fails in an application without widgets, where there is no focusChanged to follow.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance()))
        connect(app, &QApplication::focusChanged, this,
                [this](QWidget*, QWidget* now) { focusChanged(now); });
}

void Overlay::close()
{
    // The flag makes a repeated close, e.g. one from a slot on closed(), do nothing, so closed()
    // is emitted once.
    if (m_closing)
        return;
    m_closing = true;
    emit closed();
    // Focus goes back only to a widget still visible, enabled and in the same window.
    if (m_before && m_before->isVisible() && m_before->isEnabled() && m_before->window() == window())
        m_before->setFocus(Qt::OtherFocusReason);
    QWidget::close();
}

bool Overlay::topmost() const
{
    // Scans the host's children from last to first, the top of the stacking order first; the first
    // open overlay found decides, and with none open the answer is false.
    const auto siblings = parentWidget()->children();
    for (auto it = siblings.crbegin(); it != siblings.crend(); ++it)
        if (auto* o = qobject_cast<Overlay*>(*it); o && o->open())
            return o == this;
    return false;
}

void Overlay::takeFocus()
{
    // The widget last focused inside, as recorded by focusChanged, comes first if it is still
    // inside, visible and enabled.
    if (m_last && isAncestorOf(m_last) && m_last->isVisible() && m_last->isEnabled()) {
        m_last->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QWidget* before = QApplication::focusWidget();
    // Otherwise Tab to the first stop; if focus did not move or landed outside, the overlay itself
    // takes it.
    focusNextPrevChild(true);
    if (QApplication::focusWidget() == before || !isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason); // nothing to type in: the dialog itself holds the keys
}

void Overlay::focusChanged(QWidget* now)
{
    if (!open())
        return;
    // A move within the overlay is only remembered, for takeFocus.
    if (now && (now == this || isAncestorOf(now))) {
        m_last = now;
        return;
    }
    if (!topmost())
        return; // the dialog on top looks after it
    if (now) {
        // A popup (a combo box's list) or another window keeps it.
        if (now->window() == window())
            takeFocus();
        return;
    }
    // The focused widget went away: take the focus back once that is over, if the window still
    // has the keyboard.
    QTimer::singleShot(0, this, [this] {
        // Checked again after the event loop turns, so whatever cleared the focus has finished
        // first.
        if (open() && topmost() && window()->isActiveWindow() && !QApplication::focusWidget())
            takeFocus();
    });
}

bool Overlay::focusNextPrevChild(bool next)
{
    // A closed overlay leaves Tab to the normal handling.
    if (!open())
        return QWidget::focusNextPrevChild(next);
    // Tab goes round the dialog's own widgets, in the order of the window's focus chain.
    QWidget* from = QApplication::focusWidget();
    if (!from || !isAncestorOf(from))
        from = this;
    // Follows the window's focus chain from the current widget in the chosen direction until it
    // comes back round, taking the first visible, enabled tab stop inside the overlay.
    for (QWidget* w = next ? from->nextInFocusChain() : from->previousInFocusChain(); w && w != from;
         w = next ? w->nextInFocusChain() : w->previousInFocusChain()) {
        if (!isAncestorOf(w) || !tabStop(w) || !w->isVisible() || !w->isEnabled())
            continue;
        w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        // Each enclosing scroll area up to the overlay scrolls the new focus into view.
        for (QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p);
                area && area->widget() && area->widget()->isAncestorOf(w))
                area->ensureWidgetVisible(w);
        return true;
    }
    // Returns true even when no stop qualifies, so Tab never leaves an open overlay.
    return true;
}

void Overlay::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    QWidget* fw = QApplication::focusWidget();
    // Shown again with focus already inside: leave it where it is.
    if (fw && (fw == this || isAncestorOf(fw)))
        return;
    // Only the first focus holder is remembered, as the one to return to on close.
    if (!m_before)
        m_before = fw;
    takeFocus();
}

void Overlay::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Black at alpha 150 of 255 dims everything under the dialog.
    p.fillRect(rect(), QColor(0, 0, 0, 150));
}

void Overlay::mousePressEvent(QMouseEvent* e)
{
    // A click outside the card, or any click when no card is set, closes the overlay.
    if (!m_card || !m_card->geometry().contains(e->position().toPoint()))
        close();
}

void Overlay::keyPressEvent(QKeyEvent* e)
{
    // Only a bare Escape closes; other keys go on to the base class.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool Overlay::eventFilter(QObject* watched, QEvent* event)
{
    // The host's resizes keep the overlay covering it.
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

Notice::Notice(QWidget* over, int ms) : QFrame(over)
{
    // Only direct children of the same host are replaced; notices deeper down stay.
    for (auto* shown : over->findChildren<Notice*>(Qt::FindDirectChildrenOnly))
        if (shown != this)
            retire(shown);
    // Clicks pass through the pill and it never takes focus.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    over->installEventFilter(this);
    // The timer belongs to the notice, so it never fires after the notice is gone.
    QTimer::singleShot(ms, this, [this] { retire(this); });
}

void Notice::place()
{
    adjustSize();
    // adjustSize first so the width used to centre it is the width of its content; the top stays
    // 18 px.
    move((parentWidget()->width() - width()) / 2, 18);
    show();
    raise();
}

bool Notice::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        move((parentWidget()->width() - width()) / 2, 18);
    return QFrame::eventFilter(watched, event);
}

DialogCard dialogCard(Overlay* o, const QString& title, int maxWidth, int spacing)
{
    DialogCard d;
    auto* outer = new QVBoxLayout(o);
    outer->setContentsMargins(20, 30, 20, 30);
    d.card = new Card(o);
    d.card->setMaximumWidth(maxWidth);
    // The card shrinks below maxWidth to fit a narrow host: maxWidth 480 in a 400 px overlay gives
    // a minimum of 360, the 400 less the 40 px of side margins.
    d.card->setMinimumWidth(std::min(maxWidth, o->width() - 40));
    // Registering the card keeps clicks on it from closing the overlay.
    o->setCard(d.card);
    outer->addWidget(d.card, 0, Qt::AlignHCenter);
    d.box = d.card->body();
    // The card body has no margins or spacing; the header's and body's own margins give the
    // padding.
    d.box->setContentsMargins(0, 0, 0, 0);
    d.box->setSpacing(0);

    auto* header = new QWidget(d.card);
    auto* hrow = new QHBoxLayout(header);
    hrow->setContentsMargins(22, 16, 16, 12);
    d.title = label(title, "h2", header);
    hrow->addWidget(d.title, 1);
    d.cerrar = button(QStringLiteral("✕"), "ghost", header);
    d.cerrar->setObjectName(QStringLiteral("cerrarButton"));
    hrow->addWidget(d.cerrar);
    d.box->addWidget(header);

    // The header stays put while only the body scrolls, and the body fills the area's width with
    // no horizontal scrolling.
    auto* scroll = new QScrollArea(d.card);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFocusPolicy(Qt::NoFocus); // Tab goes to the fields themselves
    d.body = new QWidget;
    d.bodyBox = new QVBoxLayout(d.body);
    d.bodyBox->setContentsMargins(22, 4, 22, 16);
    d.bodyBox->setSpacing(spacing);
    scroll->setWidget(d.body);
    d.box->addWidget(scroll, 1);
    return d;
}

FileNotice fileNotice(QWidget* over, const QString& name, int ms, bool saved)
{
    FileNotice n;
    n.pill = new Notice(over, ms);
    n.pill->setObjectName(name);
    n.pill->setProperty("panel", true);
    auto* row = new QHBoxLayout(n.pill);
    row->setContentsMargins(14, 10, 18, 10);
    row->setSpacing(10);
    // The check disc appears only for a saved file; a failure uses the "error" role instead.
    if (saved) {
        auto* check = label(QStringLiteral("✓"), "checkdisc", n.pill);
        check->setAlignment(Qt::AlignCenter);
        check->setFixedSize(24, 24);
        row->addWidget(check);
    }
    n.text = label({}, saved ? "body" : "error", n.pill);
    n.text->setObjectName(name + QStringLiteral("Label"));
    // Polished now so that setPathText measures with the style sheet's font.
    n.text->ensurePolished();
    row->addWidget(n.text);
    return n;
}

void setPathText(QLabel* text, const QString& lead, const QString& path, int room)
{
    const QString where = QDir::toNativeSeparators(path);
    const QFontMetrics fm = text->fontMetrics();
    text->setWordWrap(false);
    // The path gets the room left after the lead, elided in the middle: room 300 with a 100 px
    // lead leaves 200 px for it; the tooltip keeps the full path.
    text->setText(lead + fm.elidedText(where, Qt::ElideMiddle, room - fm.horizontalAdvance(lead)));
    text->setToolTip(where);
}

void raiseLayers(QWidget* host)
{
    // Bottom to top, so they keep their order among themselves.
    const auto children = host->children();
    // The list is copied first because raise() reorders the children; raising them bottom to top
    // keeps their order among themselves.
    for (QObject* o : children) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isHidden() && (qobject_cast<Overlay*>(w) || qobject_cast<Notice*>(w)))
            w->raise();
    }
}

void closeLayers(QWidget* host)
{
    const auto children = host->children();
    for (QObject* o : children) {
        // Iterates a copy of the children, since closing and retiring change the host's children.
        if (auto* dialog = qobject_cast<Overlay*>(o); dialog)
            dialog->close();
        else if (auto* notice = qobject_cast<Notice*>(o))
            retire(notice);
    }
}

void orderTabs(QWidget* root)
{
    QList<QWidget*> stops;
    collectTabStops(root, stops);
    // Chains each stop to the next, A before B and B before C, in the order collected.
    for (int i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

} // namespace kelu
