#!/usr/bin/env bash
# `make package`: builds what the Debian package holds (the programs, the modules and the
# documents; no tests, benchmarks or fuzzers in a new build folder), makes the package and prints
# its path from the project's folder.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/build-folder.sh
log="$build/package.log"

cmake -S . -B "$build" "${configure[@]}" ${CMAKE_FLAGS:-} >/dev/null
cmake --build "$build" -j "$jobs" --target shipped
rm -f "$build"/package/*.deb
if ! (cd "$build" && cpack -G DEB) >"$log" 2>&1; then
  cat "$log" >&2
  echo "Making the package failed; the whole log is in $log" >&2
  exit 1
fi
for deb in "$build"/package/*.deb; do
  realpath --relative-base=. "$deb"
done
