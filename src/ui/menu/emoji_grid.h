#pragma once

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace kelu {

// A grid of icon buttons; the chosen one is outlined in coral. At most `columns` to a row, fewer
// when it is given less room.
class EmojiGrid : public QWidget
{
    Q_OBJECT
public:
    EmojiGrid(const QStringList& emojis, const QString& chosen, int columns, QWidget* parent = nullptr);
    void setChosen(const QString& emoji);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    void chosen(const QString& emoji);

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int columnsFor(int width) const;
    QSize sizeFor(int columns) const;

    QList<QPushButton*> m_buttons;
    int m_columns;
};

} // namespace kelu
