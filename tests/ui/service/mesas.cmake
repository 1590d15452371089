# Table map and check-out.
kelu_test(tst_mesa_commits SOURCES ui/service/tst_mesa_commits.cpp)
kelu_test(tst_cierre_mesa_state SOURCES ui/service/tst_cierre_mesa_state.cpp)
kelu_test(tst_mesas_screen GUI SOURCES ui/service/tst_mesas_screen.cpp)
kelu_test(tst_confirmacion GUI SOURCES ui/service/tst_confirmacion.cpp)
# The shown screen and the check-out following other terminals.
kelu_test(tst_otro_equipo GUI SOURCES ui/service/tst_otro_equipo.cpp)
target_link_libraries(tst_otro_equipo PRIVATE kelu_pg_test)
