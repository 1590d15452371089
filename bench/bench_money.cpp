// Reports and balance at the sizes of a busy restaurant.
#include <benchmark/benchmark.h>
