#!/usr/bin/env bash
# Installs the Debian packages the Windows build and its tests under wine need (the native build's
# packages first, for the end-to-end harness); as non-root, prints the one command to run.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

packages=(g++-mingw-w64-x86-64-posix googletest wine wine64 zip)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages. Run:" >&2
  echo "  sudo apt-get install -y ${missing[*]}" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
apt-get update -qq
apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
