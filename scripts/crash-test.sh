#!/usr/bin/env bash
# Power-cut test: builds kelu_crash_test and kills a charging KELU N times (default 1000) with
# SIGKILL, checking the store, the confirmed sales, the stock and every backup after each kill.
# Extra arguments go to the tool (--seed S to repeat a run, --dir D to keep the data).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
KILLS="${1:-1000}"
shift || true
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target kelu_crash_test >/dev/null
exec ./build/tools/kelu_crash_test --kills "$KILLS" "$@"
