#!/usr/bin/env bash
# Installs what the browser build needs: Debian's emscripten and node (as root; otherwise prints
# the one command to run). With --tests also what its tests need: Debian's chromium and the npm
# packages of web/ from their lock file. No toolchain or browser is downloaded: puppeteer-core
# drives Debian's chromium.
set -euo pipefail
cd "$(dirname "$0")/.."

with_tests=false
[ "${1:-}" = "--tests" ] && with_tests=true

packages=(emscripten)
command -v node >/dev/null || packages+=(nodejs)
if $with_tests; then
  packages+=(chromium)
  command -v npm >/dev/null || packages+=(npm)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "Missing packages. Run:" >&2
    echo "  sudo apt-get install -y ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

$with_tests || exit 0
# The npm packages, again whenever the lock file has changed since they were installed.
stamp=web/node_modules/.installed-from-lock
if [ ! -f "$stamp" ] || ! cmp -s web/package-lock.json "$stamp"; then
  (cd web && npm ci --no-audit --no-fund --loglevel=error)
  cp web/package-lock.json "$stamp"
fi
