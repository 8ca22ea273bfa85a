#!/usr/bin/env bash
# Installs what the browser build needs: Debian's emscripten and node (as root; otherwise prints
# the one command to run). With --tests also what its tests need: Debian's chromium and the npm
# packages of web/ from their lock file. No toolchain or browser is downloaded: puppeteer-core
# drives Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=packages.sh
source scripts/packages.sh

with_tests=false
[ "${1:-}" = "--tests" ] && with_tests=true

packages=(emscripten)
command -v node >/dev/null || packages+=(nodejs)
if $with_tests; then
  packages+=(chromium)
  command -v npm >/dev/null || packages+=(npm)
fi
install_missing_packages "${packages[@]}"

$with_tests || exit 0
# The npm packages, again whenever the lock file has changed since they were installed.
stamp=web/node_modules/.installed-from-lock
if [ ! -f "$stamp" ] || ! cmp -s web/package-lock.json "$stamp"; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json "$stamp"
fi
