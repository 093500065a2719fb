#!/usr/bin/env bash
# The Windows lane: the window-free units cross-built for 64-bit Windows with
# MinGW-w64 (preset windows-cross) and their tests run under wine, in a wine
# prefix of the build folder's own. Installs what is missing first.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-windows"
prefix="$build/wine-prefix"

source "$here/scripts/packages.sh"

seconds_since() {
    echo $(( $(date +%s) - $1 ))
}

install_missing "${windows_packages[@]}"

cd "$here"
start=$(date +%s)
cmake --preset windows-cross >/dev/null
configured=$(date +%s)
cmake --build --preset windows-cross
built=$(date +%s)

# Makes the wine prefix, once; fails only where wine itself cannot start.
if ! "$here/scripts/wine-run.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1; then
    cannot_run "Windows lane: wine cannot start (wine-run.sh $prefix cmd /c exit 0 failed)"
fi
prepared=$(date +%s)

status=0
ctest --preset windows-cross || status=$?
tested=$(date +%s)

# The wine server of this prefix goes a few seconds after its last program.
WINEPREFIX="$prefix" timeout 30 /usr/lib/wine/wineserver -w 2>/dev/null || true

echo "windows lane: configure $((configured - start)) s, build $((built - configured)) s," \
     "wine prefix $((prepared - built)) s, tests $((tested - prepared)) s, total $(seconds_since "$start") s"
[ "$status" -eq 0 ] && echo "Windows lane passed"
exit "$status"
