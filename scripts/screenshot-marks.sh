#!/usr/bin/env bash
# Makes docs/rename-marks.png: the window on a private X display with rows
# whose renames cannot go ahead, each marked in its "New Filename" cell, and
# the reason of one shown as its tooltip. Needs what `vorsk.sh test` installs.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORSK_BUILD_DIR:-$here/build}"
output="${1:-$here/docs/rename-marks.png}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target VorskRenamer vorsk_drag_source >/dev/null
mkdir -p "$(dirname "$output")"

LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/python3 -B - "$here/tests/e2e" "$build" "$output" <<'PYTHON'
import os
import sys
import time

tests, build, output = sys.argv[1:]
sys.path.insert(0, tests)
from desktopsession import DesktopSession
from windowflows import NEW_FILENAME, TAKEN_BY_EARLIER_ROW, ProgramRun, drop_rows_with_marks, mark_descriptions
from desktopsession import wait_until

with DesktopSession() as session:
    run = ProgramRun(session, os.path.join(build, "app", "VorskRenamer"),
                     os.path.join(build, "tests", "e2e", "vorsk_drag_source"))
    drop_rows_with_marks(run)
    wait_until(lambda: mark_descriptions(run)[1] == TAKEN_BY_EARLIER_ROW, 5, "the marks")
    # A click makes the window the active one, which alone shows tooltips;
    # then the pointer rests on a marked cell, whose tooltip gives the reason.
    window_x, window_y, window_width, window_height = session.window_geometry(session.find_window("^VorskRenamer v"))
    hint_x, hint_y = run.window.centre(run.window.find("label", "Drag and Drop Files on this form to analyze files"))
    session.click(hint_x, hint_y)
    x, y, width, height = run.window.extents(run.window.cell(1, NEW_FILENAME))
    session.xdotool("mousemove", x + width // 2, y + height // 2)
    time.sleep(2)
    whole = output + ".screen.png"
    session.screenshot(whole)
    session.run(["convert", whole, "-crop", f"{window_width}x{window_height}+{window_x}+{window_y}", "+repage",
                 output], timeout=30)
    os.remove(whole)
print(output)
PYTHON
