#!/usr/bin/env bash
# Makes the wine prefix the Windows tests run in (once; later runs find it made), and waits until
# wine has finished setting it up.
set -euo pipefail
prefix=${1:?usage: wine-prefix.sh FOLDER}
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
if [ ! -f "$prefix/system.reg" ]; then
  mkdir -p "$prefix"
  wineboot --init >/dev/null 2>&1 </dev/null
fi
wineserver --wait
