#!/usr/bin/env bash
# The Windows lane: the window-free units cross-built for 64-bit Windows with
# MinGW-w64 (preset windows-cross) and their tests run under wine, in a wine
# prefix of the build folder's own. Installs what is missing first.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$here/build-windows"
prefix="$build/wine-prefix"

build_packages=(cmake ninja-build googletest g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64)
wine_packages=(wine64 wine)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing_of() {
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || echo "$package"
    done
}

install() {
    echo "Installing: $*"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "$@"
}

seconds_since() {
    echo $(( $(date +%s) - $1 ))
}

mapfile -t missing < <(missing_of "${build_packages[@]}")
[ "${#missing[@]}" -eq 0 ] || install "${missing[@]}"
# Without wine the lane still builds; whether it can run is decided below.
mapfile -t missing < <(missing_of "${wine_packages[@]}")
[ "${#missing[@]}" -eq 0 ] || install "${missing[@]}" || echo "wine lane: wine could not be installed" >&2

cd "$here"
start=$(date +%s)
cmake --preset windows-cross >/dev/null
configured=$(date +%s)
cmake --build --preset windows-cross
built=$(date +%s)

# Makes the wine prefix, once; fails only where wine itself cannot start.
if ! "$here/scripts/wine-run.sh" "$prefix" cmd /c exit 0 >/dev/null 2>&1; then
    echo "wine lane skipped: wine cannot start"
    exit 0
fi
prepared=$(date +%s)

status=0
ctest --preset windows-cross || status=$?
tested=$(date +%s)

# The wine server of this prefix goes a few seconds after its last program.
WINEPREFIX="$prefix" timeout 30 /usr/lib/wine/wineserver -w 2>/dev/null || true

echo "windows lane: configure $((configured - start)) s, build $((built - configured)) s," \
     "wine prefix $((prepared - built)) s, tests $((tested - prepared)) s, total $(seconds_since "$start") s"
exit "$status"
