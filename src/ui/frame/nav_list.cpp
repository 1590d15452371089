/*
 * Builds the sidebar. NavButton paints one entry by hand, NavList stacks one button per NAV() row
 * and turns a click into chosen(id), NavArea puts that list in a scroll area, and BrandBlock shows
 * the logo tile and name. The current entry and the lock marks are fixed at construction, so a new
 * current screen or lock state needs a new list. NavButton keeps a reference to its entry, which
 * stays valid because NAV() returns a static table.
 */
#include "nav_list.h"

#include "icons.h"
#include "nav.h"
#include "theme.h"
#include "widgets.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace kelu {

NavButton::NavButton(const NavEntry& entry, bool current, bool showLock, QWidget* parent)
    : QAbstractButton(parent), m_entry(entry), m_current(current), m_lock(showLock)
{
    // Gives each button a name from its id, e.g. "homeNavButton", so it can be found by name.
    setObjectName(QString::fromLatin1(entry.id) + QStringLiteral("NavButton"));
    setText(entry.label);
    setCursor(Qt::PointingHandCursor);
    // 44 is the normal height; NavList sets 36 afterwards in compact mode.
    setFixedHeight(44);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void NavButton::enterEvent(QEnterEvent*)
{
    m_hover = true;
    update();
}

void NavButton::leaveEvent(QEvent*)
{
    m_hover = false;
    update();
}

void NavButton::paintEvent(QPaintEvent*)
{
    const Tokens& t = Theme::current();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset keeps the antialiased edge of the rounded rectangle inside the widget.
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    if (m_current)
        p.setBrush(Theme::primaryGradient(r));
    else
        p.setBrush(m_hover ? t.surface2 : Qt::transparent);
    p.drawRoundedRect(r, radius::CONTROL, radius::CONTROL);

    // The 30 px square sits 7 px from the left, centred in height: its top is 7 at height 44 and 3
    // at height 36.
    const QRectF square(7, (height() - 30) / 2.0, 30, 30);
    p.setBrush(m_current ? QColor(11, 16, 24, 30) : t.surface2);
    p.drawRoundedRect(square, 9, 9);
    const QColor fg = m_current ? colors::INK : t.text2;
    const QPixmap icon = iconPixmap(QString::fromLatin1(m_entry.icon), fg, 16, 2, devicePixelRatioF());
    // The 16 px icon is offset by half its size from the square's centre (22, 22 at height 44),
    // landing at 14, 14.
    p.drawPixmap(QPointF(square.center().x() - 8, square.center().y() - 8), icon);

    QFont f = font();
    f.setPixelSize(14);
    f.setWeight(m_current ? QFont::Bold : QFont::Medium);
    p.setFont(f);
    p.setPen(m_current ? colors::INK : (m_hover ? t.text : t.text2));
    // The label starts right of the square at 46 and stops 28 px short of the right edge, which
    // leaves room for the 12 px lock drawn at width − 24.
    p.drawText(QRectF(46, 0, width() - 46 - 28, height()), Qt::AlignVCenter | Qt::AlignLeft, text());
    if (m_lock) {
        // Opacity is set last, so it dims only the lock.
        p.setOpacity(0.5);
        p.drawPixmap(QPointF(width() - 24, (height() - 12) / 2.0),
                     iconPixmap(QStringLiteral("lock"), fg, 12, 2, devicePixelRatioF()));
    }
}

NavList::NavList(const QString& current, bool unlocked, bool compact, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("navList"));
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(compact ? 1 : 3);
    for (const auto& e : NAV()) {
        // The lock is shown only for a locked entry while the lock is closed; the current entry is
        // matched by id.
        auto* b = new NavButton(e, current == QLatin1String(e.id), e.locked && !unlocked, this);
        if (compact)
            b->setFixedHeight(36);
        box->addWidget(b);
        const QString id = QString::fromLatin1(e.id);
        // The id is captured by value, so the lambda keeps its own copy of it.
        connect(b, &NavButton::clicked, this, [this, id] { emit chosen(id); });
    }
    // The stretch keeps the entries at the top when the list is taller than they need.
    box->addStretch();
}

NavArea::NavArea(const QString& current, bool unlocked, bool compact, QWidget* parent)
    : QScrollArea(parent), m_list(new NavList(current, unlocked, compact))
{
    setObjectName(QStringLiteral("navArea"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus); // Tab goes to the entries themselves
    setWidget(m_list);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize NavArea::sizeHint() const
{
    // The area asks for the list's own size, so it is as tall as the list when there is room and
    // scrolls otherwise.
    return m_list->sizeHint();
}

QSize NavArea::minimumSizeHint() const
{
    // 88 is two entries at the normal 44 px height.
    return {m_list->minimumSizeHint().width(), 88}; // two entries at least
}

namespace {
// The brand tile: a gradient square with the mark drawn in fixed coordinates that assume its 40 ×
// 40 size.
class BrandTile : public QWidget
{
public:
    explicit BrandTile(QWidget* parent) : QWidget(parent) { setFixedSize(40, 40); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF r(0, 0, 40, 40);
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::primaryGradient(r));
        p.drawRoundedRect(r, 12, 12);
        // The mark: a K whose arms end in a plate.
        QPen pen(colors::INK, 3.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        p.setPen(pen);
        p.drawLine(QPointF(13, 10), QPointF(13, 30));
        QPainterPath arms;
        arms.moveTo(27, 10);
        arms.lineTo(15, 20.5);
        arms.lineTo(27.5, 30);
        p.drawPath(arms);
        p.setPen(Qt::NoPen);
        p.setBrush(colors::INK);
        p.drawEllipse(QPointF(29.5, 29.5), 2.6, 2.6);
    }
};
} // namespace

BrandBlock::BrandBlock(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("brandBlock"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    row->addWidget(new BrandTile(this));
    auto* col = new QVBoxLayout;
    col->setSpacing(0);
    // Word wrap is off on both lines so the name and subtitle each stay on one line.
    auto* name = label(QStringLiteral("KELU"), "brand", this);
    name->setObjectName(QStringLiteral("brandLabel"));
    name->setWordWrap(false);
    col->addWidget(name);
    auto* sub = label(QStringLiteral("COMIDA & RESTAURANTES"), "brandsub", this);
    sub->setWordWrap(false);
    col->addWidget(sub);
    row->addLayout(col);
    row->addStretch();
}

} // namespace kelu
