#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer and runs each for the given
# number of seconds (30 by default). Fails on the first finding; what crashed
# is kept under build-fuzz/findings/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cd "$here"
seconds="${1:-30}"

cmake -S fuzz -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -- -j4

mkdir -p build-fuzz/findings
for target in fuzz_frames fuzz_records fuzz_box fuzz_json fuzz_reply fuzz_settings fuzz_times; do
  seeds="fuzz/seeds/${target#fuzz_}"
  corpus="build-fuzz/corpus/$target"
  mkdir -p "$corpus"
  echo "== $target: ${seconds}s"
  # New inputs go to the first folder; the seeds and the test fixtures are read only.
  "build-fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=262144 \
    -print_final_stats=1 -artifact_prefix="build-fuzz/findings/$target-" \
    "$corpus" "$seeds" tests/data/fixtures
done
