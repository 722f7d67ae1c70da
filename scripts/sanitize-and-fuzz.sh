#!/usr/bin/env bash
# Hostile-input checks: the whole test suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer (build-asan/), then every libFuzzer target
# (build-fuzz/, clang) run for FUZZ_SECONDS each from its seed corpus.
# Fails on any test failure or any fuzzer finding; a finding's input is left
# in build-fuzz/findings/. JOBS caps the build and test parallelism.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
seconds=${FUZZ_SECONDS:-30}
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$PWD/cmake/lsan.supp"

# The sanitizer suite: no desktop window, -O1 to keep the instrumented build
# and run short.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS=-O1 \
  -DSTRIPIX_SANITIZE=ON -DSTRIPIX_BUILD_GUI=OFF
cmake --build build-asan -j "$jobs"
ctest --test-dir build-asan --output-on-failure -j "$jobs"

# The fuzz targets only (the libraries they need, nothing of Qt).
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 \
  -DSTRIPIX_FUZZ=ON -DSTRIPIX_BUILD_GUI=OFF -DSTRIPIX_BUILD_TESTS=OFF
cmake --build build-fuzz -j "$jobs" --target fuzz_all

findings=build-fuzz/findings
rm -rf "$findings"
mkdir -p "$findings"
failed=()
for seeds in fuzz/corpus/*/; do
  target=$(basename "$seeds")
  binary=build-fuzz/bin/${target}_fuzz
  [ -x "$binary" ] || { echo "no fuzz target for corpus $target" >&2; failed+=("$target"); continue; }
  # New inputs go to a scratch corpus; the committed seeds stay as they are.
  work=$(mktemp -d)
  dict=()
  [ -f "fuzz/$target.dict" ] && dict=(-dict="fuzz/$target.dict")
  echo "== $target: ${seconds}s"
  if ! "$binary" "$work" "$seeds" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/$target-" 2> "$findings/$target.log"; then
    tail -n 60 "$findings/$target.log" >&2
    failed+=("$target")
  else
    grep -E "^(stat::number_of_executed_units|stat::peak_rss_mb)|DONE" "$findings/$target.log" || true
  fi
  rm -rf "$work"
done

if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing found faults in: ${failed[*]} (inputs in $findings/)" >&2
  exit 1
fi
echo "sanitizer suite and fuzz targets clean"
