#!/usr/bin/env bash
# Configures and builds KELU into build/ (extra arguments go to CMake).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
# Other checkouts (CI clones, work trees) hit the same cache: debug info paths need not match.
export CCACHE_NOHASHDIR=true
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build build -j"$(nproc)"
