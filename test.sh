#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine, builds the release, asan, windows, web, tsan and fuzz
# configurations and runs every test; exits non-zero on any failure.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/deps.sh

kova_install_dependencies

status=0
run() {
  echo "==> $*"
  if ! "$@"; then
    echo "FAILED: $*" >&2
    status=1
  fi
}

for preset in release asan; do
  run kova_build "$preset"
  run ctest --test-dir "build/$preset" -j "$(kova_jobs)" --output-on-failure
done

# The Windows build, cross-compiled with what the release build generated, and its tests
# under wine.
run kova_build windows
run ctest --test-dir build/windows -j "$(kova_jobs)" --output-on-failure

# The web build (it embeds what the release build's tools made) in headless Chromium.
run kova_build web
run kova_web_test_setup
run ctest --test-dir build/web --output-on-failure

# The threaded tests again under ThreadSanitizer.
run kova_build tsan kova_threads_tests
run ctest --test-dir build/tsan -L threads -j "$(kova_jobs)" --output-on-failure

# Each libFuzzer target for 30 seconds from its seed corpus, as many side by side as there
# are cores (at most 8, for memory); an input running 10 seconds is a hang; a target's output
# is shown when it fails, and the input it failed on is kept as build/fuzz/NAME-crash-... .
fuzz_one() {
  local fuzzer=$1 name corpus
  name=$(basename "$fuzzer")
  corpus="build/fuzz/corpus/$name"
  mkdir -p "$corpus"
  if [ -d "fuzz/corpus/$name" ]; then cp -r "fuzz/corpus/$name/." "$corpus/"; fi
  if "$fuzzer" -max_total_time=30 -timeout=10 -print_final_stats=0 \
    -artifact_prefix="build/fuzz/$name-" "$corpus" >"build/fuzz/$name.log" 2>&1; then
    echo "==> $name: 30 seconds, nothing found"
  else
    cat "build/fuzz/$name.log"
    echo "FAILED: $fuzzer" >&2
    touch "build/fuzz/$name.failed"
  fi
}
run kova_build fuzz
if [ -d build/fuzz/fuzz ]; then
  fuzz_jobs=$(kova_jobs)
  [ "$fuzz_jobs" -gt 8 ] && fuzz_jobs=8
  rm -f build/fuzz/*.failed
  for fuzzer in build/fuzz/fuzz/*; do
    [ -f "$fuzzer" ] && [ -x "$fuzzer" ] || continue
    while [ "$(jobs -rp | wc -l)" -ge "$fuzz_jobs" ]; do wait -n || true; done
    fuzz_one "$fuzzer" &
  done
  wait
  if compgen -G "build/fuzz/*.failed" >/dev/null; then status=1; fi
fi

if [ $status -ne 0 ]; then
  echo "Some tests failed." >&2
else
  echo "All tests passed."
fi
exit $status
