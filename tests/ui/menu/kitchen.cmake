# Purchases, price calculator, printable menu.
kelu_test(tst_compras_state SOURCES ui/menu/tst_compras_state.cpp)
kelu_test(tst_precios_state SOURCES ui/menu/tst_precios_state.cpp)
kelu_test(tst_kitchen_screens GUI SOURCES ui/menu/tst_kitchen_screens.cpp)
