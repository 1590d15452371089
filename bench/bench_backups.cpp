// Backup export, import and restore at the sizes of a busy restaurant.
#include <benchmark/benchmark.h>
