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

    void centreOnScreen();

signals:
    void hidden();
    void closing();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
};

} // namespace kelu
