# Purchases and expenses, price calculator, printable menu.
target_sources(kelu_core PRIVATE
    ui/menu/compras_state.h ui/menu/compras_state.cpp
    ui/menu/precios_state.h ui/menu/precios_state.cpp
    ui/menu/menu_builder_state.h ui/menu/menu_builder_state.cpp
)
target_sources(kelu_gui PRIVATE
    ui/menu/kitchen_screens.cpp
    ui/menu/compras.h ui/menu/compras.cpp
    ui/menu/compras_recientes.h ui/menu/compras_recientes.cpp
    ui/menu/cost_field.h ui/menu/cost_field.cpp
    ui/menu/precios.h ui/menu/precios.cpp
    ui/menu/menu_ticks.h ui/menu/menu_ticks.cpp
    ui/menu/menu_builder.h ui/menu/menu_builder.cpp
)
