# Printing. Without widgets: the documents, as ESC/POS bytes, the printers' settings and the network
# printer that takes the bytes.
target_sources(kelu_core PRIVATE
    print/documento.h print/documento.cpp
    print/menu_imprimible.h print/menu_imprimible.cpp
    print/escpos.h print/escpos.cpp
    print/impresoras.h print/impresoras.cpp
    print/printer_queue.h print/printer_queue.cpp
    print/network_printer.h print/network_printer.cpp
    print/prueba.h print/prueba.cpp
    print/envio.h print/envio.cpp
)
# Only the printer code sees QtNetwork: the rest of the program and its tests keep their flags.
target_link_libraries(kelu_core PRIVATE Qt6::Network)
# On paper and in PDFs: the painters and the print service the screens call.
target_sources(kelu_gui PRIVATE
    print/escpos_logo.h print/escpos_logo.cpp
    ui/print/print_text.h ui/print/print_text.cpp
    ui/print/document_painter.h ui/print/document_painter.cpp
    ui/print/menu_painter.h ui/print/menu_painter.cpp
    ui/print/print_service.h ui/print/print_service.cpp
    ui/print/system_printer.h ui/print/system_printer.cpp
    ui/print/aviso_impresion.h ui/print/aviso_impresion.cpp
)
