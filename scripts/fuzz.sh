#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for the given
# number of seconds (30 by default), as many at once as there are cores. Fails
# when any finds something; what crashed is kept under build-fuzz/findings/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
seconds="${1:-30}"

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -- -j4

mkdir -p build-fuzz/findings build-fuzz/logs
# Side by side, a core each: each target still gets its full time.
at_once="$(nproc)"
targets=(fuzz_frames fuzz_records fuzz_box fuzz_json fuzz_reply fuzz_settings fuzz_times)
run_target() {
  local target="$1"
  local seeds="fuzz/seeds/${target#fuzz_}"
  local corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  # New inputs go to the first folder; the seeds and the test fixtures are read only.
  local status=0
  LSAN_OPTIONS="suppressions=$here/fuzz/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}" \
  "build-fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
    "$corpus" "$seeds" tests/data/fixtures >"build-fuzz/logs/$target.log" 2>&1 || status=$?
  echo "$status" >"build-fuzz/logs/$target.status"
}
for target in "${targets[@]}"; do
  rm -f "build-fuzz/logs/$target.status"
  while [ "$(jobs -rp | wc -l)" -ge "$at_once" ]; do wait -n || true; done
  run_target "$target" &
done
wait
failed=0
for target in "${targets[@]}"; do
  status="$(cat "build-fuzz/logs/$target.status" 2>/dev/null || echo 1)"
  echo "== $target: ${seconds}s$([ "$status" = 0 ] || echo ", FAILED ($status)")"
  cat "build-fuzz/logs/$target.log"
  [ "$status" = 0 ] || failed=1
done
exit "$failed"
