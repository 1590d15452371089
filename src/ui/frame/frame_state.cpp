#include "frame_state.h"

namespace kelu {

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
    if (mobile == m_mobile)
        return;
    m_mobile = mobile;
    m_menuOpen = false;
    emit layoutChanged();
}

void FrameState::toggleMenu()
{
    m_menuOpen = !m_menuOpen;
    emit menuChanged(m_menuOpen);
}

} // namespace kelu
