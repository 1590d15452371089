# ESC/POS documents and network printers.
kelu_test(tst_escpos SOURCES print/tst_escpos.cpp)
kelu_test(tst_network_printer SOURCES print/tst_network_printer.cpp)
kelu_test(tst_escpos_logo GUI SOURCES print/tst_escpos_logo.cpp)
target_link_libraries(tst_network_printer PRIVATE Qt6::Network) # its listeners stand in for the printer
kelu_test(tst_impresoras SOURCES print/tst_impresoras.cpp)
