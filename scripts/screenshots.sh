#!/usr/bin/env bash
# Renders every built screen from a sample restaurant to build/screenshots/*.png; an argument such
# as 900x600 sets the wide layout's window size.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
QT_QPA_PLATFORM=offscreen ./build/tools/kelu_screenshots build/screenshots "$@"
