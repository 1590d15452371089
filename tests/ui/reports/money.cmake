# Reports, goals, balance.
kelu_test(tst_reportes_figuras SOURCES ui/reports/tst_reportes_figuras.cpp)
kelu_test(tst_metas_state SOURCES ui/reports/tst_metas_state.cpp)
kelu_test(tst_balance_state SOURCES ui/reports/tst_balance_state.cpp)
kelu_test(tst_reporte_libro SOURCES ui/reports/tst_reporte_libro.cpp)
kelu_test(tst_money_screens GUI SOURCES ui/reports/tst_money_screens.cpp)
