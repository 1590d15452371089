// Table map and check-out at the sizes of a busy restaurant.
#include <benchmark/benchmark.h>
