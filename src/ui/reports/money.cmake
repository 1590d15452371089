# Reports, goals and break-even, period balance.
target_sources(kelu_core PRIVATE
)
target_sources(kelu_gui PRIVATE
    ui/reports/money_screens.cpp
)
