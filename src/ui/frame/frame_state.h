#pragma once

#include "model/records/lista.h"
#include "model/records/mesa.h"

#include <QObject>
#include <QSize>
#include <QString>

namespace kelu {

inline constexpr int MOBILE_BELOW = 860; // content width where the narrow layout begins
inline constexpr int SIDEBAR_WIDTH = 236;
inline constexpr int WIDE_COLUMN = 1180;
inline constexpr int NARROW_COLUMN = 720;

// Which screen is shown and in which layout; the widget rebuilds what this says changed.
class FrameState : public QObject
{
    Q_OBJECT
public:
    explicit FrameState(QObject* parent = nullptr) : QObject(parent) {}

    const QString& screen() const { return m_screen; }
    bool isMobile() const { return m_mobile; }
    bool menuOpen() const { return m_menuOpen; }
    // The screens' arrangement for the column they get: one card over the other.
    bool narrowScreens() const { return m_narrowScreens; }
    // Short window: the navigation with less room between its entries.
    bool compact() const { return m_compact; }
    const Ptr<Mesa>& comandaMesa() const { return m_comandaMesa; }

    // Shows a screen and closes the drawer; choosing the screen already shown keeps it.
    void go(const QString& id);
    // The order screen, with a table chosen or none.
    void irComanda(Ptr<Mesa> mesa = nullptr);
    // The navigation entry: "comanda" keeps an order screen already shown, table and all.
    void choose(const QString& id);
    void setContentWidth(int width);
    void setContentSize(const QSize& size);
    void toggleMenu();

signals:
    void screenRebuild(); // build the current screen afresh
    void layoutChanged(); // rebuild the frame and the screen
    void menuChanged(bool open);
    void arrangementChanged(); // build the screen afresh for its new column
    void compactChanged();     // rebuild the frame around the same screen

private:
    void closeMenu();
    QString m_screen = QStringLiteral("home");
    bool m_mobile = false;
    bool m_menuOpen = false;
    bool m_narrowScreens = false;
    bool m_compact = false;
    Ptr<Mesa> m_comandaMesa;
};

} // namespace kelu
