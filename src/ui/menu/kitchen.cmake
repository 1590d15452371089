# Purchases and expenses, price calculator, printable menu.
target_sources(kelu_core PRIVATE
)
target_sources(kelu_gui PRIVATE
    ui/menu/kitchen_screens.cpp
)
