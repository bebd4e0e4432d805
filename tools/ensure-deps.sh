#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing Pavlom need, when
# any is missing: with apt-get as root, through sudo otherwise; else it prints the
# exact command and stops.
set -euo pipefail
packages=(
  cmake ninja-build g++ clang libclang-rt-14-dev clang-format pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev zlib1g-dev
  console-data vgabios
  libvips-dev libstb-dev colord-data
  xvfb xdotool x11-utils giflib-tools libgif-dev imagemagick python3-pil
  libcairo2-dev libcups2-dev fonts-dejavu-core
  cups cups-client printer-driver-cups-pdf poppler-utils
)
missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  run=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  run=(sudo)
else
  echo "Please run: sudo apt-get update && sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
export DEBIAN_FRONTEND=noninteractive
"${run[@]}" apt-get update -qq
"${run[@]}" apt-get install -y -qq "${missing[@]}"
