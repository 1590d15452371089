#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class QLayout;
class QVBoxLayout;

namespace kelu {

// A panel in the card colour with a thin border, rounded corners and a soft shadow.
class Card : public QWidget
{
    Q_OBJECT
public:
    explicit Card(QWidget* parent = nullptr);
    QVBoxLayout* body() const { return m_body; }
    void setAlert(bool alert);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QVBoxLayout* m_body;
};

// A screen heading with an optional sub-line.
class H : public QWidget
{
    Q_OBJECT
public:
    H(const QString& title, const QString& sub = {}, QWidget* parent = nullptr);
};

// A small bold label in a colour, on the same colour at 12 %.
class Badge : public QLabel
{
    Q_OBJECT
public:
    Badge(const QString& text, const QColor& color, QWidget* parent = nullptr);
};

// An on/off switch, 42 × 24.
class Toggle : public QAbstractButton
{
    Q_OBJECT
public:
    explicit Toggle(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {42, 24}; }

protected:
    void paintEvent(QPaintEvent*) override;
};

QLabel* label(const QString& text, const char* role, QWidget* parent = nullptr);
// A meaning colour from the theme ("coral", "green", "amber", "muted"; empty for none).
void setTone(QWidget* w, const char* tone);
// Takes a widget off the screen now and deletes it once the event that led here is over (often a
// click on a button inside it).
void retire(QWidget* w);
// Retires every widget of a layout and empties it.
void clearLayout(QLayout* layout);
// Re-applies the style sheet after a property it selects on has changed.
void repolish(QWidget* w);
QPushButton* button(const QString& text, const char* kind, QWidget* parent = nullptr);
// A text field of a form, found by its object name.
QLineEdit* field(const QString& text, const QString& placeholder, const QString& name, QWidget* parent);
// A caption above a control, spacing pixels apart.
QWidget* labelled(QWidget* caption, QWidget* control, QWidget* parent, int spacing);
QWidget* labelled(const QString& caption, QWidget* control, QWidget* parent, int spacing);

} // namespace kelu
