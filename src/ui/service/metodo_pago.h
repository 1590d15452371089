#pragma once

#include <QList>
#include <QWidget>
#include <optional>

class QPushButton;

namespace kelu {

// The payment methods, one button each in catalogue order, two to a row (icon and name). The
// chosen one is outlined and written in the method's own colour over that colour at about 10 %.
class MetodoPago : public QWidget
{
    Q_OBJECT
public:
    explicit MetodoPago(QWidget* parent = nullptr);

    void setMetodo(const std::optional<QString>& key);
    const QList<QPushButton*>& buttons() const { return m_buttons; }

signals:
    void elegido(const QString& key);

private:
    QList<QPushButton*> m_buttons;
};

} // namespace kelu
