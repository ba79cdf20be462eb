#!/usr/bin/python3
"""Started before the game: finds its window as soon as it is mapped, waits
until it shows the splash (white beside the picture, where neither the first
black frames nor the menu are white), then asks the window to close as a
window manager does, while the game is still loading. Exits 1 if no splash
was seen before the window went away or 60 s passed. Usage: splashclose.py"""
import sys
import time

from Xlib import X, Xatom, display, error, protocol

d = display.Display()
root = d.screen().root


def find_window():
    for w in root.query_tree().children:
        try:
            if w.get_wm_name() == "Talvok-1" and w.get_attributes().map_state == X.IsViewable:
                return w
        except error.XError:
            pass  # gone while we looked
    return None


def splash_on_screen():
    # A pixel 10 px in from the left edge, half-way down: the splash's pure
    # white margin (the toolkit's window background before the first GL
    # frame is a lighter grey, not white). Read from the screen, where the GL
    # canvas shows.
    geometry = win.get_geometry()
    origin = root.translate_coords(win, 10, geometry.height // 2)
    image = root.get_image(origin.x, origin.y, 1, 1, X.ZPixmap, 0xFFFFFFFF)
    return all(b == 0xFF for b in image.data[:3])


start = time.monotonic()
win = None
while win is None and time.monotonic() - start < 60:
    win = find_window()
    time.sleep(0.002)
seen = False
while win is not None and time.monotonic() - start < 60:
    try:
        if splash_on_screen():
            seen = True
            break
    except error.XError:
        break  # the window is gone
    time.sleep(0.002)
if not seen:
    print("no splash seen", file=sys.stderr)
    sys.exit(1)

# A real server timestamp, as a window manager would send (see wmclose.py).
own = root.create_window(0, 0, 1, 1, 0, X.CopyFromParent, event_mask=X.PropertyChangeMask)
own.change_property(d.intern_atom("_TALVOK_TIME"), Xatom.STRING, 8, b"t")
d.flush()
stamp = X.CurrentTime
while True:
    e = d.next_event()
    if e.type == X.PropertyNotify:
        stamp = e.time
        break
event = protocol.event.ClientMessage(window=win, client_type=d.intern_atom("WM_PROTOCOLS"),
                                     data=(32, [d.intern_atom("WM_DELETE_WINDOW"), stamp, 0, 0, 0]))
win.send_event(event, event_mask=X.NoEventMask)
own.destroy()
# A round trip, so the request has reached the server before we disconnect.
try:
    d.sync()
except error.XError:
    pass
d.close()
print("splash seen after %.2f s; close requested" % (time.monotonic() - start))
