"""Runs Tessellux under the screen reader Orca and checks what Orca says.

Run inside its own session bus (dbus-run-session) on an X display:
    orca_session.py PROGRAM
Orca and speech-dispatcher run with private homes: speech-dispatcher's generic module writes
every utterance to a file instead of a sound card. The program is worked with keys alone.
Prints what was spoken; exits non-zero with the first mismatch.
"""

import ctypes
import ctypes.util
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

from session_bus import bus_has_owner

# Generous: on a loaded machine Orca falls seconds behind the keys it reads back.
DEADLINE = 20.0


# Orca as /usr/bin/orca starts it, less two steps: that script kills every other Orca of the
# user (--replace) or refuses to start beside one, and names its process "orca" so that others
# find it. Here it runs beside the user's own Orca and beside other runs of this test. Orca's
# debug log, which slows it down, is written only when the logs are kept.
ORCA_LAUNCHER = """
import sys
log = sys.argv[1]
sys.argv = ["orca"]
from orca import debug
if log:
    debug.debugLevel = debug.LEVEL_ALL
    debug.eventDebugLevel = debug.LEVEL_OFF
    debug.debugFile = open(log, "w")
from orca import orca
orca.getSettingsManager().activate(None, {})
sys.exit(orca.main())
"""


class Mismatch(Exception):
    pass


class Speech:
    """What speech-dispatcher was asked to say, one utterance a line, as it was said."""

    def __init__(self, path):
        self.path = path
        self.heard = 0

    def lines(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as spoken:
                return [line.rstrip("\n") for line in spoken]
        except FileNotFoundError:
            return []

    def since_mark(self):
        return self.lines()[self.heard:]

    def mark(self):
        """Forgets what was said so far: the next checks look only at what follows."""
        self.heard = len(self.lines())

    def await_words(self, what, *words, timeout=DEADLINE):
        """Waits for an utterance after the mark that holds all the words; returns it."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            for line in self.since_mark():
                if all(word in line for word in words):
                    print(f"ok  {what}: heard {line!r}")
                    return line
            time.sleep(0.05)
        raise Mismatch(f"{what}: never heard {words!r}; heard {self.since_mark()!r}")

    def settle(self, quiet=0.6, timeout=DEADLINE):
        """Waits until nothing new has been said for a while."""
        end = time.monotonic() + timeout
        count = len(self.lines())
        still = time.monotonic()
        while time.monotonic() < end:
            time.sleep(0.05)
            now = len(self.lines())
            if now != count:
                count, still = now, time.monotonic()
            elif time.monotonic() - still >= quiet:
                return


def keys(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--delay", "40", name], check=True)
        time.sleep(0.12)


def press(speech, names, what, *words):
    """Presses the keys and waits to hear the words, counting only what is said after."""
    speech.mark()
    keys(*names)
    return speech.await_words(what, *words)


def type_text(text):
    # At a person's pace: Orca, which reads each key back, falls seconds behind a faster one,
    # and then drops what comes from elsewhere, notifications included, until it catches up.
    subprocess.run(["xdotool", "type", "--delay", "120", text], check=True)


class Bells:
    """Counts the X server's bells, as XKB reports them to any client that asks."""

    def __init__(self):
        self.count = 0
        self.x = ctypes.CDLL(ctypes.util.find_library("X11"))
        self.x.XOpenDisplay.restype = ctypes.c_void_p
        self.x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x.XPending.argtypes = [ctypes.c_void_p]
        self.x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
        self.x.XkbQueryExtension.argtypes = [ctypes.c_void_p] + [ctypes.POINTER(ctypes.c_int)] * 5
        self.x.XkbSelectEvents.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_ulong,
                                           ctypes.c_ulong]
        self.display = self.x.XOpenDisplay(None)
        if not self.display:
            raise Mismatch("no X display for watching the bell")
        opcode, event_base, error_base = ctypes.c_int(), ctypes.c_int(), ctypes.c_int()
        major, minor = ctypes.c_int(1), ctypes.c_int(0)
        if not self.x.XkbQueryExtension(self.display, ctypes.byref(opcode),
                                        ctypes.byref(event_base), ctypes.byref(error_base),
                                        ctypes.byref(major), ctypes.byref(minor)):
            raise Mismatch("the X server has no XKB to report its bell")
        self.event_base = event_base.value
        use_core_keyboard, bell_notify_mask = 0x0100, 1 << 8
        self.x.XkbSelectEvents(self.display, use_core_keyboard, bell_notify_mask,
                               bell_notify_mask)
        self.x.XFlush(ctypes.c_void_p(self.display))

    def rung(self):
        # XkbAnyEvent: int type, then on 64 bits serial, send_event, display, time, xkb_type.
        event = ctypes.create_string_buffer(192)
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, event)
            kind = int.from_bytes(event.raw[0:4], "little")
            xkb_kind = int.from_bytes(event.raw[40:44], "little")
            if kind == self.event_base and xkb_kind == 8:  # XkbBellNotify
                self.count += 1
        return self.count

    def await_ring(self, what, before, timeout=DEADLINE):
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.rung() > before:
                print(f"ok  {what}: the bell rang")
                return
            time.sleep(0.05)
        raise Mismatch(f"{what}: the bell never rang")


def wait_for(what, probe, timeout=DEADLINE):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        if probe():
            return
        time.sleep(0.05)
    raise Mismatch(f"waited in vain for {what}")


def private_homes(root, spoken):
    """Homes and configuration that keep Orca and speech-dispatcher off the user's own."""
    dirs = {name: os.path.join(root, name) for name in ("home", "config", "data", "cache", "run")}
    for path in dirs.values():
        os.makedirs(path, mode=0o700)
    modules = os.path.join(dirs["config"], "speech-dispatcher", "modules")
    os.makedirs(modules)
    with open(os.path.join(dirs["config"], "speech-dispatcher", "speechd.conf"), "w") as conf:
        conf.write('AddModule "file" "sd_generic" "file.conf"\n'
                   'DefaultModule file\n'
                   'LanguageDefaultModule "en" "file"\n'
                   f'LogDir "{root}"\n'
                   'LogLevel 3\n'
                   'Timeout 60\n'
                   # No sound card: ALSA's null device takes the sound icons, if any.
                   'AudioOutputMethod "alsa"\n'
                   'AudioALSADevice "null"\n'
                   'SymbolsPreproc "char"\n')
    with open(os.path.join(modules, "file.conf"), "w") as conf:
        # One line per utterance; the module hands the text over with its quotes escaped.
        conf.write('GenericExecuteSynth "printf \'%s\\\\n\' \\\'$DATA\\\' >> ' + spoken + '"\n'
                   'GenericLanguage "en" "en" "utf-8"\n'
                   'AddVoice "en" "MALE1" "file"\n'
                   'DefaultVoice "file"\n')
    environment = dict(os.environ,
                       HOME=dirs["home"], XDG_CONFIG_HOME=dirs["config"],
                       XDG_DATA_HOME=dirs["data"], XDG_CACHE_HOME=dirs["cache"],
                       XDG_RUNTIME_DIR=dirs["run"], GSETTINGS_BACKEND="memory",
                       LANG="C.UTF-8", LC_ALL="C.UTF-8")
    environment.pop("QT_QPA_PLATFORM", None)
    environment.pop("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", None)
    return environment


def stop(process):
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=5)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def start_up(speech):
    speech.await_words("the editor at start-up", "Tessellux! frame", timeout=20)
    focused = speech.await_words("the focused control at start-up", "scroll bar")
    if "Pen x" not in focused:
        raise Mismatch(f"the focus at start-up is not on Pen x: {focused!r}")
    if any("Quit!" in line for line in speech.since_mark()):
        raise Mismatch("Quit! was spoken at start-up")


def pen_bars(speech):
    press(speech, ["Right"], "Right on Pen x", "column 2, red 0, green 0, blue 0")
    keys("Tab")
    speech.await_words("Tab to Pen y", "Pen y", "scroll bar")
    press(speech, ["Down"], "Down on Pen y", "row 2, red 0, green 0, blue 0")


def five_red_dots(speech):
    """From column 2, row 2 on Pen y: a red dot there and on each of the next four diagonally."""
    press(speech, ["Tab"], "Tab onto the drawing", "Column 2, row 2: red 0, green 0, blue 0")
    for step in range(5):
        at = 2 + step
        press(speech, ["Tab"], "Tab to Red", "Red slider")
        keys("End")
        speech.await_words("End on Red", "red 255, green 0, blue 0")
        speech.mark()
        keys("shift+Tab")
        speech.await_words(f"the red dot {step + 1}",
                           f"Column {at}, row {at}: red 255, green 0, blue 0")
        if step < 4:
            speech.mark()
            keys("Right", "Down")
            speech.await_words("the pen a dot down and right",
                               f"Column {at + 1}, row {at + 1}: red 0, green 0, blue 0")


def weave(speech):
    press(speech, ["Tab", "Tab", "Tab", "Tab"], "Tab to Autoweave", "Autoweave push button")
    press(speech, ["space"], "Autoweave", "Woven a lattice of stride")


def clear(speech, bells):
    keys("Tab")
    speech.await_words("Tab to Viewer", "Viewer push button")
    keys("Tab")
    speech.await_words("Tab to Clear", "Clear push button")
    press(speech, ["space"], "the confirmation", "Warning! dialog")
    speech.settle(quiet=0.3)
    # Back to the editor with the window manager's key: the confirmation is modal, so the
    # window manager leaves it the keyboard (had the editor taken it, the editor would give it
    # back at once). What reaches the editor all the same, a click beside the confirmation, is
    # refused with the bell, and the next Tab is the confirmation's.
    rung = bells.rung()
    speech.mark()
    keys("alt+Tab")
    speech.settle(quiet=0.3)
    editor = subprocess.run(["xdotool", "search", "--name", "^Tessellux!$"], check=True,
                            capture_output=True, text=True).stdout.split()[0]
    shell = subprocess.run(["xdotool", "getwindowgeometry", "--shell", editor], check=True,
                           capture_output=True, text=True).stdout
    where = dict(line.split("=", 1) for line in shell.split())
    subprocess.run(["xdotool", "mousemove", str(int(where["X"]) + 30),
                    str(int(where["Y"]) + 60), "click", "1"], check=True)
    bells.await_ring("a click under Warning!", rung)
    speech.settle(quiet=0.3)
    press(speech, ["Tab"], "Tab to Proceed", "Proceed push button")
    press(speech, ["space"], "Proceed", "Drawing cleared")


def tab_in_viewer_to(speech, button):
    for _ in range(3):
        line = press(speech, ["Tab"], "Tab in the viewer", "push button")
        if line.startswith(button + " push button"):
            break


def name_in_dialog(speech, what, verb, outcome):
    """Opens the Save or Load dialog from its focused button and gives it the name diagonal."""
    press(speech, ["space"], "the " + what + " dialog", verb + " Data")
    speech.settle(quiet=0.3)
    keys("ctrl+a")
    type_text("diagonal")
    # As a person would, Return once the name has been read back.
    speech.settle(quiet=0.5)
    press(speech, ["Return"], verb, outcome)
    speech.await_words("the focus back after " + verb, verb + " Data push button")


def viewer(speech):
    press(speech, ["shift+Tab"], "back to Viewer", "Viewer push button")
    press(speech, ["space"], "the viewer", "Tessellux! Viewer frame")
    speech.settle(quiet=0.3)
    tab_in_viewer_to(speech, "View")
    press(speech, ["space"], "View", "Viewer shows the drawing mirrored into four quadrants")
    tab_in_viewer_to(speech, "Close")
    press(speech, ["space"], "the editor built anew", "Tessellux! frame")
    speech.await_words("the focus in the new editor", "Pen x", "scroll bar")


def files(speech, folder):
    # A name alone: the first dialog opens in the home folder, the next where the last one chose.
    saved = os.path.join(folder, "diagonal")
    speech.mark()
    for _ in range(10):
        keys("Tab")
    speech.await_words("Tab to Save Data", "Save Data push button")
    name_in_dialog(speech, "save", "Save", "Saved to " + saved)
    if not os.path.exists(saved):
        raise Mismatch("Save wrote no file")
    press(speech, ["Tab"], "Tab to Load Data", "Load Data push button")
    name_in_dialog(speech, "load", "Load", "Loaded from " + saved)
    press(speech, ["Tab"], "Tab after Load", "Quit! push button")


def stop_speech_dispatcher(runtime):
    """Orca started it on its own socket; it would otherwise outlive the test by a minute."""
    try:
        with open(os.path.join(runtime, "speech-dispatcher", "pid",
                               "speech-dispatcher.pid")) as pid_file:
            os.kill(int(pid_file.read().strip()), signal.SIGTERM)
    except (OSError, ValueError):
        pass


def main():
    program = sys.argv[1]
    root = tempfile.mkdtemp(prefix="tessellux-orca-")
    spoken = os.path.join(root, "spoken.txt")
    environment = private_homes(root, spoken)
    speech = Speech(spoken)
    processes = []
    started = time.monotonic()
    keep_logs = bool(os.environ.get("TESSELLUX_KEEP_ORCA_LOGS"))
    try:
        bells = Bells()
        bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                               env=environment)
        processes.append(bus)
        wait_for("the accessibility bus", lambda: bus_has_owner("org.a11y.Bus"))
        # A window manager, for Alt+Tab and for giving the windows the focus; kept off the
        # accessibility bus, as it is no part of what is heard.
        window_manager = subprocess.Popen(["xfwm4", "--compositor=off"],
                                          env=dict(environment, NO_AT_BRIDGE="1"),
                                          stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        processes.append(window_manager)
        orca = subprocess.Popen([sys.executable, "-c", ORCA_LAUNCHER,
                                 os.path.join(root, "orca.log") if keep_logs else ""],
                                env=environment, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        processes.append(orca)
        speech.await_words("Orca starting", "Screen reader on", timeout=30)
        speech.mark()
        tessellux = subprocess.Popen([program], env=environment, cwd=environment["HOME"])
        processes.append(tessellux)
        start_up(speech)
        pen_bars(speech)
        five_red_dots(speech)
        weave(speech)
        clear(speech, bells)
        viewer(speech)
        files(speech, environment["HOME"])
    except Mismatch as mismatch:
        print(f"FAIL {mismatch}")
        print("spoken:\n" + "\n".join(speech.lines()))
        return 1
    finally:
        for process in reversed(processes):
            stop(process)
        stop_speech_dispatcher(environment["XDG_RUNTIME_DIR"])
        if keep_logs:
            print(f"logs kept in {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)
    print(f"heard it all in {time.monotonic() - started:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
