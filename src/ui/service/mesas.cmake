# Table map and table check-out.
target_sources(kelu_core PRIVATE
)
target_sources(kelu_gui PRIVATE
    ui/service/mesas_screen.cpp
)
