# Backup export and import, the automatic-copies panel and restore.
target_sources(kelu_core PRIVATE
    store/respaldo.h store/respaldo.cpp
    ui/admin/respaldo_state.h ui/admin/respaldo_state.cpp
)
target_sources(kelu_gui PRIVATE
    ui/admin/respaldo_card.h ui/admin/respaldo_card.cpp
)
