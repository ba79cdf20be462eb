#!/usr/bin/python3
"""Looks at a screenshot of the game window. Usage: picture.py menu FILE
Exit status 0 when the picture is a drawn menu frame: it has more than one
colour (the start-up tick only clears), and either shows the menu's green
button text (at least 0.1% of the pixels) or is dark at its left edge,
where the splash shows its white background beside the picture."""
import sys

import numpy as np
from PIL import Image


def menu_shown(path):
    px = np.asarray(Image.open(path).convert("RGB")).astype(np.int32)
    h, w, _ = px.shape
    if h == 0 or w == 0 or (px == px[0, 0]).all():
        return False
    r, g, b = px[..., 0], px[..., 1], px[..., 2]
    text = (g > 224) & (r > 89) & (r < 166) & (b > 89) & (b < 166)
    if text.sum() * 1000 >= w * h:
        return True
    edge = px[h // 2, int(w * 0.03)]
    return edge.mean() < 128


if __name__ == "__main__":
    if len(sys.argv) != 3 or sys.argv[1] != "menu":
        sys.exit(2)
    try:
        sys.exit(0 if menu_shown(sys.argv[2]) else 1)
    except (OSError, ValueError):
        sys.exit(1)
