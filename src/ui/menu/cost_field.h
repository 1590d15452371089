#pragma once

#include <QWidget>

class QLineEdit;

namespace kelu {

// A label over a number field with a muted mark ("$", "#") at its left inside the field.
class CostField : public QWidget
{
    Q_OBJECT
public:
    CostField(const QString& caption, const QString& mark, const QString& value, QWidget* parent = nullptr);
    QLineEdit* edit() const { return m_edit; }

signals:
    void edited(const QString& text);

private:
    QLineEdit* m_edit;
};

} // namespace kelu
