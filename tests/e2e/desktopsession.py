"""A private X desktop for driving the real window from outside.

DesktopSession starts Xvfb on a display it picks itself, a D-Bus session bus
and the accessibility bus, and runs programs on them. Everything it starts is
stopped again when the session ends, also when a test fails or is killed.
"""

import ctypes
import os
import select
import signal
import subprocess
import tempfile
import time

SCREEN_SIZE = (1920, 1080)

# Settings of the desktop the tests may run from, which must not reach this one.
FOREIGN_VARIABLES = ("AT_SPI_BUS_ADDRESS", "WAYLAND_DISPLAY", "XAUTHORITY", "SESSION_MANAGER")

_PR_SET_PDEATHSIG = 1


def _die_with_parent():
    # Runs in the child before exec: a killed test takes its processes along.
    ctypes.CDLL(None, use_errno=True).prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def wait_until(condition, timeout, what, interval=0.05):
    """Polls condition until it returns a true value, which it returns."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception as error:  # the thing polled for is not there yet
            last_error = error
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error!r})" if last_error else ""
            raise TimeoutError(f"timed out after {timeout} s waiting for {what}{detail}")
        time.sleep(interval)


class LineReader:
    """Reads lines from a program's output pipe with a deadline."""

    def __init__(self, stream):
        self._stream = stream
        self._buffer = b""
        self._ended = False

    def _fill(self, timeout):
        if self._ended or not select.select([self._stream], [], [], max(timeout, 0))[0]:
            return False
        chunk = os.read(self._stream.fileno(), 4096)
        self._ended = not chunk
        self._buffer += chunk
        return bool(chunk)

    def read_line(self, timeout, what):
        deadline = time.monotonic() + timeout
        while b"\n" not in self._buffer:
            if self._ended:
                raise RuntimeError(f"{what}: the program ended without an answer")
            if not self._fill(deadline - time.monotonic()) and time.monotonic() >= deadline:
                raise TimeoutError(f"timed out after {timeout} s waiting for {what}")
        line, self._buffer = self._buffer.split(b"\n", 1)
        return line.decode().strip()

    def available_lines(self):
        """The complete lines written so far, without waiting."""
        while self._fill(0):
            pass
        *lines, self._buffer = self._buffer.split(b"\n")
        return [line.decode().strip() for line in lines]


class Drag:
    """A drag from the test's drag source, followed through what it reports."""

    def __init__(self, output):
        self._output = output
        self._fetches = 0
        self.started = False
        self.target_action = None
        self.action = None

    def _take(self, line):
        if line == "dragging":
            self.started = True
        elif line == "fetched":
            self._fetches += 1
        elif line.startswith("target "):
            self.target_action = line.split(" ", 1)[1]
        elif line.startswith("dropped "):
            self.action = line.split(" ", 1)[1]

    def wait_for(self, condition, timeout, what):
        deadline = time.monotonic() + timeout
        while not condition():
            self._take(self._output.read_line(max(deadline - time.monotonic(), 0), what))

    def fetches(self):
        """How often the drop target has asked for the dragged data so far."""
        for line in self._output.available_lines():
            self._take(line)
        return self._fetches


def _keysym(character):
    code = ord(character)
    return code if code < 0x100 else 0x01000000 | code


class DesktopSession:
    def __init__(self, screen_size=SCREEN_SIZE):
        self.screen_size = screen_size
        self._processes = []
        self._folder = tempfile.TemporaryDirectory(prefix="vorsk-e2e-")
        self.folder = self._folder.name
        self.environment = {}

    # ---- life cycle -------------------------------------------------------

    def __enter__(self):
        self._previous_handler = signal.signal(signal.SIGTERM, self._on_terminate)
        try:
            self._start_display()
            self._start_session_bus()
            self._start_accessibility_bus()
        except BaseException:
            self.close()
            raise
        return self

    def __exit__(self, *exc):
        self.close()
        signal.signal(signal.SIGTERM, self._previous_handler)
        return False

    @staticmethod
    def _on_terminate(signum, frame):
        raise SystemExit(128 + signum)

    def close(self):
        for process in reversed(self._processes):
            self._stop(process)
        self._processes.clear()
        self._folder.cleanup()

    @staticmethod
    def _stop(process):
        if process.poll() is None:
            try:
                os.killpg(process.pid, signal.SIGTERM)
            except ProcessLookupError:
                pass
            try:
                process.wait(timeout=3)
            except subprocess.TimeoutExpired:
                pass
        # Helpers a process started in its group go with it.
        try:
            os.killpg(process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        process.wait()
        for stream in (process.stdout, process.stderr):
            if stream:
                stream.close()

    def program_environment(self, extra_environment=None):
        environment = {name: value for name, value in os.environ.items() if name not in FOREIGN_VARIABLES}
        environment.update(self.environment)
        environment.update(extra_environment or {})
        return environment

    def enter_from_this_process(self):
        """Makes libraries loaded from now on in this process use this desktop."""
        for name in FOREIGN_VARIABLES:
            os.environ.pop(name, None)
        os.environ.update(self.environment)

    def start(self, argv, extra_environment=None, capture_output=False, quiet=False):
        """Starts a program on this desktop; it is stopped with the session."""
        environment = self.program_environment(extra_environment)
        process = subprocess.Popen(
            argv,
            env=environment,
            stdin=subprocess.DEVNULL,
            stdout=subprocess.PIPE if capture_output else subprocess.DEVNULL,
            stderr=subprocess.DEVNULL if quiet else None,
            start_new_session=True,
            preexec_fn=_die_with_parent,
        )
        self._processes.append(process)
        return process

    def stop(self, process):
        self._stop(process)
        self._processes.remove(process)

    def run(self, argv, timeout=10):
        """Runs a short command on this desktop and returns its output."""
        completed = subprocess.run(argv, env=self.program_environment(), capture_output=True, timeout=timeout, check=True)
        return completed.stdout.decode()

    # ---- the services -----------------------------------------------------

    def _private_folder(self, name):
        path = os.path.join(self.folder, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def _start_display(self):
        read_end, write_end = os.pipe()
        try:
            width, height = self.screen_size
            process = subprocess.Popen(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
                 "-nolisten", "tcp", "-noreset"],
                stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                pass_fds=(write_end,), start_new_session=True, preexec_fn=_die_with_parent)
            self._processes.append(process)
            os.close(write_end)
            write_end = -1
            with os.fdopen(read_end, "rb", buffering=0) as stream:
                read_end = -1
                number = LineReader(stream).read_line(15, "Xvfb to pick a display")
        finally:
            for fd in (read_end, write_end):
                if fd >= 0:
                    os.close(fd)
        home = self._private_folder("home")
        self.environment.update({
            "DISPLAY": f":{number}",
            "QT_QPA_PLATFORM": "xcb",
            "HOME": home,
            "XDG_RUNTIME_DIR": self._private_folder("runtime"),
            "XDG_CONFIG_HOME": self._private_folder("config"),
            "XDG_CACHE_HOME": self._private_folder("cache"),
            "XDG_DATA_HOME": self._private_folder("data"),
        })

    def _start_session_bus(self):
        process = self.start(["dbus-daemon", "--session", "--nofork", "--print-address=1",
                              "--address=unix:dir=" + self._private_folder("bus")],
                             capture_output=True, quiet=True)
        address = LineReader(process.stdout).read_line(10, "the D-Bus session bus")
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = address

    def _start_accessibility_bus(self):
        self.start(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"], quiet=True)
        wait_until(lambda: "boolean true" in self.run(
            ["dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
             "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"]), 10, "the accessibility bus")

    # ---- the user at the desktop -----------------------------------------

    def add_keys(self, characters):
        """Puts letters that the plain US keymap lacks on spare keys, as the
        user's own keyboard layout would have them. Call it before starting the
        program. Without it xdotool rebinds a key for every such letter and
        undoes that at once, and a busy program may read the key after the undo."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XDisplayKeycodes.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_int)]
        x11.XGetKeyboardMapping.restype = ctypes.POINTER(ctypes.c_ulong)
        x11.XGetKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_ubyte, ctypes.c_int,
                                            ctypes.POINTER(ctypes.c_int)]
        x11.XChangeKeyboardMapping.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int,
                                               ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        display = x11.XOpenDisplay(self.environment["DISPLAY"].encode())
        if not display:
            raise RuntimeError("cannot open the display to set up the keyboard")
        try:
            first, last = ctypes.c_int(), ctypes.c_int()
            x11.XDisplayKeycodes(display, ctypes.byref(first), ctypes.byref(last))
            per_key = ctypes.c_int()
            count = last.value - first.value + 1
            mapping = x11.XGetKeyboardMapping(display, first.value, count, ctypes.byref(per_key))
            spare = [first.value + key for key in range(count)
                     if not any(mapping[key * per_key.value + level] for level in range(per_key.value))]
            x11.XFree(mapping)
            if len(spare) < len(characters):
                raise RuntimeError("not enough spare keys for " + characters)
            for keycode, character in zip(reversed(spare), characters):
                symbols = (ctypes.c_ulong * 2)(*(_keysym(letter) for letter in (character.lower(), character.upper())))
                x11.XChangeKeyboardMapping(display, keycode, 2, symbols, 1)
            x11.XSync(display, 0)
        finally:
            x11.XCloseDisplay(display)

    def xdotool(self, *arguments):
        return self.run(["xdotool", *[str(argument) for argument in arguments]])

    def click(self, x, y, button=1):
        self.xdotool("mousemove", x, y, "click", button)

    def key(self, *keys):
        self.xdotool("key", "--delay", 20, *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", 20, text)

    def put_on_clipboard(self, text):
        """Puts text on the clipboard, as a copy in another program does; the
        copying program keeps serving it in the background."""
        copier = subprocess.Popen(["xclip", "-selection", "clipboard", "-in"], env=self.program_environment(),
                                  stdin=subprocess.PIPE, stdout=subprocess.DEVNULL, start_new_session=True,
                                  preexec_fn=_die_with_parent)
        self._processes.append(copier)
        copier.stdin.write(text.encode())
        copier.stdin.close()
        wait_until(lambda: self.run(["xclip", "-selection", "clipboard", "-out"]) == text, 5,
                   "the text on the clipboard")

    def window_geometry(self, window_id):
        values = dict(line.split("=", 1) for line in
                      self.xdotool("getwindowgeometry", "--shell", window_id).split())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def find_window(self, title_pattern, timeout=10):
        found = wait_until(lambda: self.xdotool("search", "--onlyvisible", "--name", title_pattern).split(),
                           timeout, f"a window titled {title_pattern!r}")
        return found[0]

    def drag_files(self, drag_source, paths, target, steps=12):
        """Drags files from a second program and drops them at target (x, y).

        Returns the Drag as the source reports it: the action the target
        chose ("copy", or "ignore" for a refused drop) and how often it asked
        for the data. The source serves the data until the session ends."""
        source = self.start([drag_source, *paths], capture_output=True)
        drag = Drag(LineReader(source.stdout))
        x, y, width, height = self.window_geometry(self.find_window("^VorskDragSource$"))
        start = (x + width // 2, y + height // 2)
        self.xdotool("mousemove", *start, "mousedown", 1)
        drag.wait_for(lambda: drag.started, 10, "the drag to start")
        commands = []
        for step in range(1, steps + 1):
            commands += ["mousemove",
                         start[0] + (target[0] - start[0]) * step // steps,
                         start[1] + (target[1] - start[1]) * step // steps,
                         "sleep", 0.03]
        self.xdotool(*commands)
        # The drop counts only once the target has answered for this place.
        try:
            drag.wait_for(lambda: drag.target_action not in (None, "ignore"), 5, "the target to take the drag")
        except TimeoutError:
            pass  # released anyway: the refusal shows as the drop's action
        self.xdotool("mouseup", 1)
        drag.wait_for(lambda: drag.action is not None, 10, "the drag source to finish its drag")
        return drag

    def screenshot(self, path, window_id=None):
        self.run(["import", "-window", window_id or "root", path], timeout=30)
