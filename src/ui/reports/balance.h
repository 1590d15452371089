#pragma once

#include "balance_state.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;

namespace kelu {

class AppData;
class Filas;
class KpiTiles;
class PeriodRows;
class PrintService;

// "📊 Balance": sales, cost, returns and profit per day or month, for a chosen period.
class Balance : public QWidget
{
    Q_OBJECT
public:
    // noticeHost is the widget the notice after an export is drawn over.
    Balance(AppData& data, PrintService& print, bool narrow, QWidget* noticeHost = nullptr,
            QWidget* parent = nullptr);

    BalanceState& state() { return m_state; }
    void setModo(BalanceState::Modo modo);
    void elegir(int key);
    void imprimir();
    // The periods as a spreadsheet, as ReportesComida::exportarExcel.
    QString exportarExcel();
    PeriodRows* rows() const { return m_rows; }

private:
    void rebuild();
    void refreshChosen();

    AppData& m_data;
    PrintService& m_print;
    QWidget* m_noticeHost;
    BalanceState m_state;
    QPushButton* m_dia;
    QPushButton* m_mes;
    QLabel* m_periodo;
    QPushButton* m_imprimir;
    KpiTiles* m_tiles;
    QLabel* m_rowsTitle;
    QScrollArea* m_scroll;
    PeriodRows* m_rows;
    Filas* m_metodos;
    Filas* m_comandas;
};

} // namespace kelu
