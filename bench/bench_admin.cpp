// Administrator screen and closing at the sizes of a busy restaurant.
#include <benchmark/benchmark.h>
