#!/usr/bin/python3
"""Sanity checks of the generated data that the game's loaders do not make.

Usage: check_content.py [data dir]      (exit status 1 on any failure)
- the whole tree stays within its size budget, each music track too;
- every image has power-of-two sides;
- every Ogg is mono or stereo 16-bit when decoded, and decodes to the length
  its stream states (loops are cut by end trimming);
- loops (engine, drone, void hum, every music track) join without a click:
  the step from the last sample to the first is no larger than the largest
  steps inside the file or 2% of full scale (second differences, so steep
  but smooth waves pass);
- every .glf font covers ASCII 32-126 with glyphs of positive width.
"""
import os
import struct
import subprocess
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

TREE_BUDGET = 30 * 1024 * 1024
MUSIC_BUDGET = 700 * 1024
LOOPS = ["Sounds/Vexdu Engine Loop.ogg", "Sounds/voidhum2.ogg", "Sounds/drone09.ogg"]


def decode(path):
    """Decoded 16-bit samples as (frames, channels) through sox."""
    info = subprocess.run(["soxi", "-c", path], capture_output=True, text=True, check=True)
    channels = int(info.stdout.strip())
    bits = subprocess.run(["soxi", "-p", path], capture_output=True, text=True, check=True)
    total = subprocess.run(["soxi", "-s", path], capture_output=True, text=True, check=True)
    # oggdec reads through libvorbisfile as the game does, so end trimming of
    # loops is checked as the game will see it.
    raw = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", "-", path],
                         capture_output=True, check=True).stdout
    x = np.frombuffer(raw, dtype="<i2").astype(np.float64).reshape(-1, channels)
    return x, channels, int(bits.stdout.strip()), int(total.stdout.strip())


def seam_ok(x):
    """True when the wrap from the end to the start is as smooth as the file."""
    worst = 0.0
    for ch in range(x.shape[1]):
        s = x[:, ch]
        inside = np.abs(s[2:] - 2 * s[1:-1] + s[:-2])
        # Lossy coding leaves the two sides of the seam with independent
        # errors of the codec's noise level; a step below 2% of full scale
        # (-34 dBFS for one sample) sits under that noise and is not heard.
        limit = max(np.percentile(inside, 99.9), 0.02 * 32768)
        wrap = max(abs(s[0] - 2 * s[-1] + s[-2]), abs(s[1] - 2 * s[0] + s[-1]))
        worst = max(worst, wrap / limit)
    return worst <= 1.0, worst


def check_glf(path):
    with open(path, "rb") as f:
        data = f.read()
    _, tw, th, first, last, _ = struct.unpack_from("<6i", data, 0)
    n = last - first + 1
    if first > 32 or last < 126 or len(data) != 24 + 24 * n + 2 * tw * th:
        return False
    for c in range(32, 127):
        w = struct.unpack_from("<f", data, 24 + 24 * (c - first))[0]
        if not w > 0:
            return False
    return True


def main():
    root = common.data_dir()
    failures = []
    total = 0
    for dirpath, dirnames, names in os.walk(root):
        dirnames[:] = [d for d in dirnames if d != "cfg" and not d.startswith(".")]
        for name in names:
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, root).replace(os.sep, "/")
            size = os.path.getsize(path)
            total += size
            low = name.lower()
            if low.endswith((".png", ".bmp", ".jpg", ".jpeg")):
                with Image.open(path) as im:
                    w, h = im.size
                if w & (w - 1) or h & (h - 1):
                    failures.append("%s: %dx%d is not a power of two" % (rel, w, h))
            elif low.endswith(".ogg"):
                x, channels, bits, frames = decode(path)
                if channels not in (1, 2) or bits != 16 or len(x) == 0:
                    failures.append("%s: %d channels, %d bits" % (rel, channels, bits))
                if len(x) != frames:
                    failures.append("%s: decodes %d frames, the stream says %d" % (rel, len(x), frames))
                if rel.startswith("Music/") and size > MUSIC_BUDGET:
                    failures.append("%s: %d bytes is over the music budget" % (rel, size))
                if rel in LOOPS or rel.startswith("Music/"):
                    ok, ratio = seam_ok(x)
                    if not ok:
                        failures.append("%s: loop seam %.2f times the largest step inside" % (rel, ratio))
            elif low.endswith(".glf") or rel == "Textures/whiterabbit":
                if not check_glf(path):
                    failures.append("%s: bad font layout or missing glyphs" % rel)
    if total > TREE_BUDGET:
        failures.append("data tree is %.1f MB, over the %d MB budget" % (total / 1048576.0, TREE_BUDGET // 1048576))
    for f in failures:
        print("FAIL", f)
    print("content check: %.1f MB, %s" % (total / 1048576.0, "ok" if not failures else "%d failures" % len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
