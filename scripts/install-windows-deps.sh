#!/usr/bin/env bash
# Installs the Debian packages the Windows build and its tests under wine need (the native build's
# packages first, for the end-to-end harness); as non-root, prints the one command to run.
set -euo pipefail
cd "$(dirname "$0")/.."
# shellcheck source-path=SCRIPTDIR source=packages.sh
source scripts/packages.sh

scripts/install-deps.sh

packages=(g++-mingw-w64-x86-64-posix googletest wine wine64 zip)

install_missing_packages "${packages[@]}"
