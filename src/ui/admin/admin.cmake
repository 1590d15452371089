# Administrator screen and the daily closing.
target_sources(kelu_core PRIVATE
    ui/admin/admin_state.h ui/admin/admin_state.cpp
    ui/admin/cierre.h ui/admin/cierre.cpp
    ui/admin/cierres.h ui/admin/cierres.cpp
    ui/admin/datos_state.h ui/admin/datos_state.cpp
    ui/admin/impresoras_state.h ui/admin/impresoras_state.cpp
)
target_sources(kelu_gui PRIVATE
    ui/admin/admin_screen.cpp
    ui/admin/admin.h ui/admin/admin.cpp
    ui/admin/borrar_card.h ui/admin/borrar_card.cpp
    ui/admin/cargos.h ui/admin/cargos.cpp
    ui/admin/cierre_view.h ui/admin/cierre_view.cpp
    ui/admin/cierres_view.h ui/admin/cierres_view.cpp
    ui/admin/datos_card.h ui/admin/datos_card.cpp
    ui/admin/dia_negocio_card.h ui/admin/dia_negocio_card.cpp
    ui/admin/impresoras_card.h ui/admin/impresoras_card.cpp
    ui/admin/logo.h ui/admin/logo.cpp
    ui/admin/perfil_card.h ui/admin/perfil_card.cpp
)
