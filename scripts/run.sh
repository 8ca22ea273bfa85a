#!/usr/bin/env bash
# `make run`: builds the programs and the modules (no tests, benchmarks or fuzzers), lays them out
# as an installation inside the build folder, and starts the menu there, so that it finds the
# modules beside it. Build output goes to a log that is shown only when something fails.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-folder.sh
log="$build/run-build.log"

if [ ! -x "$build/run/bin/wahl" ]; then echo "Building the programs (this takes a minute) ..."; fi
if ! { cmake -S . -B "$build" "${configure[@]}" ${CMAKE_FLAGS:-} &&
       cmake --build "$build" -j "$jobs" --target wahl ruckel shipped_modules compressed_documents &&
       cmake --install "$build" --prefix "$build/run"; } >"$log" 2>&1; then
  tail -n 40 "$log" >&2
  echo "The build failed; the whole log is in $log" >&2
  exit 1
fi
exec "$build/run/bin/wahl"
