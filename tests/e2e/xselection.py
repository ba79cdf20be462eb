#!/usr/bin/python3
"""Prints the text of the X PRIMARY selection: what a user has selected in a
text field (a field shows its whole text selected after Ctrl+A), read the
way a paste with the middle button reads it. It waits for a window to own
the selection; exit status 1 when none does, or its owner gives no text,
within the deadline.
Usage: xselection.py [SECONDS]
       xselection.py clear   leaves the selection without an owner, so that
                             the next read waits for a new selection"""
import sys
import time

from Xlib import X, Xatom, display


def main():
    d = display.Display()
    w = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    if len(sys.argv) > 1 and sys.argv[1] == 'clear':
        # The window goes with the connection, and the ownership with it.
        w.set_selection_owner(Xatom.PRIMARY, X.CurrentTime)
        d.sync()
        return
    limit = float(sys.argv[1]) if len(sys.argv) > 1 else 10.0
    deadline = time.monotonic() + limit
    while d.get_selection_owner(Xatom.PRIMARY) == X.NONE:
        if time.monotonic() > deadline:
            sys.exit(1)
        time.sleep(0.05)
    utf8 = d.intern_atom('UTF8_STRING')
    target = d.intern_atom('TALVOK_SELECTION')
    w.convert_selection(Xatom.PRIMARY, utf8, target, X.CurrentTime)
    d.flush()
    while time.monotonic() < deadline:
        if not d.pending_events():
            time.sleep(0.02)
            continue
        e = d.next_event()
        if e.type != X.SelectionNotify:
            continue
        if e.property == X.NONE:
            sys.exit(1)
        prop = w.get_full_property(target, X.AnyPropertyType)
        if prop is None:
            sys.exit(1)
        value = prop.value
        if isinstance(value, bytes):
            value = value.decode('utf-8', 'replace')
        print(value)
        return
    sys.exit(1)


if __name__ == '__main__':
    main()
