"""The program's windows as the accessibility bus shows them to a screen reader.

Reads only what any assistive technology can read: roles, names, states,
texts and on-screen extents. Import after the DesktopSession is up: the
accessibility library connects to the bus it finds in the environment when
it is first loaded.
"""

from desktopsession import wait_until


def _load_pyatspi(session):
    session.enter_from_this_process()
    import gi
    gi.require_version("Atspi", "2.0")
    from gi.repository import Atspi
    import pyatspi
    # A call into a program that is busy fails soon instead of after 25 s.
    Atspi.set_timeout(3000, 10000)
    return pyatspi


class AccessibleWindow:
    LIST_NAME = "Song packages"

    def __init__(self, session, title_prefix, timeout=15):
        self.pyatspi = _load_pyatspi(session)
        self.title_prefix = title_prefix
        self.frame = wait_until(self._find_frame, timeout, f"a window titled {title_prefix!r} on the accessibility bus")
        self.application = self.frame.get_application()

    def _find_frame(self):
        for application in self.pyatspi.Registry.getDesktop(0):
            if application is None:
                continue
            for window in application:
                if window is not None and window.name.startswith(self.title_prefix):
                    return window
        return None

    def refresh(self):
        # The library keeps names and states it has seen; read them anew.
        self.application.clear_cache()

    # ---- finding things ---------------------------------------------------

    def _walk(self, root):
        yield root
        if root.getRoleName() in ("tree", "table", "tree table"):
            return  # cells are read through the table interface
        for child in root:
            if child is not None:
                yield from self._walk(child)

    def find(self, role, name=None, root=None):
        for accessible in self._walk(root or self.frame):
            if accessible.getRoleName() == role and (name is None or accessible.name == name):
                return accessible
        raise LookupError(f"no {role} named {name!r}")

    def button(self, caption):
        return self.find("push button", caption)

    def edit_box(self, label):
        # Each edit box is named by its label ("SongAuthor:"), as a screen reader announces it.
        return self.find("text", label)

    def file_list(self):
        # A table: rows of cells under a header of columns.
        return self.find("table", self.LIST_NAME)

    def dialogs(self):
        """The program's other top-level windows that are showing."""
        self.refresh()
        found = []
        for window in self.application:
            if window is None or window == self.frame:
                continue
            if window.getState().contains(self.pyatspi.STATE_SHOWING):
                found.append(window)
        return found

    def wait_for_dialog(self, title, timeout=10):
        return wait_until(lambda: next((window for window in self.dialogs() if window.name == title), None),
                          timeout, f"a dialog titled {title!r}")

    def wait_for_no_dialog(self, timeout=10):
        wait_until(lambda: not self.dialogs(), timeout, "the dialog to close")

    # ---- reading ----------------------------------------------------------

    def has_state(self, accessible, state):
        return accessible.getState().contains(state)

    def is_enabled(self, accessible):
        return self.has_state(accessible, self.pyatspi.STATE_ENABLED)

    def is_checked(self, accessible):
        return self.has_state(accessible, self.pyatspi.STATE_CHECKED)

    def is_default(self, accessible):
        return self.has_state(accessible, self.pyatspi.STATE_IS_DEFAULT)

    def text(self, accessible):
        text = accessible.queryText()
        return text.getText(0, text.characterCount)

    def extents(self, accessible):
        try:
            component = accessible.queryComponent()
        except NotImplementedError:  # not on the screen at all
            return 0, 0, 0, 0
        box = component.getExtents(self.pyatspi.DESKTOP_COORDS)
        return box.x, box.y, box.width, box.height

    def centre(self, accessible):
        x, y, width, height = self.extents(accessible)
        if width <= 0 or height <= 0:
            raise LookupError(f"{accessible.name!r} is not on the screen")
        return x + width // 2, y + height // 2

    def column_header(self, caption):
        table = self.file_list().queryTable()
        for column in range(table.nColumns):
            header = table.getColumnHeader(column)
            if header.name == caption:
                return header
        raise LookupError(f"no column {caption!r}")

    def cell(self, row, column):
        return self.file_list().queryTable().getAccessibleAt(row, column)

    def rows(self):
        """The list's rows in display order, each the texts of the columns on the screen."""
        self.refresh()
        table = self.file_list().queryTable()
        if table.nRows == 0:
            return []
        shown = [column for column in range(table.nColumns) if self.extents(table.getColumnHeader(column))[2] > 0]
        return [[table.getAccessibleAt(row, column).name for column in shown] for row in range(table.nRows)]

    def wait_for_rows(self, condition, timeout=10, what="the list's rows"):
        """Polls the rows until condition holds for them; returns them."""
        seen = []

        def matching_rows():
            seen[:] = [self.rows()]
            return seen if condition(seen[0]) else None
        try:
            return wait_until(matching_rows, timeout, what)[0]
        except TimeoutError as error:
            raise AssertionError(f"{error}; the rows: {seen[0] if seen else 'none read'}") from None
