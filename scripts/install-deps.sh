#!/usr/bin/env bash
# Installs the Debian packages a set needs: `run` (building and running the programs), `package`
# (that and what making the Debian package needs), or `test` (both and what the tests,
# benchmarks, fuzzers, package checks and the README's pictures use).
# As non-root it prints the one command to run. `--with-tools` adds tmux for trying programs.
set -euo pipefail
# shellcheck source-path=SCRIPTDIR source=packages.sh
source "$(dirname "$0")/packages.sh"

run_packages=(cmake make g++ pkg-config libncurses-dev libsdl2-dev)
# cpack's dependency list comes from dpkg-shlibdeps, which finds the programs with file.
package_packages=("${run_packages[@]}" dpkg-dev file)
test_packages=("${package_packages[@]}" libgtest-dev libgmock-dev libvterm-dev libbenchmark-dev
               libpng-dev clang libclang-rt-14-dev lintian faketime librsvg2-bin appstream
               desktop-file-utils fakeroot)

set_name=${1:-test}
case "$set_name" in
  run) packages=("${run_packages[@]}") ;;
  package) packages=("${package_packages[@]}") ;;
  test) packages=("${test_packages[@]}") ;;
  *) echo "usage: $0 run|package|test [--with-tools]" >&2; exit 2 ;;
esac
[ "${2:-}" = "--with-tools" ] && packages+=(tmux)

install_missing_packages "${packages[@]}"
