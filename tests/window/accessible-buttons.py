"""Prints, as JSON, the name of every push button in the Orvanel window's accessibility tree.

Run with Debian's /usr/bin/python3 (whose gi has the Atspi bindings) inside the session bus that the
app and at-spi-bus-launcher use. What a screen reader would say is what this reads: no pixels, no
WebDriver, no DOM. Buttons are not descended into: their names are what counts.
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def buttons(node, found):
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is None:
            continue
        if child.get_role_name() == "push button":
            found.append(child.get_name() or "")
        else:
            buttons(child, found)
    return found


def main():
    desktop = Atspi.get_desktop(0)
    apps = [desktop.get_child_at_index(i) for i in range(desktop.get_child_count())]
    ours = [app for app in apps if app is not None and app.get_name() == "orvanel"]
    json.dump({"apps": [app.get_name() for app in apps if app is not None], "buttons": buttons(ours[0], []) if ours else None}, sys.stdout)


main()
