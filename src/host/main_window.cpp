#include "main_window.h"

#include "app_info.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

namespace kelu {

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("main"));
    setWindowTitle(app::PRODUCT);
    setWindowIcon(QIcon(QStringLiteral(":/icons/kelu.png")));
    resize(app::WIDTH, app::HEIGHT);
    setMinimumSize(app::MIN_WIDTH, app::MIN_HEIGHT);
}

void MainWindow::centreOnScreen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    QRect frame = frameGeometry();
    frame.moveCenter(avail.center());
    move(frame.topLeft());
}

void MainWindow::closeEvent(QCloseEvent* event)
{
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
