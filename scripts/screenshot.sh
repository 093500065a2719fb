#!/usr/bin/env bash
# Remakes a picture of the README from the real window on a private X display
# (tests/e2e/screenshots.py tells what each shows):
#   screenshot.sh [window|marks] [OUTPUT]
# window goes to docs/screenshot.png, marks to docs/rename-marks.png, unless
# OUTPUT names another file. Needs what `vorsk.sh test` installs.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORSK_BUILD_DIR:-$here/build}"
scene="${1:-window}"
case "$scene" in
window) output="${2:-$here/docs/screenshot.png}" ;;
marks) output="${2:-$here/docs/rename-marks.png}" ;;
*)
    echo "usage: $0 [window|marks] [OUTPUT]" >&2
    exit 2
    ;;
esac

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target VorskRenamer vorsk_drag_source >/dev/null
mkdir -p "$(dirname "$output")"

LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/python3 -B "$here/tests/e2e/screenshots.py" "$scene" "$build" "$output"
