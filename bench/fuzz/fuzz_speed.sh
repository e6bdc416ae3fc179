#!/usr/bin/env bash
# Runs each libFuzzer target of the fuzz build for SECONDS (default 20) from a copy of its
# seed corpus, one target at a time, and prints its inputs a second as libFuzzer counts them
# over the whole run (the seeds' loading included).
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
printf '%-28s %10s %10s\n' target inputs/s inputs
for name in "${targets[@]}"; do
  mkdir -p "$work/$name"
  [ -d "fuzz/corpus/$name" ] && cp -r "fuzz/corpus/$name/." "$work/$name/"
  log=$("build/fuzz/fuzz/$name" -max_total_time="$seconds" -print_final_stats=1 "$work/$name" 2>&1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' <<<"$log")
  printf '%-28s %10s %10s\n' "$name" "$((runs / seconds))" "$runs"
done
