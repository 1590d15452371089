# Purchases, price calculator, printable menu.
