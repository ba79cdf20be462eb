#!/usr/bin/python3
"""Asks a window to close the way a window manager does: a WM_DELETE_WINDOW
client message carrying a real server timestamp (the toolkit may ignore a
request stamped CurrentTime). Usage: wmclose.py <window id>

The request is certain to reach the X server: the script waits for the
server's answer to a later request before it closes its connection. (A
server may drop requests it had not yet read from a socket that closed.)
Exit status 0 when the request was delivered, 1 when the window is gone."""
import sys

from Xlib import X, Xatom, display, error, protocol

d = display.Display()
failed = []
# Errors of requests without a reply arrive asynchronously; remember them
# instead of printing a trace.
d.set_error_handler(lambda err, *rest: failed.append(err))
win = d.create_resource_object("window", int(sys.argv[1]))
# A real server timestamp, as a window manager would send: change a property
# on a window of our own and read the time of the PropertyNotify.
own = d.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
atom = d.intern_atom("_TALVOK_TIME")
own.change_property(atom, Xatom.STRING, 8, b"t")
d.flush()
stamp = X.CurrentTime
while True:
    e = d.next_event()
    if e.type == X.PropertyNotify:
        stamp = e.time
        break
wm_protocols = d.intern_atom("WM_PROTOCOLS")
wm_delete = d.intern_atom("WM_DELETE_WINDOW")
event = protocol.event.ClientMessage(window=win, client_type=wm_protocols,
                                     data=(32, [wm_delete, stamp, 0, 0, 0]))
win.send_event(event, event_mask=X.NoEventMask)
own.destroy()
# A round trip: the server answers only after it has handled every request
# sent before, the close request among them.
try:
    d.sync()
except error.XError:
    failed.append("sync")
d.close()
sys.exit(1 if failed else 0)
