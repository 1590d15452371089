#pragma once

#include "model/records/settings.h"
#include "ui/frame/widgets.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kelu {

class AppData;
class Toggle;

// One charge, IVA or service: switch, percentage and hint. Its border and fill take a faint
// accent tint while it is on.
class CargoCard : public Card
{
    Q_OBJECT
public:
    enum class Cargo
    {
        Iva,
        Servicio
    };
    CargoCard(AppData& data, Cargo cargo, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool on() const;
    void refresh();
    AppData& m_data;
    Cargo m_cargo;
    QLabel* m_state;
    Toggle* m_toggle;
};

// The IVA and service cards side by side (one above the other in the narrow layout).
class CargosCards : public QWidget
{
    Q_OBJECT
public:
    CargosCards(AppData& data, bool narrow, QWidget* parent = nullptr);
};

// How take-away packaging is handled and what it costs.
class EmpaqueCard : public Card
{
    Q_OBJECT
public:
    explicit EmpaqueCard(AppData& data, QWidget* parent = nullptr);

private:
    void refresh();
    AppData& m_data;
    QPushButton* m_cobrar;
    QPushButton* m_costo;
    QLabel* m_label;
    QLineEdit* m_precio;
    QLabel* m_bs;
    QLabel* m_hint;
};

// Up and Down in a number field step its figure, not below a lower bound (the bound is the arrows'
// only: anything may still be typed).
void stepArrows(QLineEdit* field, double step, double lowest = 0);

} // namespace kelu
