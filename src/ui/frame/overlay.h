#pragma once

#include <QWidget>

namespace kelu {

// A dialog drawn over the window: a darkened backdrop that follows the window's size and closes
// the dialog when clicked outside its card.
class Overlay : public QWidget
{
    Q_OBJECT
public:
    explicit Overlay(QWidget* over);
    // The part of the overlay that does not close it when clicked.
    void setCard(QWidget* card) { m_card = card; }
    void close();

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_card = nullptr;
};

} // namespace kelu
