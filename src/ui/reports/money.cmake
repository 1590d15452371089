# Reports, goals and break-even, period balance.
target_sources(kelu_core PRIVATE
    ui/reports/reportes_figuras.h ui/reports/reportes_figuras.cpp
    ui/reports/metas_state.h ui/reports/metas_state.cpp
    ui/reports/balance_state.h ui/reports/balance_state.cpp
    ui/reports/archivo.h ui/reports/archivo.cpp
    ui/reports/reporte_libro.h ui/reports/reporte_libro.cpp
)
target_sources(kelu_gui PRIVATE
    ui/reports/money_screens.cpp
    ui/reports/charts.h ui/reports/charts.cpp
    ui/reports/report_views.h ui/reports/report_views.cpp
    ui/reports/seccion_metas.h ui/reports/seccion_metas.cpp
    ui/reports/reportes.h ui/reports/reportes.cpp
    ui/reports/period_rows.h ui/reports/period_rows.cpp
    ui/reports/balance.h ui/reports/balance.cpp
    ui/reports/exportar_excel.h ui/reports/exportar_excel.cpp
)
