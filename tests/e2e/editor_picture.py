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
  editor_picture.py diff A B           exit status 0 when A and B differ
                                       in more than 0.5% of the pixels"""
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
    """First column and row (from the left and top) of the dark canvas."""
    h, w, _ = px.shape
    b = brightness(px)
    x0 = 0
    for x in range(w // 2):
        if (b[h // 3:h * 2 // 3, x] < 60).mean() > 0.8:
            x0 = x
            break
    y0 = 0
    for y in range(h // 2):
        if (b[y, (x0 + w) // 2 - 50:(x0 + w) // 2 + 50] < 60).mean() > 0.8:
            y0 = y
            break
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
        r, g, b = px[..., 0], px[..., 1], px[..., 2]
        crate = (abs(r - 160) < 12) & (abs(g - 106) < 12) & (abs(b - 50) < 12)
        crate[:y0, :] = False
        crate[:, x0:] = False
        rows = np.nonzero(crate.any(axis=1))[0]
        # Icons are separated by rows without crate colour.
        groups, start = [], None
        for i, y in enumerate(rows):
            if start is None:
                start = y
            if i + 1 == len(rows) or rows[i + 1] > y + 2:
                groups.append((start, y))
                start = None
        if n >= len(groups):
            sys.exit(1)
        ya, yb = groups[n]
        xs = np.nonzero(crate[ya:yb + 1].any(axis=0))[0]
        print((xs.min() + xs.max()) // 2, (ya + yb) // 2)
        return
    if cmd == 'four':
        sys.exit(0 if four(load(sys.argv[2])) else 1)
    if cmd == 'diff':
        a, b = load(sys.argv[2]), load(sys.argv[3])
        if a.shape != b.shape:
            sys.exit(0)
        share = (np.abs(a - b).sum(axis=2) > 60).mean()
        sys.exit(0 if share > 0.005 else 1)
    sys.exit(2)


if __name__ == '__main__':
    main()
