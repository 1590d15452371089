# Printing without widgets: documents as ESC/POS bytes, and the network printer that takes them.
target_sources(kelu_core PRIVATE
    print/escpos.h print/escpos.cpp
    print/impresoras.h print/impresoras.cpp
    print/network_printer.h print/network_printer.cpp
)
# Only the printer code sees QtNetwork: the rest of the program and its tests keep their flags.
target_link_libraries(kelu_core PRIVATE Qt6::Network)
target_sources(kelu_gui PRIVATE
    print/escpos_logo.h print/escpos_logo.cpp
)
