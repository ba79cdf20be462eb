#!/usr/bin/python3
"""Tells the campaign's screens apart in a screenshot of the game window.
  campaign_picture.py grid FILE   exit status 0 when FILE shows the blue
                                  grid background of the intro, the
                                  briefing and the credits: most of the
                                  picture dark blue, blue well above red
                                  and green
  campaign_picture.py text FILE   exit status 0 when FILE shows light text
                                  or glowing points over the grid (near
                                  white pixels)
  campaign_picture.py label FILE X Y
                                  exit status 0 when FILE shows a map
                                  node's label for the node at window
                                  pixel (X, Y), y from the top: a red box
                                  up and to the right of it, with dark
                                  letters on it
"""
import sys

import numpy as np
from PIL import Image


def load(path):
    return np.asarray(Image.open(path).convert("RGB")).astype(np.int32)


def grid_shown(px):
    r, g, b = px[..., 0], px[..., 1], px[..., 2]
    blue = (b >= 15) & (b <= 110) & (b > r + 12) & (b > g + 12)
    return blue.mean() > 0.6


def text_shown(px):
    white = (px > 170).all(axis=2)
    return int(white.sum()) >= 100


def label_shown(px, x, y):
    # The box: 15 px right of the node, centred 30 px above it, 24 high.
    box = px[max(0, y - 40):y - 20, x + 18:x + 120]
    if box.size == 0:
        return False
    r, g, b = box[..., 0], box[..., 1], box[..., 2]
    red = (r > 150) & (g < 90) & (b < 90)
    dark = (r < 70) & (g < 70) & (b < 70)
    return red.mean() > 0.4 and dark.mean() > 0.03


def main(argv):
    if len(argv) == 5 and argv[1] == "label":
        return 0 if label_shown(load(argv[2]), int(argv[3]), int(argv[4])) else 1
    if len(argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    px = load(argv[2])
    if argv[1] == "grid":
        return 0 if grid_shown(px) else 1
    if argv[1] == "text":
        return 0 if text_shown(px) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
