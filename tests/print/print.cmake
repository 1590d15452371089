# Documents, ESC/POS, printers and the print service.
kelu_test(tst_documento SOURCES print/tst_documento.cpp)
kelu_test(tst_menu_imprimible SOURCES print/tst_menu_imprimible.cpp)
kelu_test(tst_print_service GUI SOURCES ui/print/tst_print_service.cpp)
kelu_test(tst_print_preview GUI SOURCES ui/print/tst_print_preview.cpp)
kelu_test(tst_print_pdf GUI SOURCES ui/print/tst_print_pdf.cpp)
kelu_test(tst_escpos SOURCES print/tst_escpos.cpp)
kelu_test(tst_network_printer SOURCES print/tst_network_printer.cpp)
kelu_test(tst_escpos_logo GUI SOURCES print/tst_escpos_logo.cpp)
target_link_libraries(tst_network_printer PRIVATE Qt6::Network) # its listeners stand in for the printer
kelu_test(tst_impresoras SOURCES print/tst_impresoras.cpp)
kelu_test(tst_system_printer GUI SOURCES ui/print/tst_system_printer.cpp)
kelu_test(tst_print_destinos GUI SOURCES ui/print/tst_print_destinos.cpp)
target_link_libraries(tst_print_destinos PRIVATE Qt6::Network) # listeners stand in for the printers
kelu_test(tst_prueba SOURCES print/tst_prueba.cpp)
