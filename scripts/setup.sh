#!/usr/bin/env bash
# Installs what KELU needs to build, run and test on Debian or Ubuntu (as root or with sudo).
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PACKAGES=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-charts-dev libqt6sql6-sqlite libqt6svg6
  libgl1-mesa-dev libxkbcommon-dev
  nlohmann-json3-dev libsqlite3-dev libbenchmark-dev
  fonts-noto-color-emoji fonts-droid-fallback qt6-translations-l10n ccache
  poppler-utils
  libxlsxwriter-dev python3-openpyxl locales
  cups printer-driver-cups-pdf
  # libpq for the shared store; the server programs for the tests' own throw-away clusters.
  postgresql libpq-dev
  dpkg-dev desktop-file-utils
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq "${missing[@]}"
fi
