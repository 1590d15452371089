#pragma once

#include "metas_state.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace kelu {

class AppData;
class Progreso;

// "🎯 Punto de equilibrio y metas" under the report: fixed costs, break-even, the profit goal and
// the traffic-light thresholds. It keeps the fixed costs and the finance settings itself.
class SeccionMetas : public QWidget
{
    Q_OBJECT
public:
    SeccionMetas(AppData& data, bool narrow, QWidget* parent = nullptr);

    // New figures from the report (its range changed, or it opened).
    void setEntradas(const MetasState::Entradas& in);
    const MetasState& state() const { return m_state; }

private:
    void refresh();
    void rebuildFijos();
    void storeFin(FinCfg cfg);

    AppData& m_data;
    MetasState m_state;
    std::optional<std::int64_t> m_confirmar; // the fixed cost asking "¿Quitar…?"

    QLabel* m_total;
    QVBoxLayout* m_fijosBox;
    QLineEdit* m_desc;
    QLineEdit* m_monto;
    QLineEdit* m_margen;
    QPushButton* m_usarReal;
    QLabel* m_sinMargen;
    QLabel* m_margenMalo;
    QWidget* m_equilibrio;
    QLabel* m_pe;
    QLabel* m_peBs;
    Progreso* m_barra;
    QLabel* m_progreso;
    QLineEdit* m_meta;
    QWidget* m_metaFiguras;
    QLabel* m_ventasNec;
    QLabel* m_diariaTitulo;
    QLabel* m_diaria;
    QLabel* m_metaHint;
    QLineEdit* m_amarillo;
    QLineEdit* m_verde;
    QLabel* m_leyenda;
};

} // namespace kelu
