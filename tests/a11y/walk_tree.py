"""Starts Tessellux on a private accessibility bus and walks it as a screen reader does.

Run inside its own session bus (dbus-run-session) on an X display:
    walk_tree.py PROGRAM
Prints what it checked; exits non-zero with the first mismatch.
"""

import os
import subprocess
import sys
import tempfile
import time

from gi.repository import GLib

from session_bus import bus_has_owner

# Imported once the accessibility bus is up: importing connects to it.
pyatspi = None

DEADLINE = 15.0
announced = []


class Mismatch(Exception):
    pass


def pump():
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(what, probe, timeout=DEADLINE):
    """Polls probe() until it returns something true; fails naming what was awaited."""
    end = time.monotonic() + timeout
    last = None
    while time.monotonic() < end:
        pump()
        try:
            last = probe()
        except Exception as error:  # objects come and go while windows open and close
            last = error
        if last and not isinstance(last, Exception):
            return last
        time.sleep(0.05)
    raise Mismatch(f"waited in vain for {what} (last seen: {last!r})")


def expect(what, actual, wanted):
    if actual != wanted:
        raise Mismatch(f"{what}: expected {wanted!r}, got {actual!r}")
    print(f"ok  {what}: {actual!r}")


def descendants(node):
    # A table's cells are its own (the drawing's are its 1,600 dots): walked through the table.
    if node.getRoleName() == "table":
        return
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find_all(root, role, name=None):
    return [
        node
        for node in descendants(root)
        if node.getRoleName() == role and (name is None or node.name == name)
    ]


def find(root, role, name):
    found = find_all(root, role, name)
    return found[0] if len(found) == 1 else None


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is not None and app.name == "Tessellux":
            return app
    return None


def window(app, role, title):
    for i in range(app.childCount):
        child = app.getChildAtIndex(i)
        if child is not None and child.name == title and child.getRoleName() == role:
            states = child.getState()
            if states.contains(pyatspi.STATE_SHOWING) and child.childCount > 0:
                return child
    return None


def click(node, at_right_end=False):
    """Clicks a control where a person would: its middle, or the arrow at its right end."""
    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x = box.x + (box.width - 7 if at_right_end else box.width // 2)
    y = box.y + box.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)


def on_description(event):
    announced.append((event.source.name, event.source.description))


def walk_editor(app):
    editor = wait_for("the editor frame", lambda: window(app, "frame", "Tessellux!"))
    expect("editor role", editor.getRoleName(), "frame")
    for caption in ("Red", "Green", "Blue"):
        expect(f'labels reading "{caption}"', len(find_all(editor, "label", caption)), 1)
        slider = find(editor, "slider", caption)
        expect(f"{caption} slider found", slider is not None, True)
        value = slider.queryValue()
        expect(f"{caption} slider range", (value.minimumValue, value.maximumValue), (0, 255))
        labels = [
            target.name
            for relation in slider.getRelationSet()
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY
            for target in (relation.getTarget(i) for i in range(relation.getNTargets()))
        ]
        expect(f"{caption} slider labelled by", labels, [caption])
    names = [node.name for node in descendants(editor)]
    expect("level bars heard", [n for n in names if n.endswith(" level")], [])

    drawing = find(editor, "table", "Drawing")
    swatch = find(editor, "canvas", "Current colour")
    expect("drawing at start", drawing.description,
           "Pen at column 1, row 1: red 0, green 0, blue 0")
    expect("swatch at start", swatch.description, "red 0, green 0, blue 0")

    click(find(editor, "scroll bar", "Pen x"), at_right_end=True)
    moved = "Pen at column 2, row 1: red 0, green 0, blue 0"
    wait_for("the drawing's description after a pen move",
             lambda: drawing.description == moved)
    expect("drawing after a pen move", drawing.description, moved)
    wait_for("the pen move's announcement", lambda: ("Drawing", moved) in announced)
    print("ok  the pen move was announced")

    red = find(editor, "slider", "Red")
    click(red, at_right_end=True)
    mixed = "Pen at column 2, row 1: red 1, green 0, blue 0"
    wait_for("the drawing's description after a slider step",
             lambda: drawing.description == mixed)
    expect("red slider value", red.queryValue().currentValue, 1)
    expect("drawing after a slider step", drawing.description, mixed)
    expect("swatch after a slider step", swatch.description, "red 1, green 0, blue 0")
    return editor


def walk_dialogs(app, editor):
    click(find(editor, "push button", "Clear"))
    dialog = wait_for("the confirmation dialog", lambda: window(app, "dialog", "Warning!"))
    expect("confirmation role", dialog.getRoleName(), "dialog")
    texts = [node.name for node in find_all(dialog, "label")]
    expect("confirmation text", texts, ['Click "cancel" to stop!'])
    click(find(dialog, "push button", "Cancel!"))
    wait_for("the confirmation to close", lambda: window(app, "dialog", "Warning!") is None)

    click(find(editor, "push button", "About!"))
    about = wait_for("the About window", lambda: window(app, "dialog", "About Tessellux!"))
    expect("About role", about.getRoleName(), "dialog")
    click(find(about, "push button", "OK!"))
    wait_for("the About window to close",
             lambda: window(app, "dialog", "About Tessellux!") is None)


def walk_viewer(app, editor):
    click(find(editor, "push button", "Viewer"))
    viewer = wait_for("the viewer frame", lambda: window(app, "frame", "Tessellux! Viewer"))
    expect("viewer role", viewer.getRoleName(), "frame")
    quadrants = ["Upper left quadrant", "Upper right quadrant", "Lower right quadrant",
                 "Lower left quadrant"]
    expect("quadrants before View",
           [find(viewer, "canvas", name).description for name in quadrants], ["Blank"] * 4)
    click(find(viewer, "push button", "View"))
    upleft = find(viewer, "canvas", quadrants[0])
    wait_for("the quadrants after View", lambda: upleft.description == "The pattern")
    expect("quadrants after View",
           [find(viewer, "canvas", name).description for name in quadrants],
           ["The pattern", "The pattern, mirrored left to right",
            "The pattern, mirrored both ways", "The pattern, mirrored top to bottom"])


def main():
    global pyatspi
    program = sys.argv[1]
    runtime = tempfile.mkdtemp(prefix="tessellux-a11y-")
    environment = dict(os.environ, XDG_RUNTIME_DIR=runtime, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    environment.pop("QT_QPA_PLATFORM", None)
    bus = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"],
                           env=environment)
    tessellux = None
    try:
        wait_for("the accessibility bus", lambda: bus_has_owner("org.a11y.Bus"))
        import pyatspi as atspi

        pyatspi = atspi
        pyatspi.Registry.registerEventListener(
            on_description, "object:property-change:accessible-description")
        tessellux = subprocess.Popen([program], env=environment)
        app = wait_for("Tessellux on the accessibility bus", application)
        editor = walk_editor(app)
        walk_dialogs(app, editor)
        walk_viewer(app, editor)
    except Mismatch as mismatch:
        print(f"FAIL {mismatch}")
        return 1
    finally:
        for process in (tessellux, bus):
            if process is not None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
    print("walked: roles, names and descriptions as a reader hears them")
    return 0


if __name__ == "__main__":
    sys.exit(main())
