#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace kelu {

// A grid of icon buttons; the chosen one is outlined in coral.
class EmojiGrid : public QWidget
{
    Q_OBJECT
public:
    EmojiGrid(const QStringList& emojis, const QString& chosen, int columns, QWidget* parent = nullptr);
    void setChosen(const QString& emoji);

signals:
    void chosen(const QString& emoji);

private:
    QList<QPushButton*> m_buttons;
};

} // namespace kelu
