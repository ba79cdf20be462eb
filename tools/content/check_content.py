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
- every .glf font covers ASCII 32-126 with glyphs of positive width;
- every ship file names a model, docked ships and textures that exist, and a
  capital ship (one with a dockingStation line) has at least 20000
  triangles; planet files and the levels (ships, planets, billboards, trigger
  and commander voices, mission nodes) name files that exist.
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


CAPITAL_TRIANGLES = 20000


def obj_faces_and_textures(root, rel):
    """Triangle count of an OBJ and the texture files its MTL names."""
    path = os.path.join(root, rel)
    faces = 0
    mtllib = None
    with open(path) as f:
        for line in f:
            if line.startswith("f "):
                faces += 1
            elif line.startswith("mtllib "):
                mtllib = line.split()[1]
    textures = []
    if mtllib:
        base = os.path.dirname(rel)
        with open(os.path.join(root, base, mtllib)) as f:
            for line in f:
                w = line.split()
                if len(w) >= 2 and w[0] in ("map_Kd", "map_Kn") and "panelScreen" not in w[-1]:
                    textures.append(base + "/" + w[-1])
    return faces, textures


def check_references(root):
    """Ship files, planet files and levels point at files that exist."""
    failures = []
    exists = lambda rel: os.path.isfile(os.path.join(root, rel))
    ships_dir = os.path.join(root, "Ships")
    for name in sorted(os.listdir(ships_dir)) if os.path.isdir(ships_dir) else []:
        if name.startswith(".") or name.endswith(".seg"):
            continue
        rel = "Ships/" + name
        model = None
        capital = False
        with open(os.path.join(root, rel)) as f:
            for line in f:
                key, _, rest = line.rstrip("\n").partition(": ")
                if key == "shipModel":
                    model = rest.strip()
                elif key == "dockingStation":
                    capital = True
                elif key == "dockedShip":
                    docked = rest.split("\t")[0]
                    if not exists("Ships/" + os.path.basename(docked)):
                        failures.append("%s: docked ship %s is missing" % (rel, docked))
        if model is None or not exists(model):
            failures.append("%s: model %s is missing" % (rel, model))
            continue
        faces, textures = obj_faces_and_textures(root, model)
        for t in textures:
            if not exists(t):
                failures.append("%s: texture %s is missing" % (model, t))
        if capital and faces < CAPITAL_TRIANGLES:
            failures.append("%s: capital ship with %d triangles, fewer than %d" % (rel, faces, CAPITAL_TRIANGLES))
    planets_dir = os.path.join(root, "Planets")
    for name in sorted(os.listdir(planets_dir)) if os.path.isdir(planets_dir) else []:
        if not name.endswith(".planet"):
            continue
        with open(os.path.join(planets_dir, name)) as f:
            for line in f:
                key, _, rest = line.partition(": ")
                if key in ("planetModel", "planetTexture", "cloudLayer", "cloudMask", "ringTexture"):
                    if not exists(rest.split()[0]):
                        failures.append("Planets/%s: %s is missing" % (name, rest.split()[0]))
    levels_dir = os.path.join(root, "Levels")
    for name in sorted(os.listdir(levels_dir)) if os.path.isdir(levels_dir) else []:
        if name.startswith("."):
            continue
        section = None
        with open(os.path.join(levels_dir, name), encoding="latin-1") as f:
            for line in f:
                line = line.rstrip("\n")
                if line in ("Ships:", "Planets:", "Billboards:", "Lights:", "Briefing:"):
                    section = line
                    continue
                key, _, rest = line.partition(": ")
                if key in ("Trigger", "commanderVoice", "node") and section != "Briefing:":
                    # Voices and mission files the level names.
                    w = rest.split()
                    ref = {"Trigger": w[5] if len(w) > 5 else "", "commanderVoice": w[0] if w else "",
                           "node": w[3] if len(w) > 3 else ""}[key]
                    if len(ref) > 3 and not exists(ref):
                        failures.append("Levels/%s: %s %s is missing" % (name, key, ref))
                if ": " in line or not line:
                    continue
                first = line.split("\t")[0]
                if section == "Ships:" and not exists("Ships/" + os.path.basename(first)):
                    failures.append("Levels/%s: ship %s is missing" % (name, first))
                elif section == "Planets:" and not exists("Planets/" + os.path.basename(first)):
                    failures.append("Levels/%s: planet %s is missing" % (name, first))
                elif section == "Billboards:":
                    w = line.split("\t")
                    frames = [w[1] + "%04d.jpeg" % i for i in range(max(int(w[2]), 1))]
                    if not exists(w[0]) or not exists(w[1] + ".ogg") or not all(exists(p) for p in frames):
                        failures.append("Levels/%s: billboard %s / %s is incomplete" % (name, w[0], w[1]))
    return failures


def main():
    root = common.data_dir()
    failures = check_references(root)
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
