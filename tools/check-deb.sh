#!/usr/bin/env bash
# Checks a Pavlom Debian package: its control fields and dependencies, that it holds
# every file an installation needs, that apt can resolve its dependencies, and that its
# program, unpacked into a scratch root, starts headless from another folder, finds
# its data and keeps its settings in the XDG folder.
#   tools/check-deb.sh build/package/pavlom_1.0_amd64.deb
set -euo pipefail
deb=$(realpath "$1")
fail() { echo "check-deb: $*" >&2; exit 1; }

[[ $(dpkg-deb -f "$deb" Package) == pavlom ]] || fail "the package is not called pavlom"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libsdl2 libpng16 libstdc++6 libcairo2 libcups2 libvips42 fonts-dejavu-core; do
  [[ "$depends" == *"$lib"* ]] || fail "no dependency on $lib"
done

contents=$(dpkg-deb --contents "$deb" | awk '{print $6}')
for f in ./usr/bin/pavlom \
         ./usr/share/pavlom/pavlom.gxl ./usr/share/pavlom/MASTER.DMC \
         ./usr/share/pavlom/prtgif.dta ./usr/share/pavlom/pavlompt.cfg \
         ./usr/share/pavlom/printers/epson-fx9.cfg \
         ./usr/share/pavlom/LIB/HEART.GIF ./usr/share/pavlom/LIB/CAPS7/A.GIF \
         ./usr/share/pavlom/LIB/SMALL12/Z.GIF ./usr/share/pavlom/LIB/BORDERS/ZIGTL.GIF \
         ./usr/share/applications/pavlom.desktop \
         ./usr/share/icons/hicolor/48x48/apps/pavlom.png \
         ./usr/share/man/man1/pavlom.1.gz ./usr/share/doc/pavlom/copyright; do
  grep -qx -- "$f" <<<"$contents" || fail "the package lacks $f"
done
if grep -E '^\./usr/(local|lib/.*test|share/pavlom/.*\.py)' <<<"$contents"; then
  fail "the package holds files that are not part of an installation"
fi

# apt resolves the dependencies on this system (a simulation, nothing is installed)
if command -v apt-get >/dev/null; then
  apt-get install --simulate -qq "$deb" >/dev/null || fail "apt cannot install $deb"
fi

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$deb" "$scratch/root"
mkdir -p "$scratch/work/out" "$scratch/xdg" "$scratch/home"
printf 'state start\n' >"$scratch/work/script.txt"
(cd "$scratch/work" && HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/xdg" \
  timeout 60 "$scratch/root/usr/bin/pavlom" --headless --script=script.txt --out=out)
grep -q '^image_number 256$' "$scratch/work/out/start.txt" || fail "the printer glyphs were not read"
grep -qi '^data_files_here .*\\USR\\SHARE\\PAVLOM\\$' "$scratch/work/out/start.txt" ||
  fail "the data folder is not usr/share/pavlom"
[[ -f "$scratch/xdg/pavlom/LIB/HEART.GIF" ]] || fail "the user's motif library was not made"
"$scratch/root/usr/bin/pavlom" --version | head -1
echo "check-deb: $deb is sound"
