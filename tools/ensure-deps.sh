#!/usr/bin/env bash
# Installs the Debian packages that Pavlom needs for a purpose, when any is missing:
# with apt-get as root, through sudo otherwise; else it prints the exact command and
# stops.
#   tools/ensure-deps.sh run       building and running the program (make run)
#   tools/ensure-deps.sh package   that and making the Debian package (make deb)
#   tools/ensure-deps.sh test      all of it and the tests (make test, CI)
# One set of packages per purpose, one package a line.
set -euo pipefail

# building the program and its data, and running it (the PDF chart's text font too)
run_packages=(
  cmake
  console-data
  fonts-dejavu-core
  g++
  libcairo2-dev
  libcups2-dev
  libfreetype-dev
  libpng-dev
  libsdl2-dev
  libstb-dev
  libvips-dev
  ninja-build
  pkg-config
  vgabios
  zlib1g-dev
)
# the Debian package: dpkg-shlibdeps for its dependencies, file for finding the programs
package_packages=(
  dpkg-dev
  file
)
# unit tests, benchmarks, fuzzing and the format check
test_packages=(
  clang
  clang-format
  libbenchmark-dev
  libclang-rt-14-dev
  libgmock-dev
  libgtest-dev
)
# the peers and tools the tests check against (a CUPS queue that prints to PDF, and
# colord's ICC profiles for pictures with embedded profiles, too)
peer_packages=(
  colord-data
  cups
  cups-client
  desktop-file-utils
  giflib-tools
  imagemagick
  libgif-dev
  man-db
  poppler-utils
  printer-driver-cups-pdf
  python3-pil
  x11-utils
  xdotool
  xvfb
)

packages=()
for purpose in "${@:-test}"; do
  case "$purpose" in
  run) packages+=("${run_packages[@]}") ;;
  package) packages+=("${run_packages[@]}" "${package_packages[@]}") ;;
  test) packages+=("${run_packages[@]}" "${package_packages[@]}" "${test_packages[@]}"
                   "${peer_packages[@]}") ;;
  *) echo "ensure-deps.sh: unknown purpose $purpose (run, package or test)" >&2; exit 2 ;;
  esac
done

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
