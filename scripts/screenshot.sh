#!/usr/bin/env bash
# Makes docs/screenshot.png: the window on a private X display, with a few
# sample packages dragged onto it from the test's drag source, two of the
# three checked and one selected. Needs what `vorsk.sh test` installs.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORSK_BUILD_DIR:-$here/build}"
output="${1:-$here/docs/screenshot.png}"

if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target VorskRenamer vorsk_drag_source >/dev/null
mkdir -p "$(dirname "$output")"

LANG=C.UTF-8 LC_ALL=C.UTF-8 /usr/bin/python3 -B - "$here/tests/e2e" "$build" "$output" <<'PYTHON'
import os
import sys

tests, build, output = sys.argv[1:]
sys.path.insert(0, tests)
from desktopsession import DesktopSession
from windowflows import ProgramRun

with DesktopSession() as session:
    run = ProgramRun(session, os.path.join(build, "app", "VorskRenamer"),
                     os.path.join(build, "tests", "e2e", "vorsk_drag_source"))
    packages = [
        run.package("5d1f0.zip", "Neon Skyline", "The Midnight Arcade", "Lumen", ("Normal", "Hard", "Expert")),
        run.package("8a6c2.zip", "Paper Lanterns", "Kiri Sato", "Hoshi", ("Easy", "Normal", "Hard")),
        run.package("2b97e.zip", "Glass Harbour", "Wren & Vale", "Oaken", ("Expert", "ExpertPlus")),
    ]
    window = run.window
    run.drop(packages, over=window.file_list())
    run.wait_for_row_count(len(packages))
    run.click_checkbox(0)
    run.click_checkbox(2)
    run.wait_for_checked_rows([True, False, True])
    run.click(window.cell(2, 2))
    run.wait_for_edit_text("SongName:", "Glass Harbour")
    # Away from the controls, so that no hover highlight is in the picture.
    session.xdotool("mousemove", 5, 5)
    session.screenshot(output, session.find_window("^VorskRenamer v"))
print(output)
PYTHON
