#!/usr/bin/python3
"""Looks at the game window.
  picture.py menu FILE         exit status 0 when the screenshot FILE is a
                               drawn menu frame
  picture.py textdiff A B      prints how many pixels of the menu's green
                               text differ between screenshots A and B (the
                               live level behind the menu is left out)
  picture.py settled A B       exit status 0 when B shows the menu and its
                               text stands where it stood in A (text edges
                               over the moving level may flicker a little)
  picture.py watch-menu SECS [PNG]
                               polls the screen of $DISPLAY until a window
                               named "Talvok-1" shows its menu, then prints
                               the wall-clock time it was seen (to about
                               10 ms) and keeps that frame in PNG; exit
                               status 1 after SECS
A menu frame shows the menu's green button text: at least 0.1% of the
pixels in that colour. Neither the black first frames, the window's border
nor the splash have it."""
import sys
import time

import numpy as np
from PIL import Image


def menu_shown(path):
    return menu_in(load(path))


def text_mask(px):
    r, g, b = px[..., 0], px[..., 1], px[..., 2]
    return (g > 224) & (r > 89) & (r < 166) & (b > 89) & (b < 166)


def menu_in(px):
    h, w, _ = px.shape
    if h == 0 or w == 0:
        return False
    return text_mask(px).sum() * 1000 >= w * h


def load(path):
    return np.asarray(Image.open(path).convert("RGB")).astype(np.int32)


def text_diff(a, b):
    ma, mb = text_mask(load(a)), text_mask(load(b))
    if ma.shape != mb.shape:
        return ma.size
    return int((ma != mb).sum())


def settled(a, b):
    pb = load(b)
    mb = text_mask(pb)
    ma = text_mask(load(a))
    if ma.shape != mb.shape or not menu_in(pb):
        return False
    return int((ma != mb).sum()) <= max(50, int(0.03 * mb.sum()))


def find_window(d, name):
    pending = [d.screen().root]
    while pending:
        w = pending.pop()
        try:
            if w.get_wm_name() == name and w.get_attributes().map_state == 2:
                return w
            pending.extend(w.query_tree().children)
        except Exception:
            pass
    return None


def watch_menu(seconds, keep):
    from Xlib import X, display
    d = display.Display()
    deadline = time.time() + seconds
    win = None
    while time.time() < deadline:
        try:
            if win is None:
                win = find_window(d, "Talvok-1")
            if win is not None:
                g = win.get_geometry()
                raw = win.get_image(0, 0, g.width, g.height, X.ZPixmap, 0xFFFFFFFF)
                px = np.frombuffer(raw.data, dtype=np.uint8).reshape(g.height, -1, 4)[:, :g.width, 2::-1]
                if menu_in(px.astype(np.int32)):
                    print("%.3f" % time.time())
                    if keep:
                        Image.fromarray(px.astype(np.uint8)).save(keep)
                    return True
        except Exception:
            win = None
        time.sleep(0.005)
    return False


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] not in ("menu", "watch-menu", "textdiff", "settled"):
        sys.exit(2)
    try:
        if sys.argv[1] == "settled":
            sys.exit(0 if settled(sys.argv[2], sys.argv[3]) else 1)
        if sys.argv[1] == "textdiff":
            print(text_diff(sys.argv[2], sys.argv[3]))
            sys.exit(0)
        if sys.argv[1] == "watch-menu":
            sys.exit(0 if watch_menu(float(sys.argv[2]), sys.argv[3] if len(sys.argv) > 3 else None) else 1)
        sys.exit(0 if menu_shown(sys.argv[2]) else 1)
    except (OSError, ValueError):
        sys.exit(1)
