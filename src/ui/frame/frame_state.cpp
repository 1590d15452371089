#include "frame_state.h"

#include <algorithm>

namespace kelu {

namespace {
// Column width below which the screens put their cards one over the other: the sidebar's
// window at its smallest leaves them a column narrower than the top bar's.
constexpr int STACK_BELOW = 860;
constexpr int COMPACT_BELOW = 700; // window height where the navigation tightens
} // namespace

void FrameState::closeMenu()
{
    if (!m_menuOpen)
        return;
    m_menuOpen = false;
    emit menuChanged(false);
}

void FrameState::go(const QString& id)
{
    closeMenu();
    if (id == m_screen)
        return;
    m_screen = id;
    emit screenRebuild();
}

void FrameState::irComanda(Ptr<Mesa> mesa)
{
    closeMenu();
    m_comandaMesa = std::move(mesa);
    m_screen = QStringLiteral("comanda");
    emit screenRebuild();
}

void FrameState::choose(const QString& id)
{
    if (id == QLatin1String("comanda") && m_screen != id)
        irComanda();
    else
        go(id);
}

void FrameState::setContentWidth(int width)
{
    const bool mobile = width < MOBILE_BELOW;
    // The screen's column: the page margins and a vertical scroll bar off the window's width.
    const int column = mobile ? std::min(NARROW_COLUMN, width - 2 * 16 - 10)
                              : std::min(WIDE_COLUMN, width - SIDEBAR_WIDTH - 2 * 32 - 10);
    const bool narrow = column < STACK_BELOW;
    const bool arrangement = narrow != m_narrowScreens;
    m_narrowScreens = narrow;
    if (mobile != m_mobile) {
        m_mobile = mobile;
        m_menuOpen = false;
        emit layoutChanged();
    } else if (arrangement) {
        emit arrangementChanged();
    }
}

void FrameState::setContentSize(const QSize& size)
{
    const bool compact = size.height() < COMPACT_BELOW;
    const bool compactNow = compact != m_compact;
    m_compact = compact;
    const bool layout = m_mobile, narrow = m_narrowScreens;
    setContentWidth(size.width());
    // A new layout or arrangement builds the frame again anyway.
    if (compactNow && layout == m_mobile && narrow == m_narrowScreens)
        emit compactChanged();
}

void FrameState::toggleMenu()
{
    m_menuOpen = !m_menuOpen;
    emit menuChanged(m_menuOpen);
}

} // namespace kelu
