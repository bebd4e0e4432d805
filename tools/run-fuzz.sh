#!/usr/bin/env bash
# Runs every libFuzzer target of a fuzz build for a while, each from its seed corpus
# fuzz/corpus/NAME/ (copied, so the committed seeds stay as they are). A crash fails.
set -euo pipefail
build=$1 seconds=$2
status=0
# A short run (the one make test does) uses a fixed seed, so that it tries the same
# inputs in the same order every time, as far as its time allows; a long run explores
# freely.
seed=()
[[ "$seconds" -le 60 ]] && seed=(-seed=1)
for target in "$build"/fuzz/fuzz_*; do
  [[ -x "$target" ]] || continue
  name=$(basename "$target"); name=${name#fuzz_}
  work=$(mktemp -d)
  [[ -d fuzz/corpus/$name ]] && cp -r fuzz/corpus/"$name"/. "$work"/
  echo "fuzz $name for ${seconds}s"
  if ! "$target" "$work" "${seed[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -artifact_prefix="$build/fuzz/$name-" -print_final_stats=0 >"$build/fuzz/$name.log" 2>&1; then
    echo "fuzz $name FAILED: see $build/fuzz/$name.log"; tail -30 "$build/fuzz/$name.log"; status=1
  fi
  rm -rf "$work"
done
exit $status
