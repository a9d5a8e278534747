"""Looks at the running brevin as a user would, through the accessibility bus and the X
server: the Language menu must list English and Deutsch, and F1 must open the user guide.

Run inside an X session with a D-Bus session bus, after brevin has started with Qt's
accessibility on. Exits 0 when both hold; prints what it saw otherwise."""
import subprocess
import sys
import time

import pyatspi


def wait_for(what, timeout=90):
    end = time.time() + timeout
    while time.time() < end:
        found = what()
        if found:
            return found
        time.sleep(0.5)
    return None


def application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def menu_entries(app, menu_name):
    """The entry names of the menu bar's menu `menu_name`."""
    for frame in app:
        for child in frame:
            if child is None or child.getRoleName() != "menu bar":
                continue
            for menu in child:
                if menu.name != menu_name:
                    continue
                # The menu bar's entry holds the menu itself, which holds the entries.
                entries = []
                for popup in menu:
                    entries += [e.name for e in popup if e is not None]
                return entries
    return []


def windows_named(pattern):
    ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", pattern],
                         capture_output=True, text=True).stdout.split()
    return ids


def main():
    app = wait_for(lambda: application("Brevin"))
    if app is None:
        print("brevin did not appear on the accessibility bus")
        return 1
    # The menu fills while the window starts up.
    if not wait_for(lambda: {"English", "Deutsch"} <= set(menu_entries(app, "Language")),
                    timeout=30):
        print("the Language menu lists", menu_entries(app, "Language"))
        return 1

    main_window = wait_for(lambda: windows_named("^Brevin 5"))
    if not main_window:
        print("no main window on the X server")
        return 1
    subprocess.run(["xdotool", "windowfocus", "--sync", main_window[0]], check=True)
    subprocess.run(["xdotool", "key", "F1"], check=True)
    # The help window takes the title of the page once the guide has loaded.
    if not wait_for(lambda: windows_named("user guide")):
        names = [subprocess.run(["xdotool", "getwindowname", w], capture_output=True,
                                text=True).stdout.strip() for w in windows_named(".")]
        print("F1 did not show the guide; windows:", names)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
