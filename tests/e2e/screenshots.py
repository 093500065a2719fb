"""The README's pictures, taken of the real window on a private X display.

    screenshots.py window|marks BUILD OUTPUT

window: a few sample packages dragged onto the window from the test's drag
        source, two of the three checked and one selected;
marks:  rows whose renames cannot go ahead, each marked in its "New Filename"
        cell, and the reason of one shown as its tooltip.
"""

import os
import sys
import time

from desktopsession import DesktopSession, wait_until
from windowflows import NEW_FILENAME, TAKEN_BY_EARLIER_ROW, ProgramRun, drop_rows_with_marks, mark_descriptions

WINDOW_TITLE = "^VorskRenamer v"


def window(session, run, output):
    packages = [
        run.package("5d1f0.zip", "Neon Skyline", "The Midnight Arcade", "Lumen", ("Normal", "Hard", "Expert")),
        run.package("8a6c2.zip", "Paper Lanterns", "Kiri Sato", "Hoshi", ("Easy", "Normal", "Hard")),
        run.package("2b97e.zip", "Glass Harbour", "Wren & Vale", "Oaken", ("Expert", "ExpertPlus")),
    ]
    shown = run.window
    run.drop(packages, over=shown.file_list())
    run.wait_for_row_count(len(packages))
    run.click_checkbox(0)
    run.click_checkbox(2)
    run.wait_for_checked_rows([True, False, True])
    run.click(shown.cell(2, 2))
    run.wait_for_edit_text("SongName:", "Glass Harbour")
    # Away from the controls, so that no hover highlight is in the picture.
    session.xdotool("mousemove", 5, 5)
    session.screenshot(output, session.find_window(WINDOW_TITLE))


def marks(session, run, output):
    drop_rows_with_marks(run)
    # Every row ticked: the second row's file loses its name to the first.
    run.click(run.window.button("Toggle Checkbox"))
    wait_until(lambda: mark_descriptions(run)[1] == TAKEN_BY_EARLIER_ROW, 5, "the marks")
    # A click makes the window the active one, which alone shows tooltips;
    # then the pointer rests on a marked cell, whose tooltip gives the reason.
    window_x, window_y, window_width, window_height = session.window_geometry(session.find_window(WINDOW_TITLE))
    hint_x, hint_y = run.window.centre(run.window.find("label", "Drag and Drop Files on this form to analyze files"))
    session.click(hint_x, hint_y)
    x, y, width, height = run.window.extents(run.window.cell(1, NEW_FILENAME))
    session.xdotool("mousemove", x + width // 2, y + height // 2)
    time.sleep(2)
    # The whole screen, cut to the window, so that the tooltip beside it shows.
    whole = output + ".screen.png"
    session.screenshot(whole)
    session.run(["convert", whole, "-crop", f"{window_width}x{window_height}+{window_x}+{window_y}", "+repage",
                 output], timeout=30)
    os.remove(whole)


SCENES = {"window": window, "marks": marks}


def main():
    scene, build, output = sys.argv[1:]
    with DesktopSession() as session:
        run = ProgramRun(session, os.path.join(build, "app", "VorskRenamer"),
                         os.path.join(build, "tests", "e2e", "vorsk_drag_source"))
        SCENES[scene](session, run, output)
    print(output)


if __name__ == "__main__":
    main()
