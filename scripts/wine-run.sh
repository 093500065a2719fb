#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine:
#   wine-run.sh WINEPREFIX-FOLDER PROGRAM.exe [ARGUMENTS...]
# The wine prefix is made on first use, once, however many runs start at the
# same moment; every run is bounded in time so that a hanging wine cannot
# stall the tests.
set -euo pipefail

if [ "$#" -lt 2 ]; then
    echo "usage: $0 WINEPREFIX-FOLDER PROGRAM.exe [ARGUMENTS...]" >&2
    exit 2
fi
prefix="$(realpath -m -- "$1")"
shift

# VORSK_WINE names another wine, for instance one from /opt.
wine="${VORSK_WINE:-/usr/lib/wine/wine64}"
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine || true)"
if [ -z "$wine" ]; then
    echo "wine-run: no wine found (apt-get install wine64 wine)" >&2
    exit 127
fi

mkdir -p "$(dirname "$prefix")"
export WINEPREFIX="$prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEARCH=win64
# No display: wine must never try to open a window.
unset DISPLAY WAYLAND_DISPLAY

{
    flock 9
    if [ ! -f "$prefix/.vorsk-ready" ]; then
        timeout "${VORSK_WINEBOOT_TIMEOUT:-180}" "$wine" wineboot -i >/dev/null 2>&1
        touch "$prefix/.vorsk-ready"
    fi
} 9>"$prefix.lock"

exec timeout --kill-after=10 "${VORSK_WINE_TIMEOUT:-120}" "$wine" "$@"
