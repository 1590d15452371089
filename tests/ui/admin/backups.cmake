# Backup export, import and restore.
kelu_test(tst_respaldo SOURCES ui/admin/tst_respaldo.cpp)
kelu_test(tst_respaldo_card GUI SOURCES ui/admin/tst_respaldo_card.cpp)
