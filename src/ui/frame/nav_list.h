#pragma once

#include <QAbstractButton>
#include <QScrollArea>
#include <QWidget>

namespace kelu {

struct NavEntry;

// One navigation entry: icon in a rounded square, label, and a small lock while the owner lock
// is closed.
class NavButton : public QAbstractButton
{
    Q_OBJECT
public:
    NavButton(const NavEntry& entry, bool current, bool showLock, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {200, height()}; }
    bool isCurrent() const { return m_current; }
    bool showsLock() const { return m_lock; }

protected:
    void paintEvent(QPaintEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;

private:
    const NavEntry& m_entry;
    bool m_current;
    bool m_lock;
    bool m_hover = false;
};

class NavList : public QWidget
{
    Q_OBJECT
public:
    // Compact: lower entries closer together, for a short window.
    NavList(const QString& current, bool unlocked, bool compact, QWidget* parent = nullptr);

signals:
    void chosen(const QString& id);
};

// The navigation list as tall as it is when there is room, scrolling when the window is too
// short for it (the sidebar at the window's smallest size).
class NavArea : public QScrollArea
{
    Q_OBJECT
public:
    NavArea(const QString& current, bool unlocked, bool compact, QWidget* parent = nullptr);
    NavList* list() const { return m_list; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    NavList* m_list;
};

// The brand tile and name.
class BrandBlock : public QWidget
{
    Q_OBJECT
public:
    explicit BrandBlock(QWidget* parent = nullptr);
};

} // namespace kelu
