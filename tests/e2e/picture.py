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
  picture.py hud FILE          exit status 0 when the flight instruments
                               (green tapes about the window's centre)
                               are drawn in FILE
  picture.py tapes FILE        exit status 0 when the cockpit's speed and
                               altitude tapes (long upright green lines
                               beside the centre) are drawn: the cockpit
                               and framed views have them, the chase view
                               not
  picture.py status FILE       prints the height in pixels of the first
                               text line ("SHIELDS ...") of the own ship's
                               status screen at the window's top left
                               (chase view), 0 when none is found
  picture.py prompt FILE       exit status 0 when a white prompt line
                               ("PRESS ... TO DOCK SHIP") stands below the
                               view's centre in the cockpit view
  picture.py diff A B [Y0 Y1 [X0 X1]]
                               prints the share (0..1) of pixels that
                               differ clearly between A and B, in the rows
                               from Y0 to Y1 and the columns from X0 to X1
                               (fractions of the height and width; the
                               whole picture by default)
  picture.py bars FILE         exit status 0 when the on-foot health bar
                               (red, at the window's bottom left) is drawn
  picture.py ammo FILE         prints the height in pixels of the yellow
                               ammunition bar at the window's bottom right
                               (on foot), 0 when none is drawn
  picture.py combat FILE [ROWS]
                               prints what of a fight FILE (its top ROWS,
                               a fraction of the height) shows, among
                               "bolts" (red or blue laser beams),
                               "hit" (an impact's white-hot glow, wider
                               than any star) and "explosion" (a ship's
                               breaking-up flash or an orange fireball)
  picture.py near FILE [SHARE] prints the share of the view's middle (the
                               middle third across, from a quarter down to
                               just above the cockpit's console) that a
                               ship's hull fills (grey or lit hull, not the
                               dark sky); exit status 0 when it is at least
                               SHARE (default one half)
  picture.py shop FILE         exit status 0 when the ship shop's screen
                               (its dark blue ground) fills most of the
                               view's middle: the view rests on a panel
                               being read
  picture.py watch-menu SECS [PNG]
                               polls the screen of $DISPLAY until a window
                               named "Talvok-1" shows its menu, then prints
                               the wall-clock time it was seen (to about
                               10 ms) and keeps that frame in PNG; exit
                               status 1 after SECS
A menu frame shows the menu's green button text: at least 0.1% of the
pixels in that colour. Neither the black first frames, the window's border
nor the splash have it."""
import os
import sys
import time

import numpy as np
from PIL import Image, ImageFilter


def menu_shown(path):
    return menu_in(load(path))


def text_mask(px):
    r, g, b = px[..., 0], px[..., 1], px[..., 2]
    return (g > 224) & (r > 89) & (r < 166) & (b > 89) & (b < 166)


def menu_in(px):
    # TALVOK_MENU_SKIP_TOP (a fraction of the rows) leaves out the top of
    # the window, where received chat lines in the same green would pass for
    # a menu.
    skip = float(os.environ.get("TALVOK_MENU_SKIP_TOP", "0") or 0)
    px = px[int(px.shape[0] * skip):]
    h, w, _ = px.shape
    if h == 0 or w == 0:
        return False
    text = text_mask(px)
    # The HUD's half-alpha green over a bright nebula comes near the text's
    # colour, enough of it to pass for a menu; but only the text has many
    # pixels of full green (its letters' cores).
    core = text & (px[..., 1] >= 245)
    return text.sum() * 1000 >= w * h and core.sum() * 2000 >= w * h


def load(path):
    return np.asarray(Image.open(path).convert("RGB")).astype(np.int32)


def text_diff(a, b):
    ma, mb = text_mask(load(a)), text_mask(load(b))
    if ma.shape != mb.shape:
        return ma.size
    return int((ma != mb).sum())


def settled(a, b):
    pb = load(b)
    # The message log scrolls in the top rows as its lines fade one by one;
    # TALVOK_MENU_SKIP_TOP leaves it out here too.
    skip = float(os.environ.get("TALVOK_MENU_SKIP_TOP", "0") or 0)
    h, w, _ = pb.shape
    x0, y0, x1, y1 = 0.0, skip, 1.0, 1.0
    # Over live play the HUD's labels and pitch ladder, in the same green,
    # move with the ships behind the menu: TALVOK_SETTLE_BOX ("x0,y0,x1,y1",
    # fractions from the top left) compares only where the buttons rest.
    box = os.environ.get("TALVOK_SETTLE_BOX", "")
    if box:
        x0, y0, x1, y1 = (float(v) for v in box.split(","))
    rows = slice(int(h * y0), int(h * y1))
    cols = slice(int(w * x0), int(w * x1))
    mb = text_mask(pb)[rows, cols]
    ma = text_mask(load(a))[rows, cols]
    if ma.shape != mb.shape or not menu_in(pb):
        return False
    return int((ma != mb).sum()) <= max(50, int(0.03 * mb.sum()))


def hud_shown(path):
    return int(green_of_hud(load(path)).sum()) >= 150


def green_of_hud(px):
    h, w, _ = px.shape
    box = px[h // 4:h * 3 // 4, w // 4:w * 3 // 4]
    r, g, b = box[..., 0], box[..., 1], box[..., 2]
    # The instruments are drawn in green at half alpha: green well above
    # red and blue, which neither the sky nor the ships are.
    return (g > 100) & (g > r + 60) & (g > b + 30)


def tapes_shown(path):
    px = load(path)
    # A tape is a column with green over a fifth of the window's height;
    # the chase view's readouts are boxes a few tens of pixels high.
    return int(green_of_hud(px).sum(axis=0).max()) >= px.shape[0] // 5


def status_line_height(path):
    px = load(path)
    h, w, _ = px.shape
    box = px[:h // 4, :w // 5]
    r, g, b = box[..., 0], box[..., 1], box[..., 2]
    # The readouts go from green to red with the value; the sky is darker
    # and bluer. The first run of rows holding such text is the top line.
    text = (np.maximum(r, g) > 150) & (b < 90) & (np.abs(r - g) > 60)
    rows = text.sum(axis=1) >= 2
    y = 0
    while y < len(rows) and not rows[y]:
        y += 1
    top = y
    while y < len(rows) and rows[y]:
        y += 1
    return y - top


def prompt_shown(path, y0=0.86, y1=0.95):
    # White prompt text in a band of rows (fractions of the height from the
    # top): the pilot and dock prompts by default; the panel and bomb
    # prompts sit lower, at 0.93 to 0.995.
    px = load(path)
    h, w, _ = px.shape
    band = px[int(y0 * h):int(y1 * h), int(0.25 * w):int(0.75 * w)]
    return int((band > 235).all(axis=2).sum()) >= 150


def bars_shown(path):
    # The health bar's left part, clear of the shield bar over its right:
    # red well above green and blue in most of its lower rows.
    px = load(path).astype(np.int32)
    h, w, _ = px.shape
    k = h / 650.0
    box = px[int(h - 120 * k):int(h - 20 * k), int(14 * k):int(46 * k)]
    r, g, b = box[..., 0], box[..., 1], box[..., 2]
    return bool(((r > 110) & (r > g + 40) & (r > b + 40)).mean() > 0.5)


def ammo_height(path):
    # The bar's middle columns, clear of its edges: a row counts when most
    # of them are yellow (red and green high, blue well below red); the
    # bar's lit stripes may be white, so the top is the highest such row
    # and the height runs down to the lowest.
    px = load(path).astype(np.int32)
    h, w, _ = px.shape
    k = h / 650.0
    band = px[:, int(w - 60 * k):int(w - 25 * k)]
    r, g, b = band[..., 0], band[..., 1], band[..., 2]
    yellow = (r > 180) & (g > 150) & (r - b > 40)
    rows = np.nonzero(yellow.mean(axis=1) > 0.5)[0]
    return int(rows[-1] - rows[0] + 1) if len(rows) else 0


def share_changed(a, b, y0=0.0, y1=1.0, x0=0.0, x1=1.0):
    # Compared in 8 x 8 blocks, so that a shift of a pixel or two (a docked
    # ship settling) does not count as a change of the picture.
    ia, ib = Image.open(a).convert("RGB"), Image.open(b).convert("RGB")
    if ia.size != ib.size:
        return 1.0
    size = (max(1, ia.size[0] // 8), max(1, ia.size[1] // 8))
    pa = np.asarray(ia.resize(size, Image.BOX)).astype(np.int32)
    pb = np.asarray(ib.resize(size, Image.BOX)).astype(np.int32)
    d = np.abs(pa - pb).sum(axis=2)
    h, w = d.shape
    d = d[int(y0 * h):max(int(y0 * h) + 1, int(y1 * h)), int(x0 * w):max(int(x0 * w) + 1, int(x1 * w))]
    return float((d > 60).mean())


def erode(mask, k):
    # Keeps the pixels whose whole k x k square is in the mask: stars and
    # thin beams vanish, glows and fireballs stay.
    im = Image.fromarray(mask.astype(np.uint8) * 255).filter(ImageFilter.MinFilter(k))
    return np.asarray(im) > 0


def hull_share(path):
    px = load(path)
    h, w, _ = px.shape
    # The modelled cockpit's console rises to about 0.62 of the height.
    c = px[h // 4:int(h * 0.58), w // 3:2 * w // 3]
    r, g, b = c[..., 0], c[..., 1], c[..., 2]
    hi = np.maximum(np.maximum(r, g), b)
    lo = np.minimum(np.minimum(r, g), b)
    # Hull: bright enough and nearly grey; the sky is dark or purple, the
    # instruments are thin green lines.
    hull = (hi > 70) & (hi - lo < 60)
    return float(hull.mean())


def beam_pixels(mask, length=20):
    """Pixels of mask in runs of at least length along a row."""
    run = np.zeros(mask.shape, np.int32)
    for x in range(mask.shape[1]):
        run[:, x] = np.where(mask[:, x], (run[:, x - 1] if x else 0) + 1, 0)
    return int((run >= length).sum())


def pieces(mask):
    """The 8-connected pieces of a sparse mask, each an array of (row, col)."""
    left = set(zip(*np.nonzero(mask)))
    out = []
    while left:
        todo = [left.pop()]
        piece = list(todo)
        while todo:
            y, x = todo.pop()
            for n in ((y + dy, x + dx) for dy in (-1, 0, 1) for dx in (-1, 0, 1)):
                if n in left:
                    left.remove(n)
                    todo.append(n)
                    piece.append(n)
        out.append(np.array(piece))
    return out


def streak_pixels(mask, length=15):
    """Pixels of mask in streaks: pieces at least length long along their
    main axis and at least twice as long as wide, at any angle. Bolts fired
    from the wing guns converge on the target and show as slanted streaks;
    a lit window or an engine glow is a round blob."""
    if mask.sum() > 20000:
        return 0
    n = 0
    for p in pieces(mask):
        if len(p) < 8:
            continue
        wide, long = np.linalg.eigvalsh(np.cov(p.T.astype(float)))
        if np.sqrt(12 * long) >= length and long >= 4 * max(wide, 0.25):
            n += len(p)
    return n


def combat_seen(path, rows=1.0):
    """What of a fight FILE shows in its top rows (a fraction of the
    height; the deck of a docked view has warm stripes of its own)."""
    px = load(path)
    px = px[:max(1, int(rows * px.shape[0]))]
    r, g, b = px[..., 0], px[..., 1], px[..., 2]
    seen = []
    # Bolts. Red ones: long runs along a row, three pixels thick, so the
    # one-pixel outline of a red target marker is no bolt. Blue ones, the
    # fighters' light blue glow: streaks at any angle, down to the dim
    # ends of a bolt caught mid-flight (the sky's purple has little green,
    # stars are white).
    red = (r > 200) & (g < 140) & (b < 140) & (r - g > 90)
    red = red & np.roll(red, 1, axis=0) & np.roll(red, -1, axis=0)
    blue = (b >= 190) & (g >= 130) & (b - r >= 50) & (g - r >= 25)
    if beam_pixels(red) >= 50 or streak_pixels(blue) >= 30:
        seen.append("bolts")
    # A hit: a glow wider than any star (stars are a texel with a faint
    # halo and vanish in the erosion). An explosion: a large one, the
    # flash of a ship breaking up, or the orange fireball.
    glow = int(erode(px.sum(axis=2) > 650, 7).sum())
    if glow >= 100:
        seen.append("hit")
    warm = (r > 180) & (g > 0.55 * r) & (g < 0.85 * r) & (b < 0.7 * r)
    if glow >= 400 or int(erode(warm, 9).sum()) >= 1500:
        seen.append("explosion")
    return seen


def shop_shown(path):
    px = load(path)
    h, w, _ = px.shape
    box = px[int(h * 0.3):int(h * 0.7), int(w * 0.3):int(w * 0.7)]
    r, g, b = box[..., 0], box[..., 1], box[..., 2]
    # The screen's ground is (0.1, 0.3, 0.4) under the panel's light; the
    # ship's wire frame over it is far paler, the walls grey.
    ground = (b > r + 40) & (g > r + 20) & (b < 170)
    return ground.mean() >= 0.6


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
    if len(sys.argv) < 3 or sys.argv[1] not in ("menu", "watch-menu", "textdiff", "settled", "hud", "diff", "prompt", "combat", "near", "status", "tapes", "ammo", "bars", "shop"):
        sys.exit(2)
    try:
        if sys.argv[1] == "near":
            share = hull_share(sys.argv[2])
            print("%.3f" % share)
            sys.exit(0 if share >= (float(sys.argv[3]) if len(sys.argv) > 3 else 0.5) else 1)
        if sys.argv[1] == "combat":
            print(" ".join(combat_seen(sys.argv[2], float(sys.argv[3]) if len(sys.argv) > 3 else 1.0)))
            sys.exit(0)
        if sys.argv[1] == "shop":
            sys.exit(0 if shop_shown(sys.argv[2]) else 1)
        if sys.argv[1] == "bars":
            sys.exit(0 if bars_shown(sys.argv[2]) else 1)
        if sys.argv[1] == "ammo":
            print(ammo_height(sys.argv[2]))
            sys.exit(0)
        if sys.argv[1] == "status":
            print(status_line_height(sys.argv[2]))
            sys.exit(0)
        if sys.argv[1] == "prompt":
            rows = [float(v) for v in sys.argv[3:5]] if len(sys.argv) > 4 else [0.86, 0.95]
            sys.exit(0 if prompt_shown(sys.argv[2], rows[0], rows[1]) else 1)
        if sys.argv[1] == "tapes":
            sys.exit(0 if tapes_shown(sys.argv[2]) else 1)
        if sys.argv[1] == "hud":
            sys.exit(0 if hud_shown(sys.argv[2]) else 1)
        if sys.argv[1] == "diff":
            rows = [float(v) for v in sys.argv[4:6]] if len(sys.argv) > 5 else [0.0, 1.0]
            cols = [float(v) for v in sys.argv[6:8]] if len(sys.argv) > 7 else [0.0, 1.0]
            print("%.4f" % share_changed(sys.argv[2], sys.argv[3], rows[0], rows[1], cols[0], cols[1]))
            sys.exit(0)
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
