#!/usr/bin/python3
"""Started before the game: finds its window as soon as it is mapped, waits
until it shows the splash, then asks the window to close as a window manager
does, while the game is still loading. The splash is seen when a row of the
window through the picture's title matches the picture filling the whole
window with its shape kept (cut evenly at both ends): from edge to edge, so
a picture with bands of the clear colour beside it does not pass, nor do
the first black frames or the menu. Exits 1 if no splash was seen before
the window went away or 60 s passed.
Usage: splashclose.py PICTURE [SHOT] (PICTURE the game's
Textures/splashScreen.png; SHOT keeps the window as seen, a PNG)"""
import sys
import time

import numpy as np
from PIL import Image
from Xlib import X, Xatom, display, error, protocol

picture = np.asarray(Image.open(sys.argv[1]).convert("RGB"), dtype=np.float32)
# The title: the brightest row band of the picture's upper half.
title_row = int(np.argmax(picture[: picture.shape[0] // 2].mean(axis=(1, 2))))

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


def expected_row(width, height):
    """The title row of the picture as the window shows it, its window y."""
    ph, pw = picture.shape[:2]
    scale = max(width / pw, height / ph)
    y = int(round((title_row + 0.5) * scale - (ph * scale - height) / 2))
    xs = ((np.arange(width) + 0.5 - (width - pw * scale) / 2) / scale).astype(int).clip(0, pw - 1)
    return y, picture[title_row, xs]


def splash_on_screen():
    # Read from the screen, where the GL canvas shows.
    geometry = win.get_geometry()
    y, want = expected_row(geometry.width, geometry.height)
    if not 0 <= y < geometry.height:
        return False
    origin = root.translate_coords(win, 0, y)
    image = root.get_image(origin.x, origin.y, geometry.width, 1, X.ZPixmap, 0xFFFFFFFF)
    got = np.frombuffer(image.data, dtype=np.uint8)[: geometry.width * 4].reshape(-1, 4)[:, 2::-1]
    off = np.abs(got.astype(np.float32) - want).mean(axis=1)
    # Each tenth of the row, the edges included, shows the picture: the
    # filtering of the scaled picture moves a few levels, a band of white
    # or black beside it, or another frame, far more.
    tenths = [off[i * len(off) // 10:(i + 1) * len(off) // 10].mean() for i in range(10)]
    return max(tenths) < 40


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
if len(sys.argv) > 2:
    # The whole window as seen, to look at.
    g = win.get_geometry()
    o = root.translate_coords(win, 0, 0)
    raw = root.get_image(o.x, o.y, g.width, g.height, X.ZPixmap, 0xFFFFFFFF).data
    Image.frombytes("RGB", (g.width, g.height), raw, "raw", "BGRX").save(sys.argv[2])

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
