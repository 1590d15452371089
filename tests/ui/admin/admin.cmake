# Administrator screen and daily closing.
kelu_test(tst_admin_state SOURCES ui/admin/tst_admin_state.cpp)
kelu_test(tst_cierre SOURCES ui/admin/tst_cierre.cpp)
kelu_test(tst_logo GUI SOURCES ui/admin/tst_logo.cpp)
kelu_test(tst_admin_screen GUI SOURCES ui/admin/tst_admin_screen.cpp)
# The printers' section and its test page.
kelu_test(tst_impresoras_state SOURCES ui/admin/tst_impresoras_state.cpp)
kelu_test(tst_prueba SOURCES ui/admin/tst_prueba.cpp)
kelu_test(tst_impresoras_card GUI SOURCES ui/admin/tst_impresoras_card.cpp)
