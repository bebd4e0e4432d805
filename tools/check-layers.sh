#!/usr/bin/env bash
# Checks the layering of src/ against src/layers.txt: every #include "..." of a source
# file names its own layer or one its layer may use, and no source file (.cpp) declares
# anything extern (program-wide names are declared once, in a header). Prints every
# offence and fails when there is one. Usage: tools/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(dirname "$0")/..}"
cd "$root"

declare -A may_use=()
layers=()
while read -r layer uses; do
  [[ -z "$layer" || "$layer" == \#* ]] && continue
  layers+=("$layer")
  may_use[$layer]="$layer $uses"
done < src/layers.txt

# The layer of a path below src/: the longest layer folder that holds it.
layer_of() {
  local path=$1 best=""
  for l in "${layers[@]}"; do
    if [[ "$path" == "$l"/* && ${#l} -gt ${#best} ]]; then best=$l; fi
  done
  echo "$best"
}

status=0
while IFS= read -r file; do
  rel=${file#src/}
  own=$(layer_of "$rel")
  if [[ -z "$own" ]]; then
    echo "$file: not in any layer of src/layers.txt"
    status=1
    continue
  fi
  while IFS=: read -r line inc; do
    target=$(layer_of "$inc")
    if [[ -z "$target" ]]; then
      echo "$file:$line: includes \"$inc\", which is in no layer"
      status=1
    elif [[ " ${may_use[$own]} " != *" $target "* ]]; then
      echo "$file:$line: $own may not include \"$inc\" ($target)"
      status=1
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" |
           sed -E 's/^([0-9]+):[^"]*"([^"]*)".*/\1:\2/')
done < <(find src -name '*.cpp' -o -name '*.h' | sort)

while IFS= read -r hit; do
  echo "$hit: extern outside a header"
  status=1
done < <(grep -rnE '^[[:space:]]*extern[[:space:]]' --include='*.cpp' $(ls -d src tests bench fuzz tools 2>/dev/null) |
         grep -v 'extern "C"' | cut -d: -f1,2)

[[ $status -eq 0 ]] && echo "layers: every include follows src/layers.txt"
exit $status
