# Administrator screen and daily closing.
kelu_test(tst_admin_state SOURCES ui/admin/tst_admin_state.cpp)
kelu_test(tst_cierre SOURCES ui/admin/tst_cierre.cpp)
kelu_test(tst_cierres SOURCES ui/admin/tst_cierres.cpp)
kelu_test(tst_logo GUI SOURCES ui/admin/tst_logo.cpp)
kelu_test(tst_admin_screen GUI SOURCES ui/admin/tst_admin_screen.cpp)
kelu_test(tst_dia_negocio_screens GUI SOURCES ui/admin/tst_dia_negocio_screens.cpp)
# The printers' section.
kelu_test(tst_impresoras_state SOURCES ui/admin/tst_impresoras_state.cpp)
kelu_test(tst_impresoras_card GUI SOURCES ui/admin/tst_impresoras_card.cpp)
target_link_libraries(tst_admin_screen PRIVATE Qt6::Network) # a listener stands in for the printer
# Where this terminal keeps its data: kelu.ini's [datos] and the "Datos compartidos" card.
kelu_test(tst_datos_config SOURCES store/tst_datos_config.cpp)
kelu_test(tst_datos_card GUI SOURCES ui/admin/tst_datos_card.cpp)
target_link_libraries(tst_datos_card PRIVATE kelu_pg_test)
