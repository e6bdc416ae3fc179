#!/usr/bin/env bash
# Runs each libFuzzer target of the fuzz build for SECONDS (default 20) from a copy of its
# seed corpus, one target at a time, and prints its inputs a second: over the wall-clock time
# (libFuzzer's own exec/s) and over the processor time the run took (user and system, which a
# machine shared with other work leaves unchanged). The seeds' loading counts in both. A
# target that finds a fault is reported instead, its input copied into build/fuzz/.
#   bench/fuzz/fuzz_speed.sh [SECONDS] [TARGET...]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-20}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for fuzzer in build/fuzz/fuzz/*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] && targets+=("$(basename "$fuzzer")")
  done
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '%-28s %12s %12s %10s\n' target 'wall in/s' 'cpu in/s' inputs
for name in "${targets[@]}"; do
  mkdir -p "$work/$name"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/$name/"
  /usr/bin/time -f '%e %U %S' -o "$work/time" "build/fuzz/fuzz/$name" \
    -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$work/" "$work/$name" \
    >"$work/log" 2>&1 || true
  if grep -q '^Test unit written' "$work/log"; then
    cp "$work"/crash-* "$work"/timeout-* "$work"/oom-* build/fuzz/ 2>/dev/null || true
    printf '%-28s found a fault: its input is in build/fuzz/\n' "$name"
    continue
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log")
  read -r wall user system <"$work/time"
  awk -v n="$name" -v r="$runs" -v w="$wall" -v u="$user" -v s="$system" \
    'BEGIN { printf "%-28s %12d %12d %10d\n", n, r / w, r / (u + s), r }'
done
