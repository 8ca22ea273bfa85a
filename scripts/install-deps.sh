#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; as non-root, prints the one command to run.
set -euo pipefail

packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libvterm-dev libsdl2-dev
          libncurses-dev clang libclang-rt-14-dev libbenchmark-dev dpkg-dev)
[ "${1:-}" = "--with-tools" ] && packages+=(tmux)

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
