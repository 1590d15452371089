# Administrator screen and the daily closing.
target_sources(kelu_core PRIVATE
)
target_sources(kelu_gui PRIVATE
    ui/admin/admin_screen.cpp
)
