#!/usr/bin/env python3
"""Reads the running main program through AT-SPI, the bus screen readers use.

Run inside a private session bus (dbus-run-session) on an X display with a
window manager. Makes a small drive with `vantor generate`, starts
VantorwickApp on it, passes the gate through AT-SPI alone (types the code
into the box found by its name, presses the button found by its name), then
finds the main window's record list, boxes and buttons by their names.

usage: atspi_main_window.py BIN_DIR
Exit status 77 (skipped) without a display.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SKIPPED = 77
CODE = "demo"


def wait_for(what, probe, seconds=30.0):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = probe()
        if found:
            return found
        time.sleep(0.25)
    raise AssertionError("timed out waiting for " + what)


def walk(node, depth=0):
    """Every accessible under node, depth first (bounded: lists can be long)."""
    if node is None or depth > 30:
        return
    yield node
    try:
        count = node.childCount
    except Exception:
        return
    for i in range(min(count, 400)):
        try:
            child = node.getChildAtIndex(i)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def describe(node):
    try:
        return "%s %r" % (node.getRoleName(), node.name)
    except Exception:
        return "<gone>"


def main():
    if not os.environ.get("DISPLAY"):
        print("no X display: skipped")
        return SKIPPED
    bin_dir = sys.argv[1]
    import pyatspi  # imported late: it needs the session bus

    launcher = subprocess.Popen(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
    drive = tempfile.mkdtemp(prefix="vantor-atspi-")
    app = None
    try:
        subprocess.run([os.path.join(bin_dir, "vantor"), "generate", drive, "6", "--code", CODE,
                        "--title", "Access Case"], check=True, stdout=subprocess.DEVNULL)
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb",
                   VANTORWICK_R=drive, QT_ACCESSIBILITY="1")
        app = subprocess.Popen([os.path.join(bin_dir, "VantorwickApp")], cwd=drive, env=env)

        desktop = pyatspi.Registry.getDesktop(0)

        def application():
            for i in range(desktop.childCount):
                candidate = desktop.getChildAtIndex(i)
                try:
                    if candidate is not None and candidate.get_process_id() == app.pid:
                        return candidate
                except Exception:
                    continue
            return None

        program = wait_for("VantorwickApp on the AT-SPI bus", application)

        def named(role, name, under=None):
            for node in walk(under or program):
                try:
                    if node.getRoleName() == role and node.name == name:
                        return node
                except Exception:
                    continue
            return None

        def showing(node):
            return node.getState().contains(pyatspi.STATE_SHOWING)

        # The gate, by names alone.
        code_box = wait_for("the gate's code box",
                            lambda: named("password text", "Authorisation Code") or
                            named("text", "Authorisation Code"))
        code_box.queryEditableText().setTextContents(CODE)
        button = named("push button", "Authorisation")
        assert button is not None, "the gate's Authorisation button is not named"
        button.queryAction().doAction(0)

        def main_window():
            for i in range(program.childCount):
                frame = program.getChildAtIndex(i)
                if frame is None or not showing(frame):
                    continue
                for node in walk(frame):
                    try:
                        if node.getRoleName() == "text" and node.name == "Client's Name":
                            return frame
                    except Exception:
                        continue
            return None

        frame = wait_for("the main window", main_window)
        nodes = list(walk(frame))
        seen = {(n.getRoleName(), n.name) for n in nodes if n is not None}

        wanted = [
            ("text", "Client's Name"),
            ("text", "Clients Ref"),
            ("combo box", "Open/Close File"),
            ("text", "Title"),
            ("text", "Filename"),
            ("text", "File Path"),
            ("combo box", "File Type"),
            ("text", "Created by"),
            ("push button", "New Record"),
            ("push button", "Modify Record"),
            ("push button", "Read Aloud"),
        ]
        missing = [w for w in wanted if w not in seen]
        lists = [n for n in nodes if n.getRoleName() in ("list", "table", "tree table")
                 and n.name]
        problems = []
        if missing:
            problems.append("not found by name: %s" % missing)
        if not lists:
            problems.append("no named record list")
        elif not any(n.childCount > 0 for n in lists):
            problems.append("the record lists expose no rows: %s" % [describe(n) for n in lists])
        buttons = [n for n in nodes if n.getRoleName() == "push button"]
        unnamed = [describe(n) for n in buttons if not n.name.strip()]
        if unnamed:
            problems.append("buttons without a name: %s" % unnamed)
        if problems:
            print("\n".join(problems))
            print("seen:", sorted(seen))
            return 1
        print("found %d named lists, %d buttons and every box" % (len(lists), len(buttons)))
        return 0
    finally:
        if app is not None:
            app.kill()
            app.wait()
        launcher.terminate()
        launcher.wait()
        shutil.rmtree(drive, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
