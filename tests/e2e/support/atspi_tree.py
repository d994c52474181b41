#!/usr/bin/env python3
"""Reads the accessibility tree of a running program as a screen reader does, through AT-SPI.

Started with the session bus of the program in DBUS_SESSION_BUS_ADDRESS, it answers each line
"<pid> <window title>" of its standard input with one line of JSON: the nodes of that program's
window whose title begins with the given text (every window when the title is empty), in the
order a screen reader walks them, each with its depth, role, name, description, states and,
for a heading, its level; off-screen parts of a page are read too, as a screen reader's browse
mode reads them. The answer is an object with "error" when no such window is found.
"""
import json
import sys

import pyatspi

STATES = {
    pyatspi.STATE_FOCUSED: 'focused',
    pyatspi.STATE_FOCUSABLE: 'focusable',
    pyatspi.STATE_REQUIRED: 'required',
    pyatspi.STATE_INVALID_ENTRY: 'invalid',
    pyatspi.STATE_CHECKED: 'checked',
    pyatspi.STATE_EXPANDED: 'expanded',
    pyatspi.STATE_MODAL: 'modal',
}


def node_of(accessible, depth):
    states = accessible.getState()
    entry = {
        'depth': depth,
        'role': accessible.getRoleName(),
        'name': accessible.name or '',
        'description': accessible.description or '',
        'states': [word for state, word in STATES.items() if states.contains(state)],
    }
    if accessible.getRole() == pyatspi.ROLE_HEADING:
        attributes = dict(item.split(':', 1) for item in accessible.getAttributes() if ':' in item)
        entry['level'] = int(attributes.get('level', '0'))
    return entry


def walk(accessible, depth, out):
    try:
        out.append(node_of(accessible, depth))
        for index in range(accessible.childCount):
            child = accessible.getChildAtIndex(index)
            if child is not None:
                walk(child, depth + 1, out)
    except Exception:  # A node gone while it is read: the page moved on; what is left is read.
        return


def windows_of(pid, title):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None:
            continue
        try:
            if app.get_process_id() != pid:
                continue
        except Exception:
            continue
        for window in app:
            if window is not None and (window.name or '').startswith(title):
                yield window


def answer(line):
    pid_text, _, title = line.rstrip('\n').partition(' ')
    nodes = []
    for window in windows_of(int(pid_text), title):
        walk(window, 0, nodes)
    if not nodes:
        return {'error': f'no window of {pid_text} titled "{title}"'}
    return {'nodes': nodes}


def main():
    for line in sys.stdin:
        try:
            result = answer(line)
        except Exception as error:  # Said to the test, which fails with it.
            result = {'error': repr(error)}
        sys.stdout.write(json.dumps(result) + '\n')
        sys.stdout.flush()


if __name__ == '__main__':
    main()
