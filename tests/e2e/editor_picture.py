#!/usr/bin/python3
"""Looks at the game window with the editor open.
  editor_picture.py bars FILE          exit status 0 when the tool bars
                                       stand at the left and top (light
                                       widget colours where play draws
                                       the dark sky)
  editor_picture.py canvas-centre FILE prints the window x and y of the
                                       middle of the canvas beside the bars
  editor_picture.py canvas-origin FILE prints the window x and y of the
                                       canvas's top left corner
  editor_picture.py tool FILE          exit status 0 when the move tool's
                                       red and yellow axes are drawn
  editor_picture.py four FILE          exit status 0 when the tool is drawn
                                       in the lower right quarter of the
                                       canvas only (the perspective view of
                                       the four-view layout)
  editor_picture.py tool-button FILE N prints the window x and y of the N-th
                                       crate icon (0 "Save", 1 "Load") of
                                       the vertical tool bar
  editor_picture.py fields FILE        prints for every row of the property
                                       panel, top to bottom, the window x
                                       and y of its value field and the x
                                       of its caption
  editor_picture.py top-button FILE N  prints the window x and y of the N-th
                                       icon of the horizontal tool bar
  editor_picture.py top-crates FILE    prints the window x and y of every
                                       whole crate icon of the horizontal
                                       tool bar ("Scale Level" and the
                                       model tools), row by row, left to
                                       right
  editor_picture.py handle FILE        prints the window x and y of the
                                       middle of the move tool's y axis
                                       (yellow, or green under the pointer)
  editor_picture.py lit FILE           exit status 0 when a handle of the
                                       tool is lit green under the pointer
  editor_picture.py tool-centre FILE   prints the window x and y of the
                                       tool's centre (the lower end of its
                                       yellow axis)
  editor_picture.py tool-offset FILE   the same, from the canvas's centre
  editor_picture.py placed A B X Y     prints the window x and y of the
                                       middle of what B shows anew near
                                       window X, Y; exit status 1 unless
                                       much changed there and little
                                       elsewhere on the canvas (an object
                                       added where the camera looks)
  editor_picture.py diff-at A B X Y    exit status 0 when A and B differ
                                       around window X, Y (a tool bar
                                       button lit under the pointer)
  editor_picture.py diff A B [SHARE]   exit status 0 when A and B differ
                                       in more than SHARE of the pixels
                                       (0.005)"""
import sys

import numpy as np
from PIL import Image


def load(path):
    return np.asarray(Image.open(path).convert('RGB')).astype(np.int32)


def brightness(px):
    return px.sum(axis=2) / 3.0


def bars(px):
    h, w, _ = px.shape
    left = brightness(px[h // 4:h * 3 // 4, 2:30])
    top = brightness(px[2:20, w // 3:w * 2 // 3])
    return left.mean() > 90 and top.mean() > 90


def canvas_origin(px):
    """First column and row (from the left and top) of the canvas: right of
    and below the last column and row of the bars' own background colour,
    whatever the level shows at the canvas's edge."""
    h, w, _ = px.shape
    bg = px[h - 2, 2]
    plain = (np.abs(px - bg).sum(axis=2) < 6)
    cols = np.nonzero(plain[h // 3:h * 2 // 3].mean(axis=0) > 0.5)[0]
    cols = cols[cols < w // 2]
    x0 = int(cols.max()) + 1 if len(cols) else 0
    rows = np.nonzero(plain[:, x0:].mean(axis=1) > 0.5)[0]
    rows = rows[rows < h // 2]
    y0 = int(rows.max()) + 1 if len(rows) else 0
    # The frame of the canvas (a line in the widget colours) is not drawn
    # by the game.
    while x0 < w // 2 and brightness(px[h // 3:h * 2 // 3, x0:x0 + 1]).mean() > 150:
        x0 += 1
    while y0 < h // 2 and brightness(px[y0:y0 + 1, x0:]).mean() > 150:
        y0 += 1
    return x0, y0


def axes(c):
    r, g, b = c[..., 0], c[..., 1], c[..., 2]
    red = ((r > 200) & (g < 60) & (b < 60)).sum()
    yellow = ((r > 200) & (g > 200) & (b < 60)).sum()
    return red, yellow


def tool(px):
    x0, y0 = canvas_origin(px)
    red, yellow = axes(px[y0:, x0:])
    return red >= 15 and yellow >= 15


def four(px):
    h, w, _ = px.shape
    x0, y0 = canvas_origin(px)
    mx, my = (x0 + w) // 2, (y0 + h) // 2
    red, yellow = axes(px[my:, mx:])
    others = sum(sum(axes(q)) for q in (px[y0:my, x0:mx], px[y0:my, mx:], px[my:, x0:mx]))
    return red >= 8 and yellow >= 8 and others < 8


def fields(px):
    """Centres of the panel's value fields: the white boxes left of the
    canvas, each row a value field and its caption to its right."""
    x0, y0 = canvas_origin(px)
    white = (px[y0:, :x0] > 245).all(axis=2)
    rows = white.sum(axis=1) > 60
    found, y = [], 0
    while y < len(rows):
        if not rows[y]:
            y += 1
            continue
        top = y
        while y < len(rows) and rows[y]:
            y += 1
        if y - top < 8:
            continue
        # The box's first white row holds no text: its runs are the boxes.
        line = white[top]
        xs = np.nonzero(line)[0]
        runs, start = [], xs[0]
        for a, b in zip(xs, xs[1:]):
            if b > a + 1:
                runs.append((start, a))
                start = b
        runs.append((start, xs[-1]))
        runs = [r for r in runs if r[1] - r[0] > 30]
        if len(runs) >= 2:
            found.append(((runs[0][0] + runs[0][1]) // 2, y0 + (top + y) // 2, (runs[1][0] + runs[1][1]) // 2))
    return found


def runs(indices, gap):
    """First and last of each run of sorted indices, runs split where the
    next index is more than gap further on."""
    found, start = [], None
    for i, v in enumerate(indices):
        if start is None:
            start = v
        if i + 1 == len(indices) or indices[i + 1] > v + gap:
            found.append((start, v))
            start = None
    return found


def crates(px):
    """Pixels in the colour of the crate icon."""
    r, g, b = px[..., 0], px[..., 1], px[..., 2]
    return (abs(r - 160) < 12) & (abs(g - 106) < 12) & (abs(b - 50) < 12)


def top_crates(px):
    """Centres of the whole crate icons above the canvas, row by row."""
    h, w, _ = px.shape
    x0, y0 = canvas_origin(px)
    crate = crates(px)
    crate[y0:, :] = False
    found = []
    for ya, yb in runs(np.nonzero(crate.any(axis=1))[0], 2):
        for xa, xb in runs(np.nonzero(crate[ya:yb + 1].any(axis=0))[0], 2):
            # An icon cut at the window's edge is out of reach.
            if xb - xa >= 8 and yb - ya >= 8 and xb < w - 1:
                found.append(((xa + xb) // 2, (ya + yb) // 2))
    return found


def yellow_axis(px):
    """Column and the top and bottom rows of the tool's yellow axis (green
    while the pointer is on it)."""
    x0, y0 = canvas_origin(px)
    c = px[y0:, x0:]
    r, g, b = c[..., 0], c[..., 1], c[..., 2]
    yellow = (g > 200) & (b < 60)
    ys, xs = np.nonzero(yellow)
    if len(xs) < 15:
        return None
    x = int(np.median(xs))
    near = ys[abs(xs - x) <= 1]
    return x0 + x, y0 + int(near.min()), y0 + int(near.max())


def handle(px):
    axis = yellow_axis(px)
    return axis and (axis[0], (axis[1] + axis[2]) // 2)


def tool_centre(px):
    axis = yellow_axis(px)
    return axis and (axis[0], axis[2] + 3)


def placed(a, b, x, y):
    x0, y0 = canvas_origin(b)
    changed = np.abs(a - b).sum(axis=2) > 60
    changed[:y0, :] = False
    changed[:, :x0] = False
    near = np.zeros_like(changed)
    near[max(y0, y - 150):y + 150, max(x0, x - 150):x + 150] = True
    ys, xs = np.nonzero(changed & near)
    if len(xs) < 2000 or changed[~near & (np.arange(changed.shape[1]) >= x0)[None, :]
                                 & (np.arange(changed.shape[0]) >= y0)[:, None]].mean() > 0.02:
        return None
    return int(np.median(xs)), int(np.median(ys))


def main():
    cmd = sys.argv[1]
    if cmd == 'bars':
        sys.exit(0 if bars(load(sys.argv[2])) else 1)
    if cmd == 'canvas-centre':
        px = load(sys.argv[2])
        h, w, _ = px.shape
        x0, y0 = canvas_origin(px)
        print((x0 + w) // 2, (y0 + h) // 2)
        return
    if cmd == 'canvas-origin':
        print(*canvas_origin(load(sys.argv[2])))
        return
    if cmd == 'tool':
        sys.exit(0 if tool(load(sys.argv[2])) else 1)
    if cmd == 'tool-button':
        px = load(sys.argv[2])
        n = int(sys.argv[3])
        x0, y0 = canvas_origin(px)
        crate = crates(px)
        crate[:y0, :] = False
        crate[:, x0:] = False
        # Icons are separated by rows without crate colour.
        groups = runs(np.nonzero(crate.any(axis=1))[0], 2)
        if n >= len(groups):
            sys.exit(1)
        ya, yb = groups[n]
        xs = np.nonzero(crate[ya:yb + 1].any(axis=0))[0]
        print((xs.min() + xs.max()) // 2, (ya + yb) // 2)
        return
    if cmd == 'fields':
        for row in fields(load(sys.argv[2])):
            print(*row)
        return
    if cmd == 'top-crates':
        for at in top_crates(load(sys.argv[2])):
            print(*at)
        return
    if cmd == 'top-button':
        px = load(sys.argv[2])
        x0, y0 = canvas_origin(px)
        # The icons fill the bar's upper half, the labels the lower.
        strip = px[2:y0 // 2, :]
        ink = (np.abs(strip - px[y0 // 2, 2]).sum(axis=2) > 60).any(axis=0)
        groups = runs(np.nonzero(ink)[0], 4)
        n = int(sys.argv[3])
        if n >= len(groups):
            sys.exit(1)
        print((groups[n][0] + groups[n][1]) // 2, y0 // 4)
        return
    if cmd == 'handle':
        at = handle(load(sys.argv[2]))
        if not at:
            sys.exit(1)
        print(*at)
        return
    if cmd == 'lit':
        px = load(sys.argv[2])
        x0, y0 = canvas_origin(px)
        c = px[y0:, x0:]
        green = (c[..., 0] < 80) & (c[..., 1] > 200) & (c[..., 2] < 60)
        sys.exit(0 if green.sum() >= 15 else 1)
    if cmd == 'tool-centre':
        at = tool_centre(load(sys.argv[2]))
        if not at:
            sys.exit(1)
        print(*at)
        return
    if cmd == 'tool-offset':
        px = load(sys.argv[2])
        at = tool_centre(px)
        if not at:
            sys.exit(1)
        h, w, _ = px.shape
        x0, y0 = canvas_origin(px)
        print(at[0] - (x0 + w) // 2, at[1] - (y0 + h) // 2)
        return
    if cmd == 'placed':
        at = placed(load(sys.argv[2]), load(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]))
        if not at:
            sys.exit(1)
        print(*at)
        return
    if cmd == 'four':
        sys.exit(0 if four(load(sys.argv[2])) else 1)
    if cmd == 'diff-at':
        a, b = load(sys.argv[2]), load(sys.argv[3])
        x, y = int(sys.argv[4]), int(sys.argv[5])
        box = (slice(max(0, y - 20), y + 30), slice(max(0, x - 40), x + 40))
        share = (np.abs(a[box] - b[box]).sum(axis=2) > 30).mean()
        sys.exit(0 if share > 0.01 else 1)
    if cmd == 'diff':
        a, b = load(sys.argv[2]), load(sys.argv[3])
        if a.shape != b.shape:
            sys.exit(0)
        share = (np.abs(a - b).sum(axis=2) > 60).mean()
        least = float(sys.argv[4]) if len(sys.argv) > 4 else 0.005
        sys.exit(0 if share > least else 1)
    sys.exit(2)


if __name__ == '__main__':
    main()
