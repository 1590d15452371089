#pragma once

#include <QMainWindow>
#include <functional>

namespace kelu {

// The program's one window. It tells its owner when it is hidden (a backup is scheduled) and
// when it is about to close (the last backup is taken).
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Where it was left (`saved`, from saveGeometry), moved onto a screen if that one is gone; else
    // at its default size within the screen's free area, centred.
    void openAt(const QByteArray& saved);
    // The inner geometry for a screen's free area and the window's frame margins.
    static QRect openingGeometry(const QRect& avail, const QMargins& frame);
    // Asked before the window closes; false keeps it open.
    void setMayClose(std::function<bool()> mayClose) { m_mayClose = std::move(mayClose); }

signals:
    void hidden();
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    std::function<bool()> m_mayClose;
};

} // namespace kelu
