"""Reads and moves the rows of the Orvanel window's hymn list through its accessibility tree, as a
screen reader does: no pixels, no WebDriver, no DOM. Prints JSON.

    accessible-rows.py rows          every row drawn: its name, its place and the list's size as
                                     the row says them (aria-posinset, aria-setsize), and whether
                                     it has the focus
    accessible-rows.py focused       the object with the keyboard's focus, as a row is printed
    accessible-rows.py focus-search  gives the focus to the search field
    accessible-rows.py focus PLACE   gives the focus to the drawn row at that place

Run with Debian's /usr/bin/python3 (whose gi has the Atspi bindings) inside the session bus that the
app and at-spi-bus-launcher use.
"""

import json
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

SEARCH_PLACEHOLDER = "Pesquise por título ou número..."


def ours():
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        if app is not None and app.get_name() == "orvanel":
            return app
    return None


def alive(read, default=None):
    """What `read` gives, or `default` for an object that went while it was read: the list draws
    and drops rows as it scrolls, and the tree follows."""
    try:
        return read()
    except GLib.GError:
        return default


def walk(node, found):
    """Every push button and entry under `node`; buttons are not descended into."""
    for index in range(alive(node.get_child_count, 0)):
        child = alive(lambda: node.get_child_at_index(index))
        if child is None:
            continue
        role = alive(child.get_role_name)
        if role in ("push button", "entry"):
            found.append(child)
        if role is not None and role != "push button":
            walk(child, found)
    return found


def attributes(node):
    return alive(node.get_attributes) or {}


def focused(node):
    states = alive(node.get_state_set)
    return states is not None and states.contains(Atspi.StateType.FOCUSED)


def described(node):
    return {
        "role": alive(node.get_role_name, ""),
        "name": alive(node.get_name) or "",
        "posinset": attributes(node).get("posinset"),
        "setsize": attributes(node).get("setsize"),
        "focused": focused(node),
    }


def main():
    app = ours()
    if app is None:
        json.dump(None, sys.stdout)
        return
    nodes = walk(app, [])
    command = sys.argv[1]
    if command == "rows":
        json.dump([described(n) for n in nodes if alive(n.get_role_name) == "push button" and attributes(n).get("setsize")], sys.stdout)
    elif command == "focused":
        found = [described(n) for n in nodes if focused(n)]
        json.dump(found[0] if found else None, sys.stdout)
    elif command == "focus-search":
        entries = [n for n in nodes if alive(n.get_role_name) == "entry" and alive(n.get_name) == SEARCH_PLACEHOLDER]
        json.dump(bool(entries) and entries[0].get_component_iface().grab_focus(), sys.stdout)
    elif command == "focus":
        rows = [n for n in nodes if attributes(n).get("posinset") == sys.argv[2]]
        json.dump(bool(rows) and rows[0].get_component_iface().grab_focus(), sys.stdout)
    else:
        raise SystemExit(f"unknown command {command}")


main()
