#pragma once

#include "precios_state.h"

#include <QTimer>
#include <QWidget>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace kelu {

class AppData;

// The price calculator: monthly costs and a dish give a suggested price, which can be applied.
class Precios : public QWidget
{
    Q_OBJECT
public:
    Precios(AppData& data, bool narrow, QWidget* parent = nullptr);

    PreciosState& state() { return m_state; }
    // Chooses a dish by id, or PRECIO_MANUAL, as the "Plato" choice does.
    void elegir(const QString& idOrManual);
    void aplicar();
    // Every figure shown again from the state.
    void refresh();

private:
    QWidget* costsCard(QWidget* parent);
    QWidget* dishCard(QWidget* parent);
    void rebuildDish();
    void setMargen(int value);

    AppData& m_data;
    PreciosState m_state;
    QTimer m_aplicadoTimer;
    QLabel* m_mensual = nullptr;
    QLabel* m_porPlato = nullptr;
    QComboBox* m_combo = nullptr;
    QVBoxLayout* m_dishBox = nullptr;
    QLabel* m_margenLabel = nullptr;
    QSlider* m_slider = nullptr;
    QList<QPushButton*> m_presets;
    QLabel* m_precio = nullptr;
    QLabel* m_precioBs = nullptr;
    QLabel* m_ingredientes = nullptr;
    QLabel* m_operativo = nullptr;
    QLabel* m_ganancia = nullptr;
    QLabel* m_foodCost = nullptr;
    QLabel* m_actual = nullptr;
    QPushButton* m_aplicar = nullptr;
    QWidget* m_applyRow = nullptr;
};

} // namespace kelu
