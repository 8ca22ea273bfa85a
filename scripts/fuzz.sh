#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time; a crash fails.
# FUZZ_SECONDS sets the time per target (default 30), FUZZ_BUILD the build directory.
set -euo pipefail
cd "$(dirname "$0")/.."

build=${FUZZ_BUILD:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
targets=(keys_fuzz keyreader_fuzz key_events_fuzz screen_fuzz segment_fuzz render_fuzz lessons_fuzz results_fuzz)

if ! command -v clang++ >/dev/null; then
  echo "fuzz.sh: clang++ is missing; scripts/install-deps.sh installs it" >&2
  exit 1
fi

CXX=clang++ cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DSCHUL_FUZZ=ON \
  -DSCHUL_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

for target in "${targets[@]}"; do
  corpus="$build/corpus/$target"
  log="$build/$target.log"
  mkdir -p "$corpus"
  options=(-max_total_time="$seconds" -artifact_prefix="$build/$target-")
  dict="fuzz/$target.dict"
  # The key reader's target is fed the key decoder's pieces of terminal input.
  [ "$target" = keyreader_fuzz ] && dict=fuzz/keys_fuzz.dict
  [ -f "$dict" ] && options+=(-dict="$dict")
  echo "fuzz.sh: $target for ${seconds}s"
  if ! "$build/fuzz/$target" "${options[@]}" "$corpus" 2>"$log"; then
    tail -n 40 "$log" >&2
    echo "fuzz.sh: $target failed; the input that did it is in $build/$target-*" >&2
    exit 1
  fi
  # The coverage reached and the runs made.
  { grep -E '^#[0-9]+[[:space:]]+(DONE|pulse|NEW|REDUCE)' "$log" || true; } | tail -n 1 |
    sed "s/^/fuzz.sh: $target /"
  tail -n 1 "$log"
done
