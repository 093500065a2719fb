"""The program as its user meets it: on a real X display, fed by a drag from
another program, driven by pointer and keyboard, read back from the disk and
from the accessibility bus.

    windowflows.py FLOW --program VorskRenamer --drag-source vorsk_drag_source

Each flow runs on a desktop of its own and leaves nothing running behind.
"""

import argparse
import hashlib
import io
import json
import os
import subprocess
import sys
import time
import traceback
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from desktopsession import DesktopSession, wait_until  # noqa: E402
from accessiblewindow import AccessibleWindow  # noqa: E402

TITLE_PREFIX = "VorskRenamer v"
DIALOG_TITLE = "VorskRenamer"
FILENAME, NEW_FILENAME, SONG_NAME, SONG_AUTHOR, LEVEL_AUTHOR, LEVELS = range(6)


def expect_equal(actual, expected, what):
    if actual != expected:
        raise AssertionError(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")


def expect(condition, what):
    if not condition:
        raise AssertionError(what)


def info_dat(song_name, song_author, level_author="Mapper", levels=("Easy",)):
    return json.dumps({
        "_version": "2.0.0",
        "_songName": song_name,
        "_songAuthorName": song_author,
        "_levelAuthorName": level_author,
        "_difficultyBeatmapSets": [{"_difficultyBeatmaps": [
            {"_difficulty": level, "_difficultyRank": rank} for rank, level in enumerate(levels)]}],
    }, ensure_ascii=False, separators=(",", ":"))


def file_digest(path):
    with open(path, "rb") as stream:
        return hashlib.sha256(stream.read()).hexdigest()


def folder_listing(folder):
    """The names in a folder as the file system holds them, as bytes."""
    return sorted(os.listdir(os.fsencode(folder)))


class ProgramRun:
    """The program on its desktop, with a folder of packages for it."""

    def __init__(self, session, program, drag_source):
        self.session = session
        self.drag_source = drag_source
        self.files = os.path.join(session.folder, "files")
        os.makedirs(self.files)
        scratch = os.path.join(session.folder, "scratch")
        os.makedirs(scratch)
        session.add_keys("ëé")
        self.program = session.start([program], {
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "TEMP": scratch,
            "TMPDIR": scratch,
        })
        self.window = AccessibleWindow(session, TITLE_PREFIX)

    # ---- packages on disk -------------------------------------------------

    def package(self, file_name, song_name, song_author, level_author="Mapper", levels=("Easy",)):
        path = os.path.join(self.files, file_name)
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as archive:
            archive.writestr("song.egg", os.urandom(64))
            archive.writestr("info.dat", info_dat(song_name, song_author, level_author, levels))
        return path

    # ---- the user ---------------------------------------------------------

    def drop(self, paths, over):
        drag = self.session.drag_files(self.drag_source, paths, self.window.centre(over))
        expect_equal(drag.action, "copy", "what the window answered to the drop")
        return drag

    def click(self, accessible):
        self.session.click(*self.window.centre(accessible))

    def click_below_rows(self):
        """A click on an empty part of the list, which leaves no row selected."""
        x, y, width, height = self.window.extents(self.window.file_list())
        self.session.click(x + width // 2, y + height - 12)

    def click_checkbox(self, row):
        x, y, _, height = self.window.extents(self.window.cell(row, FILENAME))
        # The box sits at the left edge of the row's first cell.
        self.session.click(x + 8, y + height // 2)

    def expect_program_running(self):
        expect(self.program.poll() is None, f"the program ended with code {self.program.returncode}")

    # ---- what the window shows -------------------------------------------

    def wait_for_row_count(self, count):
        return self.window.wait_for_rows(lambda rows: len(rows) == count, what=f"{count} rows in the list")

    def checked_rows(self):
        self.window.refresh()
        return [self.window.is_checked(self.window.cell(row, FILENAME)) for row in range(len(self.window.rows()))]

    def wait_for_checked_rows(self, expected):
        try:
            wait_until(lambda: self.checked_rows() == expected, 5, f"the check marks {expected}")
        except TimeoutError:
            expect_equal(self.checked_rows(), expected, "the rows' check marks")

    def wait_for_edit_text(self, label, expected):
        def current():
            self.window.refresh()
            return self.window.text(self.window.edit_box(label))
        try:
            wait_until(lambda: current() == expected, 5, f"{label} to read {expected!r}")
        except TimeoutError:
            expect_equal(current(), expected, f"the text of the {label} edit box")

    def rename_and_answer(self, key, expected_message):
        """Presses "Rename Checked Files" and answers its dialog with a key."""
        self.click(self.window.button("Rename Checked Files"))
        dialog = self.window.wait_for_dialog(DIALOG_TITLE)
        labels = [child.name for child in dialog if child.getRoleName() == "label"]
        expect_equal(labels, [expected_message], "the completion dialog's message")
        yes = self.window.find("push button", "Yes", dialog)
        expect(self.window.is_default(yes), "Yes is the default button of the completion dialog")
        self.session.key(key)
        self.window.wait_for_no_dialog()


def completion_message(count):
    return (f"{count} Files have been renamed.\n\n"
            "Would you like to clear the selected files from the list?\n"
            "(eg. remove the checked files from the lists)")


# ---- flows -------------------------------------------------------------------

def rename_checked_rows(run):
    """Three packages dropped on the list and one on an edit box; all checked
    with the button, one unchecked again by its box; a song author corrected
    by typing; renamed and the dialog answered Yes with Return."""
    window = run.window
    expect_equal(window.frame.getRoleName(), "frame", "what a screen reader is told the window is")
    first = [run.package("3f2a.zip", "Night Drive", "Kavinsky", levels=("Easy", "Expert")),
             run.package("9c1e.zip", "Ghost Town", "Bad Author"),
             run.package("77b0.zip", "Untouched", "Nobody")]
    last = run.package("d4e5.zip", "Solo", "Single", levels=())
    contents = {path: file_digest(path) for path in first + [last]}

    drag = run.drop(first, over=window.file_list())
    run.wait_for_row_count(3)
    # A file manager may send thousands of paths: fetched to decide on the
    # drag and again for the drop, not for every move of the pointer.
    expect(drag.fetches() <= 2, f"the window asked for the dragged paths {drag.fetches()} times")

    # A selected row enables the edit boxes; a drop on one still adds rows
    # and leaves the box's text alone.
    run.click(window.cell(0, SONG_NAME))
    run.wait_for_edit_text("SongName:", "Night Drive")
    run.drop([last], over=window.edit_box("SongName:"))
    rows = run.wait_for_row_count(4)
    run.wait_for_edit_text("SongName:", "Night Drive")
    expect_equal([row[FILENAME] for row in rows], ["3f2a.zip", "9c1e.zip", "77b0.zip", "d4e5.zip"],
                 "the rows in the order dropped")

    run.click(window.button("Toggle Checkbox"))
    run.wait_for_checked_rows([True, True, True, True])
    run.click_checkbox(2)
    run.wait_for_checked_rows([True, True, False, True])

    # Selecting another row also brings the buttons up to date after the toggle.
    run.click(window.cell(1, SONG_NAME))
    run.wait_for_edit_text("SongAuthor:", "Bad Author")
    expect(window.is_enabled(window.button("Flip Song/Level Author")), "a selected row enables the flip button")
    run.click(window.edit_box("SongAuthor:"))
    run.session.key("ctrl+a")
    run.session.type_text("Zoë Keating")
    run.wait_for_edit_text("SongAuthor:", "Zoë Keating")
    window.wait_for_rows(lambda rows: rows[1][NEW_FILENAME] == "Zoë Keating - Ghost Town (Easy).zip",
                         what="the edited row's new file name")

    run.rename_and_answer("Return", completion_message(3))

    rows = run.wait_for_row_count(1)
    expect_equal(rows[0][FILENAME], "77b0.zip", "the row left in the list: the unchecked one")
    renamed = {
        "Kavinsky - Night Drive (Easy,Expert).zip": first[0],
        "Zoë Keating - Ghost Town (Easy).zip": first[1],
        "77b0.zip": first[2],
        "Single - Solo.zip": last,
    }
    expect_equal(folder_listing(run.files), sorted(name.encode() for name in renamed), "the files on disk")
    for name, original in renamed.items():
        expect_equal(file_digest(os.path.join(run.files, name)), contents[original], f"the content of {name}")
    run.expect_program_running()


def non_ascii_names(run):
    """Accented and Japanese file names with spaces and URL escapes reach the
    list intact, and are renamed to non-ASCII names on disk."""
    window = run.window
    names = ["Café Tacvba – été.zip", "夜に駆ける テスト.zip", "Ärger 100%20 #1.zip"]
    paths = [run.package(names[0], "Chilanga Banda", "Café Tacvba"),
             run.package(names[1], "夜に駆ける", "YOASOBI", levels=("Normal", "ExpertPlus")),
             run.package(names[2], "Straße", "Ärzte")]

    run.drop(paths, over=window.file_list())
    rows = run.wait_for_row_count(3)
    expect_equal([row[FILENAME] for row in rows], names, "the file names in the list")
    expected_names = ["Café Tacvba - Chilanga Banda (Easy).zip",
                      "YOASOBI - 夜に駆ける (Normal,ExpertPlus).zip",
                      "Ärzte - Straße (Easy).zip"]
    expect_equal([row[NEW_FILENAME] for row in rows], expected_names, "the new file names")

    run.click(window.button("Toggle Checkbox"))
    run.wait_for_checked_rows([True, True, True])
    # The toggle leaves the buttons as they were; selecting a row brings them up to date.
    run.click(window.cell(1, FILENAME))
    run.wait_for_edit_text("SongName:", "夜に駆ける")
    run.rename_and_answer("Return", completion_message(3))
    run.wait_for_row_count(0)
    expect_equal(folder_listing(run.files), sorted(name.encode() for name in expected_names), "the files on disk")


def skipped_items(run):
    """A folder, a picture, a broken archive and an archive without info.dat
    among the packages are passed over without a word; a header click sorts."""
    window = run.window
    folder = os.path.join(run.files, "Some Folder")
    os.makedirs(folder)
    picture = os.path.join(run.files, "cover.png")
    with open(picture, "wb") as stream:
        stream.write(b"\x89PNG\r\n\x1a\n" + os.urandom(200))
    broken = run.package("broken.zip", "Broken", "Nobody")
    os.truncate(broken, os.path.getsize(broken) // 2)
    no_info = os.path.join(run.files, "no info.zip")
    with zipfile.ZipFile(no_info, "w") as archive:
        archive.writestr("Info.txt", "not a song")
    zulu = run.package("zulu.zip", "Zulu", "Zed")
    alpha = run.package("alpha.zip", "Alpha", "Ann")
    listing = folder_listing(run.files)

    run.drop([zulu, folder, picture, broken, no_info, alpha], over=window.file_list())
    rows = run.wait_for_row_count(2)
    expect_equal([row[FILENAME] for row in rows], ["zulu.zip", "alpha.zip"], "the rows read")
    # Give a stray message a moment to show before saying there is none.
    time.sleep(0.3)
    expect_equal([dialog.name for dialog in window.dialogs()], [], "dialogs shown for the skipped items")
    expect(window.is_enabled(window.button("Clear List")), "rows enable Clear List")
    expect(not window.is_enabled(window.button("Rename Checked Files")), "nothing checked: no rename")

    header_x, header_y = window.centre(window.column_header("SongName"))
    run.session.click(header_x, header_y)
    window.wait_for_rows(lambda rows: [row[SONG_NAME] for row in rows] == ["Alpha", "Zulu"],
                         what="the rows sorted by song name")
    # Away from the first click, so that the two do not make a double click,
    # which a header takes as one click.
    run.session.click(header_x + 30, header_y)
    window.wait_for_rows(lambda rows: [row[SONG_NAME] for row in rows] == ["Zulu", "Alpha"],
                         what="the rows sorted by song name, descending")
    expect_equal(folder_listing(run.files), listing, "the folder after the drop")
    run.expect_program_running()


def same_target_name(run):
    """Two rows that want the same name: the upper one gets it, the other file
    stays as it was. Escape answers the dialog and leaves the list alone."""
    window = run.window
    upper = run.package("upper.zip", "Same Song", "Same Artist", level_author="First")
    lower = run.package("lower.zip", "Same Song", "Same Artist", level_author="Second")
    upper_content, lower_content = file_digest(upper), file_digest(lower)

    run.drop([upper, lower], over=window.file_list())
    rows = run.wait_for_row_count(2)
    target = "Same Artist - Same Song (Easy).zip"
    expect_equal([row[NEW_FILENAME] for row in rows], [target, target], "both rows' new file name")

    run.click_checkbox(0)
    run.wait_for_checked_rows([True, False])
    run.click(window.cell(1, SONG_NAME))
    run.session.key("space")
    run.wait_for_checked_rows([True, True])

    run.rename_and_answer("Escape", completion_message(1))
    rows = run.wait_for_row_count(2)
    expect_equal([row[FILENAME] for row in rows], ["upper.zip", "lower.zip"], "the rows after Escape")
    run.wait_for_checked_rows([True, True])
    expect_equal(folder_listing(run.files), sorted([b"lower.zip", target.encode()]), "the files on disk")
    expect_equal(file_digest(os.path.join(run.files, target)), upper_content, "the renamed file: the upper row's")
    expect_equal(file_digest(lower), lower_content, "the lower row's file, untouched")

    # The toggle unchecks both and leaves the rename button enabled.
    run.click(window.button("Toggle Checkbox"))
    run.wait_for_checked_rows([False, False])
    run.click(window.button("Rename Checked Files"))
    dialog = window.wait_for_dialog(DIALOG_TITLE)
    labels = [child.name for child in dialog if child.getRoleName() == "label"]
    expect_equal(labels, ["You have not checked any files you would like to rename.\n\n"
                          "Please check at least one file and try again."], "the nothing-checked message")
    expect(window.is_default(window.find("push button", "OK", dialog)), "OK is the default button")
    run.session.key("Return")
    window.wait_for_no_dialog()
    run.expect_program_running()


def large_package_bytes(song_name):
    """A package whose info.dat carries a large custom block before the
    values, as some editors write: slow to inflate and to scan."""
    filler = "".join(f'  "_customLine{line}": "{"x" * 60}",\n' for line in range(30000))
    text = ("{\n" + filler + f'  "_songName": "{song_name}",\n  "_songAuthorName": "Author",\n'
            '  "_levelAuthorName": "Mapper",\n  "_difficulty": "Expert"\n}\n')
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        archive.writestr("info.dat", text)
    return buffer.getvalue()


# How often the window is asked while rows arrive: a screen reader that
# follows a busy list asks about this often, and on a machine with many cores
# a drop of 20,000 small packages lasts only a third of a second, in which a
# slower pace would ask too few questions to tell.
QUESTION_INTERVAL = 0.01


def ask_while_rows_arrive(run, paths):
    """Drops the packages and asks the window for its name and its number of
    rows every QUESTION_INTERVAL, until every row is there. Returns how long
    each answer took and how long the rows took, in s."""
    window = run.window
    table = window.file_list().queryTable()
    run.drop(paths, over=window.file_list())
    started = time.monotonic()
    answers = []
    while True:
        asked = time.monotonic()
        window.refresh()
        try:
            name = window.frame.name
            rows = table.nRows
        except Exception as error:  # the library gave up waiting
            raise AssertionError(f"no answer after {time.monotonic() - asked:.1f} s: {error!r}") from None
        answered = time.monotonic() - asked
        answers.append(answered)
        expect(name.startswith(TITLE_PREFIX), f"the window's name: {name!r}")
        if rows == len(paths):
            break
        expect(time.monotonic() - started < 60, f"{rows} of {len(paths)} rows after 60 s")
        time.sleep(max(0.0, QUESTION_INTERVAL - answered))
    return answers, time.monotonic() - started


def responsive_during_long_drop(run):
    """A screen reader asks the window for its name again and again while a long
    drop is read: every question is answered within 250 ms, and the rows all
    arrive in drop order."""
    window = run.window
    count = 600
    data = large_package_bytes("Big")
    paths = []
    for index in range(count):
        paths.append(os.path.join(run.files, f"p{index:04}.zip"))
        with open(paths[-1], "wb") as stream:
            stream.write(data)

    answers, took = ask_while_rows_arrive(run, paths)
    slowest = max(answers)
    print(f"{count} packages in {took:.1f} s; {len(answers)} questions, the slowest answered in "
          f"{slowest * 1000:.0f} ms")
    # Enough questions fell into the drop to tell, however fast the machine.
    expect(len(answers) >= 10, f"only {len(answers)} questions during the drop: too short to tell")
    expect(slowest < 0.25, f"a question waited {slowest * 1000:.0f} ms for its answer")
    expect_equal([window.cell(row, FILENAME).name for row in (0, 1, count - 1)],
                 ["p0000.zip", "p0001.zip", f"p{count - 1:04}.zip"], "the rows in drop order")
    run.expect_program_running()


def small_package_bytes(song_name):
    """A package of two members, the info.dat as small as the game writes it."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_STORED) as archive:
        archive.writestr("info.dat", info_dat(song_name, "Artist"))
        archive.writestr("song.egg", b"\0" * 16)
    return buffer.getvalue()


def responsive_during_large_drop(run):
    """A screen reader asks the window for its name and its number of rows
    again and again while 20,000 packages are read and listed: every question
    asked while the rows arrive is answered within 100 ms, and the rows all
    arrive in drop order."""
    window = run.window
    count = 20000
    paths = []
    for index in range(count):
        paths.append(os.path.join(run.files, f"{index:05}.zip"))
        with open(paths[-1], "wb") as stream:
            stream.write(small_package_bytes(f"Song {index}"))

    answers, took = ask_while_rows_arrive(run, paths)
    print(f"{count} packages in {took:.1f} s; {len(answers)} questions answered in "
          f"{', '.join(f'{answer * 1000:.0f}' for answer in answers)} ms")
    expect(len(answers) >= 10, f"only {len(answers)} questions during the drop: too short to tell")
    # The first question waits for the drop to begin: the desktop hands the
    # window 20,000 paths, and the folder of 20,000 files is read for the
    # rename marks of the first rows.
    expect(answers[0] < 0.5, f"the first question waited {answers[0] * 1000:.0f} ms for its answer")
    slowest = max(answers[1:])
    expect(slowest < 0.1, f"a question waited {slowest * 1000:.0f} ms for its answer while the rows arrived")
    expect_equal([window.cell(row, FILENAME).name for row in (0, 1, count - 1)],
                 ["00000.zip", "00001.zip", f"{count - 1:05}.zip"], "the rows in drop order")
    run.expect_program_running()


def typo_fixed_mid_word(run):
    """On the screen of this run: the whole window is on the screen, at its
    designed place where that fits; a typo is fixed in the middle of a word
    with the pointer and the keyboard, and undone."""
    window = run.window
    screen_width, screen_height = run.session.screen_size
    x, y, width, height = window.extents(window.frame)
    expect(x >= 0 and y >= 0 and x + width <= screen_width and y + height <= screen_height,
           f"the window {(x, y, width, height)} lies wholly on the {screen_width}x{screen_height} screen")
    if 2138 + 1269 <= screen_width and 510 + 545 <= screen_height:
        expect_equal((x, y, width, height), (2138, 510, 1269, 545), "the window at its designed place and size")
    bx, by, bwidth, bheight = window.extents(window.button("Rename Checked Files"))
    expect(bx + bwidth <= screen_width and by + bheight <= screen_height, "Rename Checked Files is on the screen")

    run.drop([run.package("k.zip", "Kilowatt", "Volt Band")], over=window.file_list())
    run.wait_for_row_count(1)
    run.click(window.cell(0, SONG_NAME))
    run.wait_for_edit_text("SongName:", "Kilowatt")
    box = window.edit_box("SongName:")
    # The pointer between "Kil" and "owatt": just inside the left edge of the
    # "o", as the box itself tells where its letters are.
    text = box.queryText()
    bx, by, bwidth, bheight = window.extents(box)
    middle = by + bheight // 2
    o_left = next(x for x in range(bx, bx + bwidth)
                  if text.getOffsetAtPoint(x, middle, window.pyatspi.DESKTOP_COORDS) == 3)
    run.session.click(o_left + 1, middle)
    run.session.type_text("XY")
    run.wait_for_edit_text("SongName:", "KilXYowatt")
    window.wait_for_rows(lambda rows: rows[0][NEW_FILENAME] == "Volt Band - KilXYowatt (Easy).zip",
                         what="the New Filename with the corrected song name")
    expect_equal(box.queryText().caretOffset, 5, "the caret after the typed letters")
    run.session.key("ctrl+z")
    run.wait_for_edit_text("SongName:", "Kilowatt")
    window.wait_for_rows(lambda rows: rows[0][SONG_NAME] == "Kilowatt", what="the song name back after undo")
    run.expect_program_running()


TAKEN_BY_EARLIER_ROW = "A ticked row higher in the list proposes the same name; that row's file gets it."


def drop_rows_with_marks(run):
    """Four packages whose renames meet each kind of problem but one; the
    file "Taken - Song (Easy).zip" is already in their folder."""
    with open(os.path.join(run.files, "Taken - Song (Easy).zip"), "wb") as stream:
        stream.write(b"the user's own file")
    paths = [run.package("3f2a.zip", "Night Drive", "Kavinsky", levels=("Easy", "Expert")),
             run.package("9c1e.zip", "Night Drive", "Kavinsky", levels=("Easy", "Expert")),
             run.package("77b0.zip", "Song", "Taken"),
             run.package("d4e5.zip", "Highway", "AC/DC", levels=("Hard",))]
    run.drop(paths, over=run.window.file_list())
    run.wait_for_row_count(len(paths))


def mark_descriptions(run):
    run.window.refresh()
    return [run.window.cell(row, NEW_FILENAME).description for row in range(len(run.window.rows()))]


def wait_for_marks(run, expected):
    try:
        wait_until(lambda: mark_descriptions(run) == expected, 5, f"the marks {expected}")
    except TimeoutError:
        expect_equal(mark_descriptions(run), expected, "what a screen reader reads of the New Filename cells")


def rename_marks(run):
    """Every row whose rename cannot go ahead says why before Rename: a screen
    reader reads the reason as the New Filename cell's description, a ready
    row has none; a tick and a keystroke that changes a row's name update the
    marks."""
    window = run.window
    drop_rows_with_marks(run)
    exists = "A file named \"Taken - Song (Easy).zip\" is already in its folder."
    separator = "The name holds a folder separator (\\ or /), so the file is not renamed."
    # Nothing ticked: no row takes the name from another yet.
    wait_for_marks(run, ["", "", exists, separator])
    run.click(window.button("Toggle Checkbox"))
    wait_for_marks(run, ["", TAKEN_BY_EARLIER_ROW, exists, separator])

    run.click(window.cell(1, SONG_NAME))
    run.wait_for_edit_text("SongName:", "Night Drive")
    run.click(window.edit_box("SongName:"))
    run.session.key("End")
    run.session.type_text(" II")
    wait_for_marks(run, ["", "", exists, separator])
    run.session.key("BackSpace", "BackSpace", "BackSpace")
    wait_for_marks(run, ["", TAKEN_BY_EARLIER_ROW, exists, separator])
    run.expect_program_running()


def names_that_are_no_utf8(run):
    """A Latin-1 file name, as older downloads carry, is read and renamed by
    its own bytes; a file beside it literally named with U+FFFD, which is
    how the list shows the Latin-1 byte, stays untouched."""
    window = run.window
    latin1 = run.package(os.fsdecode(b"caf\xe9.zip"), "Latin Song", "Old Band")
    look_alike = run.package("caf\ufffd.zip", "Other Song", "Other Band")
    contents = {path: file_digest(path) for path in (latin1, look_alike)}

    run.drop([latin1], over=window.file_list())
    rows = run.wait_for_row_count(1)
    expect_equal(rows[0][FILENAME], "caf\ufffd.zip", "how the list shows the Latin-1 name")
    expect_equal(rows[0][SONG_NAME], "Latin Song", "the song read: the dropped file's, not the look-alike's")

    run.click(window.button("Toggle Checkbox"))
    run.wait_for_checked_rows([True])
    run.click(window.cell(0, SONG_NAME))
    run.wait_for_edit_text("SongName:", "Latin Song")
    run.rename_and_answer("Return", completion_message(1))
    run.wait_for_row_count(0)
    renamed = os.path.join(run.files, "Old Band - Latin Song (Easy).zip")
    expect_equal(folder_listing(run.files), sorted([os.path.basename(renamed).encode(), "caf\ufffd.zip".encode()]),
                 "the files on disk")
    expect_equal(file_digest(renamed), contents[latin1], "the renamed file: the Latin-1 one")
    expect_equal(file_digest(look_alike), contents[look_alike], "the look-alike, untouched")
    run.expect_program_running()


def pasted_line_break(run):
    """A title copied from a web page brings a line break along: the row says
    so before Rename, and the file keeps its name."""
    window = run.window
    path = run.package("3f2a.zip", "Night Drive", "Kavinsky")
    run.drop([path], over=window.file_list())
    run.wait_for_row_count(1)
    run.click(window.cell(0, SONG_NAME))
    run.wait_for_edit_text("SongName:", "Night Drive")

    run.session.put_on_clipboard("Night\r\nDrive")
    run.click(window.edit_box("SongName:"))
    run.session.key("ctrl+a", "ctrl+v")
    run.wait_for_edit_text("SongName:", "Night\r\nDrive")
    wait_for_marks(run, ["The name holds a control character (\u240d), such as a line break or a tab, "
                         "which no file name should hold."])

    run.click(window.button("Toggle Checkbox"))
    run.wait_for_checked_rows([True])
    run.click_below_rows()
    run.click(window.cell(0, FILENAME))
    run.wait_for_edit_text("SongName:", "Night\r\nDrive")
    run.rename_and_answer("Escape", completion_message(0))
    expect_equal(folder_listing(run.files), [b"3f2a.zip"], "the files on disk")
    run.expect_program_running()


class CannotRun(Exception):
    """What the flow needs is not on this machine."""


def read_only_folder(run):
    """Packages on a read-only drive: each row says so before Rename, and the
    details after it blame the folder, not the name."""
    window = run.window
    paths = [run.package("3f2a.zip", "Kilowatt", "Neon Tiger", levels=("Easy", "Normal", "Hard")),
             run.package("9c1e.zip", "Ghost Town", "Kanye")]
    listing = folder_listing(run.files)
    if os.geteuid() != 0:
        raise CannotRun("a read-only bind mount needs root")
    try:
        subprocess.run(["mount", "--bind", run.files, run.files], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as error:
        raise CannotRun(f"mount --bind failed: {error}") from None
    try:
        subprocess.run(["mount", "-o", "remount,bind,ro", run.files], check=True, capture_output=True)
        run.drop(paths, over=window.file_list())
        run.wait_for_row_count(2)
        read_only = "The folder is on a read-only drive, so the file cannot be renamed."
        wait_for_marks(run, [read_only, read_only])

        run.click(window.button("Toggle Checkbox"))
        run.wait_for_checked_rows([True, True])
        run.click(window.cell(1, SONG_NAME))
        run.wait_for_edit_text("SongName:", "Ghost Town")
        run.click(window.button("Rename Checked Files"))
        dialog = window.wait_for_dialog(DIALOG_TITLE)
        labels = [child.name for child in dialog if child.getRoleName() == "label"]
        expect_equal(labels, [completion_message(0)], "the completion dialog's message")
        run.click(window.find("push button", "Show Details...", dialog))
        details = wait_until(lambda: next((window.text(child) for child in window._walk(dialog)
                                           if child.getRoleName() == "text" and window.text(child)), None),
                             5, "the details of the completion dialog")
        reason = "not renamed, its folder is read-only (the drive is mounted read-only or write-protected)."
        expect_equal(details.splitlines(), [f"3f2a.zip: {reason}", f"9c1e.zip: {reason}"], "the details")
        run.session.key("Escape")
        window.wait_for_no_dialog()
        expect_equal(folder_listing(run.files), listing, "the files on disk")
    finally:
        subprocess.run(["umount", run.files], capture_output=True)
    run.expect_program_running()


FLOWS = {flow.__name__: flow for flow in (rename_checked_rows, non_ascii_names, skipped_items, same_target_name,
                                          responsive_during_long_drop, responsive_during_large_drop,
                                          typo_fixed_mid_word, rename_marks, names_that_are_no_utf8,
                                          pasted_line_break, read_only_folder)}

# What a flow that cannot run here ends with: a failure under CI, where every
# test must run, and CTest's "not run" elsewhere.
CANNOT_RUN_EXIT = 77


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("flow", choices=sorted(FLOWS))
    parser.add_argument("--program", required=True)
    parser.add_argument("--drag-source", required=True)
    parser.add_argument("--screen", default="1920x1080", help="the screen's size, WIDTHxHEIGHT")
    arguments = parser.parse_args()
    screen_size = tuple(int(number) for number in arguments.screen.split("x"))

    started = time.monotonic()
    with DesktopSession(screen_size) as session:
        try:
            run = ProgramRun(session, os.path.abspath(arguments.program), os.path.abspath(arguments.drag_source))
            FLOWS[arguments.flow](run)
        except CannotRun as reason:
            if os.environ.get("CI") == "true":
                print(f"FAILED: cannot run here: {reason}", file=sys.stderr)
                return 1
            print(f"NOT RUN: {reason}", file=sys.stderr)
            return CANNOT_RUN_EXIT
        except Exception:
            traceback.print_exc()
            shot = os.path.abspath(f"e2e-{arguments.flow}-failure.png")
            try:
                session.screenshot(shot)
                print(f"screen at the failure: {shot}", file=sys.stderr)
            except Exception as error:
                print(f"no screenshot: {error}", file=sys.stderr)
            return 1
    print(f"{arguments.flow}: passed in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
