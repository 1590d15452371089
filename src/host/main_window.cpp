#include "main_window.h"

#include "app_info.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

namespace kelu {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(app::PRODUCT);
    setWindowIcon(QIcon(QStringLiteral(":/icons/kelu.png")));
    resize(app::WIDTH, app::HEIGHT);
    setMinimumSize(app::MIN_WIDTH, app::MIN_HEIGHT);
}

QRect MainWindow::openingGeometry(const QRect& avail, const QMargins& frame)
{
    // The default size where the screen's free area holds it with its frame, smaller where it does
    // not (never below the minimum), centred in that area.
    const QSize room = avail.size().shrunkBy(frame);
    const QSize size(std::max(app::MIN_WIDTH, std::min(app::WIDTH, room.width())),
                     std::max(app::MIN_HEIGHT, std::min(app::HEIGHT, room.height())));
    QRect outer(QPoint(), size.grownBy(frame));
    outer.moveCenter(avail.center());
    // Too big all the same: the title bar stays on the screen.
    outer.moveTop(std::max(outer.top(), avail.top()));
    outer.moveLeft(std::max(outer.left(), avail.left()));
    return outer.marginsRemoved(frame);
}

void MainWindow::openAt(const QByteArray& saved)
{
    if (!saved.isEmpty() && restoreGeometry(saved))
        return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame is known once the window is on the screen; until then, that of a usual title bar.
    const QRect f = frameGeometry(), g = geometry();
    const QMargins frame = f != g ? QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(),
                                             f.bottom() - g.bottom())
                                  : QMargins(8, 31, 8, 8);
    setGeometry(openingGeometry(screen->availableGeometry(), frame));
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (m_mayClose && !m_mayClose()) {
        event->ignore();
        return;
    }
    emit closing();
    QMainWindow::closeEvent(event);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && isMinimized())
        emit hidden();
    QMainWindow::changeEvent(event);
}

void MainWindow::hideEvent(QHideEvent* event)
{
    emit hidden();
    QMainWindow::hideEvent(event);
}

} // namespace kelu
