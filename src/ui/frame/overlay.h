#pragma once

#include <QFrame>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelu {

// A dialog drawn over the window: a darkened backdrop over the whole frame, so nothing under it
// takes the mouse, that keeps the keyboard focus inside it. A click outside its card, or Escape,
// closes it.
//
// The rule for every dialog and notice over the frame: it belongs to the screen shown when it
// opened. A new frame around that screen (theme, rate, drawer) puts it back on top, still
// working; building the screen afresh (another screen, the lock, the layout, a restart) closes
// it at once. The frame does both through raiseLayers and closeLayers.
class Overlay : public QWidget
{
    Q_OBJECT
public:
    explicit Overlay(QWidget* over);
    // The part of the overlay that does not close it when clicked.
    void setCard(QWidget* card) { m_card = card; }
    // Closes once: emits closed, hands the focus back and deletes the overlay later.
    void close();
    bool closing() const { return m_closing; }

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool open() const { return !m_closing && !isHidden(); }
    bool topmost() const;
    void focusChanged(QWidget* now);
    void takeFocus();

    QWidget* m_card = nullptr;
    QPointer<QWidget> m_before; // focus when the dialog opened
    QPointer<QWidget> m_last;   // last focus inside
    bool m_closing = false;
};

class Card;

// The usual dialog card, centred on its overlay: the title and "✕" above, a body that scrolls, and
// room below it in `box` for a footer.
struct DialogCard
{
    Card* card = nullptr;
    QVBoxLayout* box = nullptr; // the card's column: header, body, then what goes below
    QLabel* title = nullptr;
    QPushButton* cerrar = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* bodyBox = nullptr;
};
// Builds it on `o` at most `maxWidth` wide (less when the window is narrower), with `spacing`
// between the body's rows.
DialogCard dialogCard(Overlay* o, const QString& title, int maxWidth, int spacing);

// A short notice at the top centre of the window that goes away by itself; a new one replaces
// the one shown. It takes neither the mouse nor the keyboard.
class Notice : public QFrame
{
    Q_OBJECT
public:
    Notice(QWidget* over, int ms);
    // Sizes it to its content, centres it and shows it.
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A notice about a file: a check when it was saved, and a label (objectName name + "Label") in the
// body or error style for the caller to fill before place().
struct FileNotice
{
    Notice* pill = nullptr;
    QLabel* text = nullptr;
};
FileNotice fileNotice(QWidget* over, const QString& name, int ms, bool saved);
// lead + path on one line at most room wide: a long folder is cut in the middle so the file's
// name stays whole; the whole path in the tooltip.
void setPathText(QLabel* text, const QString& lead, const QString& path, int room);

// After a new frame is built in host: its dialogs and notices back on top, in their order.
void raiseLayers(QWidget* host);
// When the shown screen is discarded: every dialog and notice closes now.
void closeLayers(QWidget* host);
// Tab order of the widgets under root set to their order in the layouts (new widgets otherwise
// come last).
void orderTabs(QWidget* root);

} // namespace kelu
