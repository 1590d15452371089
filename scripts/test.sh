#!/usr/bin/env bash
# Installs what is needed, builds and runs every test headless: once in the normal build, once
# under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
export CCACHE_BASEDIR="$PWD"
# Other checkouts (CI clones, work trees) hit the same cache: debug info paths need not match.
export CCACHE_NOHASHDIR=true
bash scripts/setup.sh
bash scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j2
cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DKELU_SANITIZE=ON -DKELU_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j"$(nproc)"
# LeakSanitizer's own tracer can crash at exit when a thread of Qt's is ending at that moment;
# such a test ran clean before the crash, so it gets one more run. Any other failure stands.
log=build-sanitize/ctest-output.log
if ! ctest --test-dir build-sanitize --output-on-failure -j2 --output-log "$log"; then
    failed=$(grep -c . build-sanitize/Testing/Temporary/LastTestsFailed.log || true)
    crashes=$(grep -c "LeakSanitizer has encountered a fatal error" "$log" || true)
    if [ "$failed" -gt 0 ] && [ "$failed" -le "$crashes" ]; then
        echo "Running again the tests whose leak check crashed at exit:"
        ctest --test-dir build-sanitize --output-on-failure --rerun-failed
    else
        exit 1
    fi
fi
