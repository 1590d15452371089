// Purchases, calculator, printable menu at the sizes of a busy restaurant.
#include <benchmark/benchmark.h>
