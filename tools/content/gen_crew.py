#!/usr/bin/python3
"""Writes the crew model Models/hero.md2 and its skin Models/texture.jpg.

Usage: gen_crew.py [data dir]   (default: data/ at the repo root)

A crew member in a flight suit and helmet, built from rigid suit segments
(lofted ellipsoid tubes) on a small skeleton and posed for each frame of a
walk cycle.  The game plays animation 0 by the distance a body has walked
(one second of animation per unit), so the cycle's 24 frames (4.8 units)
cover about two steps of the body at walking pace.  The right hand is held
forward at chest height: it is the frontmost point above a quarter of the
figure's height, which is where the game attaches the hand weapon; the
first corner of every triangle at the fist's tip is the tip itself.

Units: the game draws the model scaled by 0.035 with its origin 2 units
below the body's position, and the body's box reaches 2.5 units below it,
so the soles stand at y = -0.5 / 0.035 and the eyes near 2 / 0.035.
"""
import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import md2  # noqa: E402

SKIN = 256
FRAMES = 24
GROUND = -0.5 / 0.035  # model units


def rx(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]])


def ry(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]])


def rz(deg):
    a = math.radians(deg)
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]])


# ---------------------------------------------------------------- mesh

class Figure:
    """Indexed mesh: vertices belong to one bone each, in its local frame."""

    def __init__(self):
        self.local = []      # (3,) positions in the bone's frame
        self.bone = []       # bone name per vertex
        self.coords = []     # (s, t) skin pixels
        self.tris = []       # (v0, v1, v2, c0, c1, c2), counter-clockwise from outside

    def coord(self, s, t):
        self.coords.append((int(round(s)), int(round(t))))
        return len(self.coords) - 1

    def tube(self, bone, rings, rect, axis=(0, 1, 0), b1=(1, 0, 0), b2=(0, 0, 1), segs=12, power=2.0,
             cap_start=True, cap_end=True, tip_start=None, tip_end=None, pole_first=False):
        """A closed tube along `axis` through rings (t, r1, r2[, c1, c2]),
        listed from the end where v = 0: t is the position along the axis, radii along b1 (front) and b2, centre offsets.
        rect: (x0, y0, w, h) skin pixels; u runs around (0.5 at +b1), v
        along.  Tips: how far the cap poles stand out past the end rings."""
        axis, b1, b2 = (np.asarray(a, dtype=np.float64) for a in (axis, b1, b2))
        x0, y0, w, h = rect
        n = len(rings)
        idx = []
        ts = [r[0] for r in rings]
        span = ts[-1] - ts[0]
        assert abs(span) > 1e-9
        along = 1.0 if span > 0 else -1.0
        e = 2.0 / power
        for r in rings:
            t, r1, r2 = r[:3]
            c1 = r[3] if len(r) > 3 else 0.0
            c2 = r[4] if len(r) > 4 else 0.0
            row = []
            for j in range(segs):
                a = 2 * math.pi * j / segs + math.pi  # j = 0 at the back
                ca, sa = math.cos(a), math.sin(a)
                ca = math.copysign(abs(ca) ** e, ca)
                sa = math.copysign(abs(sa) ** e, sa)
                p = axis * t + b1 * (c1 + r1 * ca) + b2 * (c2 + r2 * sa)
                self.local.append(p)
                self.bone.append(bone)
                row.append(len(self.local) - 1)
            idx.append(row)
        # Texture columns: segs + 1 so the seam at the back gets both edges.
        cidx = []
        for i, r in enumerate(rings):
            v = (r[0] - ts[0]) / span
            cidx.append([self.coord(x0 + 1 + (w - 2) * j / segs, y0 + 1 + (h - 2) * v) for j in range(segs + 1)])
        for i in range(n - 1):
            for j in range(segs):
                a, b = idx[i][j], idx[i][(j + 1) % segs]
                c, d = idx[i + 1][(j + 1) % segs], idx[i + 1][j]
                ca_, cb = cidx[i][j], cidx[i][j + 1]
                cc, cd = cidx[i + 1][j + 1], cidx[i + 1][j]
                self.tris.append((a, b, c, ca_, cb, cc))
                self.tris.append((a, c, d, ca_, cc, cd))
        for end, tip in ((0, tip_start), (n - 1, tip_end)):
            if (end == 0 and not cap_start) or (end == n - 1 and not cap_end):
                continue
            r = rings[end]
            c1 = r[3] if len(r) > 3 else 0.0
            c2 = r[4] if len(r) > 4 else 0.0
            out = (-1.0 if end == 0 else 1.0) * along
            t = r[0] + out * (tip if tip is not None else 0.0)
            self.local.append(axis * t + b1 * c1 + b2 * c2)
            self.bone.append(bone)
            pole = len(self.local) - 1
            pc = self.coord(x0 + w / 2, y0 + (1 if end == 0 else h - 1))
            for j in range(segs):
                a, b = idx[end][j], idx[end][(j + 1) % segs]
                ca_, cb = cidx[end][j], cidx[end][j + 1]
                if pole_first:
                    self.tris.append((pole, b, a, pc, cb, ca_) if end == 0 else (pole, a, b, pc, ca_, cb))
                else:
                    self.tris.append((a, b, pole, ca_, cb, pc) if end == 0 else (b, a, pole, cb, ca_, pc))
        return idx

    def orient(self, start, centre_of):
        """Turns the triangles from index start on outward: a triangle whose
        normal points toward its part's inside is reversed."""
        P = np.array(self.local)
        for i in range(start, len(self.tris)):
            v0, v1, v2, c0, c1, c2 = self.tris[i]
            n = np.cross(P[v1] - P[v0], P[v2] - P[v0])
            centroid = (P[v0] + P[v1] + P[v2]) / 3
            if np.dot(n, centroid - centre_of(centroid)) < 0:
                self.tris[i] = (v0, v2, v1, c0, c2, c1)


def axis_centre(axis, origin=(0, 0, 0)):
    """Centre function for orient: the nearest point on a line."""
    axis = np.asarray(axis, dtype=np.float64)
    origin = np.asarray(origin, dtype=np.float64)

    def f(p):
        return origin + axis * np.dot(p - origin, axis)
    return f


# ---------------------------------------------------------------- skin

# Regions of the skin atlas: (x, y, w, h) in pixels, rows from the top.
R_TORSO = (0, 2, 128, 94)
R_PELVIS = (128, 2, 64, 46)
R_HELMET = (128, 48, 128, 64)
R_THIGH = (0, 96, 64, 64)
R_SHIN = (64, 96, 64, 64)
R_UPPER_ARM = (128, 112, 48, 48)
R_FOREARM = (176, 112, 48, 48)
R_GLOVE = (224, 112, 32, 32)
R_BOOT = (0, 160, 64, 64)
R_CUFF = (64, 160, 32, 32)
R_NECK = (96, 160, 32, 32)
R_PACK = (128, 160, 64, 64)
R_PAD = (192, 160, 64, 48)

SUIT = np.array([0.40, 0.50, 0.64])
SUIT_DARK = np.array([0.25, 0.31, 0.41])
ORANGE = np.array([0.95, 0.48, 0.10])
WHITE = np.array([0.86, 0.88, 0.90])
GLOVE = np.array([0.13, 0.13, 0.14])
VISOR = np.array([0.05, 0.09, 0.14])
GOLD = np.array([0.95, 0.78, 0.25])
METAL = np.array([0.45, 0.48, 0.50])


def paint_skin():
    img = np.zeros((SKIN, SKIN, 3))
    noise = common.Noise3(common.seed_of("Models/texture.jpg"))
    yy, xx = np.mgrid[0:SKIN, 0:SKIN]
    fabric = 0.06 * noise.fbm(xx / 9.0, yy / 9.0, 0.5, octaves=3) + 0.03 * np.sin(xx * 1.7 + yy * 0.3)

    def region(rect, painter, upward=False):
        """upward: the part's tube runs up, so its v = 0 is at the bottom;
        painters always get v = 0 at the part's top."""
        x0, y0, w, h = rect
        v, u = np.mgrid[0:h, 0:w]
        u = (u + 0.5) / w
        v = (v + 0.5) / h
        if upward:
            v = 1.0 - v
        col = painter(u, v)
        col = col * (1.0 + fabric[y0:y0 + h, x0:x0 + w, None])
        img[y0:y0 + h, x0:x0 + w] = col

    def band(x, c, half):
        return np.abs(x - c) < half

    def fill(u, c):
        return np.broadcast_to(c, u.shape + (3,)).copy()

    def shade_ends(col, v, amount=0.35):
        edge = np.minimum(v, 1 - v)
        return col * (1 - amount * np.clip(1 - edge / 0.12, 0, 1))[..., None]

    def torso(u, v):
        col = fill(u, SUIT)
        front = np.abs(u - 0.5)
        col[band(u, 0.5, 0.006) & (v > 0.42)] = SUIT_DARK            # zip
        col[(v > 0.05) & (v < 0.12)] = SUIT_DARK                      # collar seam
        # Harness straps over both shoulders, crossing at the chest plate.
        strap = band(front, 0.11 + 0.25 * v, 0.025) & (v < 0.75)
        col[strap] = [0.10, 0.10, 0.11]
        col[(v > 0.80) & (v < 0.88)] = [0.10, 0.10, 0.11]             # waist strap
        col[band(u, 0.5, 0.07) & (v > 0.22) & (v < 0.42)] = [0.30, 0.34, 0.40]   # chest plate
        col[band(u, 0.5, 0.025) & (v > 0.29) & (v < 0.35)] = METAL    # its buckle
        # Squadron patch on the left breast and a name strip on the right.
        patch = (np.abs(u - 0.37) < 0.035) & (np.abs(v - 0.3) < 0.06)
        col[patch] = GOLD
        col[patch & (np.abs(u - 0.37) + np.abs(v - 0.3) * 0.6 < 0.02)] = ORANGE
        col[(np.abs(u - 0.63) < 0.04) & (np.abs(v - 0.27) < 0.02)] = WHITE
        # Orange piping down the sides.
        col[band(front, 0.25, 0.012)] = ORANGE
        return shade_ends(col, v, 0.2)

    def pelvis(u, v):
        col = fill(u, SUIT_DARK)
        belt = (v > 0.08) & (v < 0.34)
        col[belt] = [0.16, 0.13, 0.10]
        col[belt & band(u, 0.5, 0.05)] = METAL
        col[belt & (band(u, 0.28, 0.04) | band(u, 0.72, 0.04))] = [0.22, 0.2, 0.16]   # pouches
        return shade_ends(col, v, 0.3)

    def helmet(u, v):
        col = fill(u, WHITE)
        col[band(u, 0.0, 0.035) | band(u, 1.0, 0.035)] = ORANGE      # stripe over the back
        col[(v < 0.5) & (band(u, 0.5, 0.03))] = ORANGE                # and over the crown
        visor = (np.abs(u - 0.5) < 0.21) & (v > 0.33) & (v < 0.62)
        glint = np.clip(1 - np.abs((u - 0.45) * 3 + (v - 0.42) * 4), 0, 1) ** 3
        vc = VISOR + glint[..., None] * np.array([0.35, 0.5, 0.6])
        col[visor] = vc[visor]
        rim = (np.abs(u - 0.5) < 0.23) & (v > 0.30) & (v < 0.65) & ~visor
        col[rim] = [0.25, 0.27, 0.3]
        col[v > 0.86] = [0.3, 0.32, 0.35]                              # neck seal
        return shade_ends(col, v, 0.15)

    def limb(stripe_u, pads=None, cuff=None):
        def p(u, v):
            col = fill(u, SUIT)
            col[band(u, stripe_u, 0.025) | band(u, 1 - stripe_u, 0.025)] = ORANGE
            if pads:
                lo, hi = pads
                col[(v > lo) & (v < hi) & (np.abs(u - 0.5) < 0.2)] = [0.28, 0.3, 0.33]
            if cuff is not None:
                col[v > cuff] = SUIT_DARK
            return shade_ends(col, v, 0.3)
        return p

    def glove(u, v):
        col = fill(u, GLOVE)
        col[(v > 0.35) & (v < 0.45)] = [0.22, 0.22, 0.24]
        return shade_ends(col, v, 0.2)

    def boot(u, v):
        col = fill(u, GLOVE * 1.2)
        col[band(u, 0.5, 0.2) & (v > 0.6)] = [0.2, 0.2, 0.22]         # toe cap
        col[(u < 0.2) | (u > 0.8)] = [0.05, 0.05, 0.05]               # sole
        col[band(u, 0.25, 0.02) | band(u, 0.75, 0.02)] = ORANGE * 0.8
        return col

    def cuff(u, v):
        col = fill(u, GLOVE * 1.3)
        col[(v > 0.4) & (v < 0.55)] = METAL
        return col

    def neck(u, v):
        col = fill(u, [0.3, 0.32, 0.35])
        col[(v > 0.45) & (v < 0.6)] = METAL
        return col

    def pack(u, v):
        col = fill(u, [0.30, 0.34, 0.30])
        col[band(v, 0.3, 0.015) | band(v, 0.7, 0.015)] = [0.15, 0.17, 0.15]
        col[band(u, 0.5, 0.1) & (v > 0.4) & (v < 0.6)] = [0.2, 0.75, 0.35]   # status lights
        col[band(u, 0.5, 0.1) & (v > 0.45) & (v < 0.55) & (np.sin(u * 90) > 0)] = [0.9, 0.85, 0.3]
        return shade_ends(col, v, 0.35)

    def pad(u, v):
        col = fill(u, WHITE * 0.9)
        col[v > 0.75] = ORANGE
        return shade_ends(col, v, 0.25)

    region(R_TORSO, torso, upward=True)
    region(R_PELVIS, pelvis)
    region(R_HELMET, helmet, upward=True)
    region(R_THIGH, limb(0.25, pads=(0.75, 0.95)))
    region(R_SHIN, limb(0.25, pads=(0.0, 0.2)))
    region(R_UPPER_ARM, limb(0.25))
    region(R_FOREARM, limb(0.25, cuff=0.8))
    region(R_GLOVE, glove)
    region(R_BOOT, boot)
    region(R_CUFF, cuff, upward=True)
    region(R_NECK, neck, upward=True)
    region(R_PACK, pack, upward=True)
    region(R_PAD, pad)
    return np.clip(img, 0, 1)


# ---------------------------------------------------------------- figure

def build_figure():
    F = Figure()

    def part(fn, *args, **kw):
        start = len(F.tris)
        centre = kw.pop("centre", None)
        fn(*args, **kw)
        if centre is not None:
            F.orient(start, centre)

    down = axis_centre((0, 1, 0))
    # Torso: waist to neck along +y from the spine joint at the waist.
    part(F.tube, "spine", [(0, 4.9, 6.9), (4, 5.4, 7.6), (10, 6.3, 9.3), (15, 6.5, 10.2), (19, 5.8, 10.4),
                           (21.5, 4.6, 8.6), (23, 3.2, 4.8)], R_TORSO, axis=(0, 1, 0), segs=16, power=2.4,
         tip_end=0.5, centre=down)
    # Life-support pack on the back.
    part(F.tube, "spine", [(4, 2.4, 5.6, -7.6), (6, 3.0, 6.2, -7.8), (17, 3.0, 6.2, -7.8), (19, 2.2, 5.2, -7.4)],
         R_PACK, axis=(0, 1, 0), segs=12, power=3.5, centre=axis_centre((0, 1, 0), (-7.6, 0, 0)))
    # Pelvis: from above the hip joints down to the crotch.
    part(F.tube, "pelvis", [(4.5, 5.0, 7.0), (2, 5.6, 7.8), (-1.5, 5.4, 7.6), (-4, 4.2, 5.2)], R_PELVIS,
         segs=16, power=2.4, tip_end=1.0, centre=axis_centre((0, -1, 0)))
    # Neck and helmet.
    part(F.tube, "head", [(-1.0, 2.8, 2.8), (1.5, 2.6, 2.6), (3.5, 3.1, 3.1)], R_NECK, axis=(0, 1, 0), segs=10,
         centre=down)
    hel = [(0.3, 0.0, 0.0)]
    for k in range(1, 10):
        a = math.pi * k / 10
        hel.append((5.6 - 6.2 * math.cos(a), 5.9 * math.sin(a), 5.3 * math.sin(a), 0.4 * math.sin(a)))
    hel = hel[1:]
    part(F.tube, "head", hel, R_HELMET, axis=(0, 1, 0), segs=16, power=2.1, tip_start=0.35, tip_end=0.35,
         centre=axis_centre((0, 1, 0), (0.4, 0, 0)))
    for side in (1, -1):
        s = "R" if side > 0 else "L"
        # Shoulder pad, on the upper arm.
        part(F.tube, "upper" + s, [(2.4, 0.0, 0.0), (1.8, 3.4, 3.2), (0.0, 4.1, 3.9, 0, 0.3 * side),
                                    (-3.0, 3.8, 3.6, 0, 0.3 * side)], R_PAD, segs=12, tip_start=0.2,
             cap_start=False, centre=axis_centre((0, -1, 0)))
        part(F.tube, "upper" + s, [(0, 3.0, 3.0), (-7, 2.8, 2.7), (-15.5, 2.4, 2.3)], R_UPPER_ARM, segs=10,
             centre=axis_centre((0, -1, 0)))
        part(F.tube, "fore" + s, [(1.0, 2.3, 2.2), (-4, 2.5, 2.3), (-11, 2.1, 1.9), (-13, 2.4, 2.2)], R_FOREARM,
             segs=10, centre=axis_centre((0, -1, 0)))
        # Fist: its tip is a cap pole, the first corner of each of its
        # triangles; on the right hand that is where the weapon goes.
        part(F.tube, "hand" + s, [(0.5, 1.8, 2.0), (-1.5, 2.2, 2.4), (-3.5, 2.1, 2.2), (-4.8, 1.4, 1.6)],
             R_GLOVE, segs=10, tip_end=0.8, tip_start=0.0, pole_first=True, centre=None)
        part(F.tube, "thigh" + s, [(2.5, 4.6, 4.4), (-1, 5.2, 4.9), (-9, 4.6, 4.3), (-17, 3.6, 3.4),
                                    (-20, 3.5, 3.3)], R_THIGH, segs=12, centre=axis_centre((0, -1, 0)))
        part(F.tube, "shin" + s, [(0.5, 3.7, 3.5), (-5, 4.1, 3.7), (-13, 3.2, 3.0), (-17.5, 2.9, 2.7)],
             R_SHIN, segs=12, centre=axis_centre((0, -1, 0)))
        # Boot: a cuff around the ankle and the foot along +x.
        part(F.tube, "foot" + s, [(3.5, 3.3, 3.1), (-0.5, 3.4, 3.2), (-2.0, 3.0, 2.8)], R_CUFF, segs=10,
             axis=(0, 1, 0), centre=down)
        part(F.tube, "foot" + s, [(-4.2, 2.2, 2.4, -0.5), (-3.2, 3.0, 2.8, -0.3), (0, 3.2, 3.1, -0.3),
                                   (5, 2.4, 3.2, -1.0), (8.2, 1.5, 2.7, -1.4), (9.4, 0.8, 1.8, -1.6)],
             R_BOOT, axis=(1, 0, 0), b1=(0, 1, 0), b2=(0, 0, 1), segs=12, power=3.0,
             centre=axis_centre((1, 0, 0), (0, -0.8, 0)))
    # The fist's triangles go in pointing outward too (their pole stays first).
    P = np.array(F.local)
    for i, (v0, v1, v2, c0, c1, c2) in enumerate(F.tris):
        if F.bone[v0].startswith("hand"):
            n = np.cross(P[v1] - P[v0], P[v2] - P[v0])
            centroid = (P[v0] + P[v1] + P[v2]) / 3
            ref = axis_centre((0, -1, 0))(centroid)
            if np.dot(n, centroid - ref) < 0:
                F.tris[i] = (v0, v2, v1, c0, c2, c1)
    return F


def keyed(q, keys):
    """Piecewise-linear curve over the cycle, keys [(phase, value)]."""
    q = q % 1.0
    for (p0, a), (p1, b) in zip(keys[:-1], keys[1:]):
        if p0 <= q <= p1:
            f = (q - p0) / (p1 - p0)
            f = f * f * (3 - 2 * f)
            return a + (b - a) * f
    return keys[-1][1]


HIP = [(0, 24), (0.5, -16), (1.0, 24)]
KNEE = [(0, 4), (0.12, 16), (0.4, 6), (0.6, 34), (0.74, 58), (0.9, 20), (1.0, 4)]
ANKLE = [(0, 8), (0.12, 0), (0.45, -4), (0.62, -20), (0.78, -6), (0.92, 10), (1.0, 8)]


def pose(phase):
    """World transform (R, origin) of every bone at a phase of the cycle."""
    T = {}
    twist = 5.0 * math.sin(2 * math.pi * phase)
    T["pelvis"] = (ry(twist), np.array([0.0, 28.0, 0.0]))

    def child(parent, offset, R_local):
        R, o = T[parent]
        return (R @ R_local, o + R @ np.asarray(offset, dtype=np.float64))

    T["spine"] = child("pelvis", (0, 3, 0), ry(-2.2 * twist) @ rz(-6))
    T["head"] = child("spine", (0.6, 23.2, 0), rz(6) @ ry(1.2 * twist))
    for side in (1, -1):
        s = "R" if side > 0 else "L"
        q = phase if side > 0 else phase + 0.5
        T["thigh" + s] = child("pelvis", (0, 0, 4.3 * side), rz(keyed(q, HIP)) @ rx(-2 * side))
        T["shin" + s] = child("thigh" + s, (0, -20, 0), rz(-keyed(q, KNEE)))
        T["foot" + s] = child("shin" + s, (0, -18.3, 0), rz(keyed(q, ANKLE) + 1.5))
        if side > 0:
            # The weapon arm: held forward, forearm level, a little bob.
            bob = math.sin(4 * math.pi * phase)
            T["upperR"] = child("spine", (0.3, 20.3, 10.6), rx(-9) @ ry(14) @ rz(26 + 2 * bob))
            T["foreR"] = child("upperR", (0, -15.5, 0), rz(62 + 1.5 * bob))
            T["handR"] = child("foreR", (0, -13, 0), rz(4))
        else:
            swing = -0.9 * (keyed(phase + 0.5, HIP) - 4)
            T["upperL"] = child("spine", (0.3, 20.3, -10.6), rx(8) @ rz(swing))
            T["foreL"] = child("upperL", (0, -15.5, 0), rz(16 + 0.35 * max(swing, 0)))
            T["handL"] = child("foreL", (0, -13, 0), rz(6))
    return T


def posed(F, phase):
    T = pose(phase)
    P = np.array(F.local)
    out = np.empty_like(P)
    for name, (R, o) in T.items():
        m = np.array([b == name for b in F.bone])
        out[m] = P[m] @ R.T + o
    # Stand on the ground: the lowest sole touches it.
    out[:, 1] += GROUND - out[:, 1].min()
    return out


def make(out):
    F = build_figure()
    tris = np.array(F.tris, dtype=np.int64)
    frames = [("walk%02d" % (k + 1), posed(F, k / FRAMES)) for k in range(FRAMES)]
    models = os.path.join(out, "Models")
    os.makedirs(models, exist_ok=True)
    path = os.path.join(models, "hero.md2")
    md2.write_md2(path, (SKIN, SKIN), F.coords, tris, frames)

    # The weapon triangle must be on the right fist, its first corner the tip.
    back = md2.read_md2(path)
    found = md2.front_triangle(back["frames"][0][1], back["triangles"])
    v0 = int(back["triangles"][found][0])
    first = back["frames"][0][1]
    hand = [i for i, b in enumerate(F.bone) if b == "handR"]
    assert F.bone[v0] == "handR" and first[v0, 0] >= first[hand, 0].max(), "weapon triangle is not the fist's tip"

    skin = paint_skin()
    Image.fromarray(common.to_u8(skin), "RGB").save(os.path.join(models, "texture.jpg"), format="JPEG",
                                                      quality=92, optimize=False, subsampling=0)
    print("hero.md2: %d vertices, %d triangles, %d frames" % (len(F.local), len(tris), FRAMES))
    return F, frames


if __name__ == "__main__":
    make(common.data_dir())
