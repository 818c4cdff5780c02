"""Runs Tessellux under the screen reader Orca and checks what Orca says.

Run inside its own session bus (dbus-run-session) on an X display with a window manager:
    orca_session.py PROGRAM
Orca and speech-dispatcher run with private homes: speech-dispatcher's generic module writes
every utterance to a file instead of a sound card. The program is worked with keys alone.
Prints what was spoken; exits non-zero with the first mismatch.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

from gi.repository import Gio, GLib

DEADLINE = 10.0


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
        subprocess.run(["xdotool", "key", "--delay", "60", name], check=True)
        time.sleep(0.15)


def type_text(text):
    subprocess.run(["xdotool", "type", "--delay", "20", text], check=True)


def bus_has_owner(name):
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    reply = session.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                              "org.freedesktop.DBus", "NameHasOwner",
                              GLib.Variant("(s)", (name,)), GLib.VariantType("(b)"),
                              Gio.DBusCallFlags.NONE, -1, None)
    return reply.unpack()[0]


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


def main():
    program = sys.argv[1]
    scenario = sys.argv[2] if len(sys.argv) > 2 else "all"
    root = tempfile.mkdtemp(prefix="tessellux-orca-")
    spoken = os.path.join(root, "spoken.txt")
    environment = private_homes(root, spoken)
    speech = Speech(spoken)
    processes = []
    try:
        bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                               env=environment)
        processes.append(bus)
        wait_for("the accessibility bus", lambda: bus_has_owner("org.a11y.Bus"))
        orca = subprocess.Popen(["orca", "--replace", "--debug-file", os.path.join(root, "orca.log")],
                                env=environment, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        processes.append(orca)
        speech.await_words("Orca starting", "Screen reader on", timeout=30)
        speech.mark()
        tessellux = subprocess.Popen([program], env=environment, cwd=environment["HOME"])
        processes.append(tessellux)
        speech.await_words("the editor at start-up", "Tessellux!", timeout=20)
        speech.settle()
        for key in sys.argv[2:]:
            keys(key)
        speech.settle()
        print("\n".join(speech.since_mark()))
    except Mismatch as mismatch:
        print(f"FAIL {mismatch}")
        print("spoken:\n" + "\n".join(speech.lines()))
        return 1
    finally:
        for process in reversed(processes):
            stop(process)
        if os.environ.get("TESSELLUX_KEEP_ORCA_LOGS"):
            print(f"logs kept in {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
