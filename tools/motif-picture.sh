#!/usr/bin/env bash
# The picture of the whole motif library in the README: the program, headless, opens
# the sheet that the motif generator draws, moves the grid window to the sheet's bare
# bottom-right corner and shows the sheet in the chart viewer, one screen pixel a stitch; the screenshot is cut to the sheet and enlarged 3 times.
#   tools/motif-picture.sh BUILD OUT.png
set -euo pipefail
build=$(realpath "$1")
out=$(realpath -m "$2")
scratch=$(mktemp -d /tmp/MPXXXXXX)
trap 'rm -rf "$scratch"' EXIT
cp "$build"/run/pavlom.gxl "$build"/run/MASTER.DMC "$build"/run/prtgif.dta "$scratch"/
cp "$build"/generated/motif-sheet.gif "$scratch"/SHEET.GIF
mkdir -p "$scratch/out"
printf 'key Alt-G\nkey F\ntype SHEET.GIF\nkey Enter\nkey Ctrl-End\nkey Ctrl-PgDn\nkey Alt-V\nkey Enter\nshot view\n' \
  >"$scratch/script.txt"
(cd "$scratch" && "$build"/run/pavlom --headless --script=script.txt --out=out >/dev/null)
# the viewer's box sits on the bare bottom-right corner of the sheet, which is left out
size=$(identify -format '%[fx:w-16]x%h' "$scratch/SHEET.GIF")
convert "$scratch/out/view.png" -crop "$size+0+0" +repage -filter point -resize 300% "$out"
echo "$out"
