#!/usr/bin/env bash
# Installs the Debian packages the project needs and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  build-essential cmake pkg-config ninja-build lld
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libqt6serialport6-dev libgl-dev libsqlite3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libjpeg62-turbo-dev libcups2-dev cups-daemon
  fonts-thai-tlwg poppler-utils
  postgresql libpq-dev
  xvfb xdotool openbox x11-utils
  fonts-thai-tlwg
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
fi

# A new build folder is made for Ninja; one made before keeps its generator.
generator=()
if [ ! -f build/CMakeCache.txt ] && command -v ninja >/dev/null; then generator=(-G Ninja); fi
cmake -S . -B build "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)"
