# Table map and table check-out.
target_sources(kelu_core PRIVATE
    ui/service/mesas_state.h ui/service/mesas_state.cpp
    ui/service/cierre_mesa_state.h ui/service/cierre_mesa_state.cpp
)
target_sources(kelu_gui PRIVATE
    ui/service/mesas_screen.cpp
    ui/service/mesas.h ui/service/mesas.cpp
    ui/service/mesa_grid.h ui/service/mesa_grid.cpp
    ui/service/cuenta_rows.h ui/service/cuenta_rows.cpp
    ui/service/cierre_mesa.h ui/service/cierre_mesa.cpp
)
