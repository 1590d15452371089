#!/usr/bin/env bash
# Builds KELU's Debian package and prints its path (kelu_<version>_<arch>.deb). With no argument:
# a Release build in build-release/ (only the program). With a build folder: that build as it is,
# as the test script does with its own (the package's program is stripped either way).
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=true
if [ $# -gt 0 ]; then
    build=$1
else
    bash scripts/setup.sh
    build=build-release
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKELU_BUILD_TESTS=OFF -DKELU_BUILD_BENCH=OFF \
        -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON >/dev/null
    cmake --build "$build" -j"$(nproc)" --target kelu
fi
out="$PWD/$build/package"
rm -rf "$out"
mkdir -p "$out"
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; exit 1; }
ls "$out"/kelu_*.deb
