#pragma once

#include "reportes_figuras.h"

#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace kelu {

class AppData;
class Composicion;
class DiariaChart;
class Filas;
class FlujoChart;
class KpiTiles;
class NetaChart;
class SeccionMetas;

// "📈 Reportes": the financial health of the last 6 or 12 months, with the goals section under it.
// Every figure comes from ReporteFiguras; this only lays them out.
class ReportesComida : public QWidget
{
    Q_OBJECT
public:
    // noticeHost is the widget the notice after an export is drawn over.
    ReportesComida(AppData& data, bool narrow, QWidget* noticeHost = nullptr, QWidget* parent = nullptr);

    int range() const { return m_f.range; }
    void setRange(int range);
    const ReporteFiguras& figuras() const { return m_f; }
    SeccionMetas* metas() const { return m_metas; }

    // Asks where to save the CSV and writes it there; a failure is silent.
    void exportarCsv();
    // Where the next export goes, instead of asking (tests and screenshots); one use.
    static void setNextCsvPath(const QString& path);
    // Asks where to save the spreadsheet, writes it and says where it went or why it could not be
    // saved. Returns the failure, empty when saved or cancelled.
    QString exportarExcel();

private:
    void refresh();

    AppData& m_data;
    bool m_narrow;
    QWidget* m_noticeHost;
    ReporteFiguras m_f;
    QPushButton* m_r6;
    QPushButton* m_r12;
    KpiTiles* m_tiles;
    FlujoChart* m_flujo;
    NetaChart* m_neta;
    QLabel* m_compSub;
    Composicion* m_compBar;
    Filas* m_compFilas;
    QLabel* m_compMsg;
    DiariaChart* m_diaria;
    Filas* m_metodos;
    Filas* m_top;
    Filas* m_salud;
    SeccionMetas* m_metas;
};

} // namespace kelu
