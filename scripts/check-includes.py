#!/usr/bin/env python3
"""Keeps the shape of app/: fails on a cycle of includes between screen folders,
on a shared part taken from another screen's folder, on a shared folder
that reaches up into the screens or the root view, on the data layer or the
server folder reaching into ui/ at all, and on the layers below the data layer
(base/, server/, network/, socketio/) reaching up into it.

A screen folder is a folder directly under app/ui/ other than utils/. A screen
may include the header of a screen it opens (its view or controller: a name
ending in _screen, _dialog, _bloc, _states, _events, or the folder's own
name); any other header of a screen folder is a part only that folder uses.

Usage: check-includes.py [APP_DIR]   (default: app/ beside this script)
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
SCREEN_HEADER = re.compile(r'(_screen|_dialog|_bloc|_states|_events)\.h$')
# A controller's states and events are each a variant of several: one spelling.
SINGULAR_HEADER = re.compile(r'_(state|event)\.h$')
# Screens whose header is named for their class rather than for what they are.
SCREENS_BY_CLASS_NAME = {"ui/widget_operators/wi_operators.h", "ui/widget/home/widget_article.h"}
ROOT_HEADERS = {"panel.h", "app_main.h"}
# What each shared folder may not include (prefixes of paths under app/).
SHARED_RULES = {
    "ui/utils/net/": ("ui/utils/widgets/",),
    "ui/utils/core/": ("ui/utils/widgets/",),
    "ui/utils/widgets/": (),
    "data/": ("ui/",),
    "server/": ("ui/", "data/"),
    "network/": ("ui/", "data/"),
    "socketio/": ("ui/", "data/"),
    "base/": ("ui/", "data/", "server/", "network/", "socketio/"),
}


def sources(app):
    for folder, _, files in os.walk(app):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, app).replace(os.sep, "/"), path


def screen_of(rel):
    parts = rel.split("/")
    if len(parts) >= 3 and parts[0] == "ui" and parts[1] != "utils":
        return parts[1]
    return None


def is_screen_header(included):
    folder = included.split("/")[1]
    stem = os.path.basename(included)
    return bool(SCREEN_HEADER.search(stem)) or stem == folder + ".h" or included in SCREENS_BY_CLASS_NAME


def find_cycle(edges):
    """A list of folders forming a cycle, or None."""
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for nxt in sorted(edges.get(node, ())):
            if state.get(nxt) == "open":
                return stack[stack.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt)
                if found:
                    return found
        stack.pop()
        state[node] = "done"
        return None

    for node in sorted(edges):
        if node not in state:
            found = visit(node)
            if found:
                return found
    return None


def check(app):
    problems = []
    edges = {}
    witness = {}
    for rel, path in sources(app):
        if SINGULAR_HEADER.search(rel):
            problems.append(f"{rel}: a controller's states and events are named _states.h and _events.h")
        with open(path, encoding="utf-8", errors="replace") as f:
            includes = INCLUDE.findall(f.read())
        src = screen_of(rel)
        shared = next((p for p in SHARED_RULES if rel.startswith(p)), None)
        for inc in includes:
            dst = screen_of(inc)
            if (src or shared) and inc in ROOT_HEADERS:
                problems.append(f"{rel}: includes the root view's {inc}")
            if shared:
                if dst:
                    problems.append(f"{rel}: a shared part includes the screen header {inc}")
                for banned in SHARED_RULES[shared]:
                    if inc.startswith(banned):
                        problems.append(f"{rel}: {shared} may not include {inc}")
            if src and dst and dst != src:
                edges.setdefault(src, set()).add(dst)
                witness.setdefault((src, dst), f"{rel} -> {inc}")
                if not is_screen_header(inc):
                    problems.append(f"{rel}: takes {inc}, a part of another screen's folder "
                                    "(shared parts live in ui/utils/)")
    # Every cycle, one at a time: report one, drop its first edge, look again.
    while True:
        cycle = find_cycle(edges)
        if not cycle:
            break
        steps = [witness[(a, b)] for a, b in zip(cycle, cycle[1:])]
        problems.append("screen folders include each other: " + " -> ".join(cycle) +
                        "\n    " + "\n    ".join(steps))
        edges[cycle[0]].discard(cycle[1])
    return problems


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    app = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "..", "app")
    if not os.path.isdir(os.path.join(app, "ui")):
        print(f"check-includes: no ui/ folder in {app}", file=sys.stderr)
        return 2
    problems = check(app)
    for p in problems:
        print(p, file=sys.stderr)
    if problems:
        print(f"check-includes: {len(problems)} problem(s)", file=sys.stderr)
        return 1
    print("includes keep the folders' shape")
    return 0


if __name__ == "__main__":
    sys.exit(main())
