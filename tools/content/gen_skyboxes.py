#!/usr/bin/python3
"""Sky-box faces: procedural nebulae and star fields.

Every texel is computed from its 3D view direction, so the six faces of a set
meet without seams.  The face frames follow the sky-box geometry the game
draws (cube of half-size 10; for each face the direction of texture
coordinate (s, t) below, t = 0 at the bottom of the picture, since the image
loader flips rows):

  right  (+1, 2t-1, 2s-1)     left   (-1, 2t-1, 1-2s)
  top    (2s-1, +1, 2t-1)     bottom (2s-1, -1, 1-2t)
  front  (2s-1, 2t-1, -1)     back   (1-2s, 2t-1, +1)
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import smoothstep  # noqa: E402

SIZE = 512

# name, normal, s axis, t axis  (direction = normal + (2s-1) s_axis + (2t-1) t_axis)
FACES = [
    ("right1", (1, 0, 0), (0, 0, 1), (0, 1, 0)),
    ("left2", (-1, 0, 0), (0, 0, -1), (0, 1, 0)),
    ("top3", (0, 1, 0), (1, 0, 0), (0, 0, 1)),
    ("bottom4", (0, -1, 0), (1, 0, 0), (0, 0, -1)),
    ("front5", (0, 0, -1), (1, 0, 0), (0, 1, 0)),
    ("back6", (0, 0, 1), (-1, 0, 0), (0, 1, 0)),
]

# Each set: a palette (dust glow, emission, hot highlights), the tilt of its
# bright band and a seed name.
SKIES = [
    ("RedNebula", dict(low=(0.30, 0.04, 0.06), mid=(0.85, 0.22, 0.10), high=(1.0, 0.75, 0.45),
                       accent=(0.35, 0.08, 0.30), band=(0.3, 0.9, 0.3))),
    ("PurpleNebulae", dict(low=(0.14, 0.04, 0.28), mid=(0.55, 0.20, 0.80), high=(0.95, 0.75, 1.0),
                           accent=(0.10, 0.25, 0.60), band=(0.8, 0.3, -0.5))),
    ("GreenNebula", dict(low=(0.04, 0.26, 0.20), mid=(0.20, 0.85, 0.55), high=(0.85, 1.0, 0.65),
                         accent=(0.05, 0.20, 0.45), band=(-0.4, 0.8, 0.45))),
]


def face_dirs(normal, s_axis, t_axis, n):
    c = (np.arange(n) + 0.5) / n
    s = c[None, :]
    t = 1.0 - c[:, None]  # row 0 is the top of the picture
    d = (np.asarray(normal, float)[None, None, :]
         + (2 * s - 1)[:, :, None] * np.asarray(s_axis, float)[None, None, :]
         + (2 * t - 1)[:, :, None] * np.asarray(t_axis, float)[None, None, :])
    return d / np.linalg.norm(d, axis=2, keepdims=True)


def nebula(d, name, p):
    noise = common.Noise3(common.seed_of(name + "-nebula"))
    noise2 = common.Noise3(common.seed_of(name + "-dust"))
    x, y, z = d[:, :, 0], d[:, :, 1], d[:, :, 2]
    band_axis = np.asarray(p["band"], float)
    band_axis /= np.linalg.norm(band_axis)
    # Warp the lookup a little for wispy, non-lattice shapes.
    wx = noise.fbm(x * 1.5 + 11, y * 1.5, z * 1.5, octaves=3)
    wy = noise.fbm(x * 1.5, y * 1.5 + 23, z * 1.5, octaves=3)
    wz = noise.fbm(x * 1.5, y * 1.5, z * 1.5 + 37, octaves=3)
    qx, qy, qz = x + 0.45 * wx, y + 0.45 * wy, z + 0.45 * wz
    big = noise.fbm(qx * 1.7, qy * 1.7, qz * 1.7, octaves=6)
    fine = noise.fbm(qx * 5.0 + 3, qy * 5.0, qz * 5.0, octaves=5)
    band = np.exp(-((x * band_axis[0] + y * band_axis[1] + z * band_axis[2]) ** 2) / 0.18)
    density = smoothstep(-0.25, 0.55, big) * (0.35 + 0.65 * band)
    emission = np.clip(density * (0.55 + 0.6 * fine), 0, 1.5)
    dust = smoothstep(0.05, 0.45, noise2.fbm(x * 3.2, y * 3.2, z * 3.2, octaves=5)) * 0.75
    low = np.asarray(p["low"])
    mid = np.asarray(p["mid"])
    high = np.asarray(p["high"])
    accent = np.asarray(p["accent"])
    acc = smoothstep(0.0, 0.6, noise2.fbm(x * 2.0 + 7, y * 2.0, z * 2.0, octaves=4))
    rgb = (emission[:, :, None] * low * 1.3
           + (emission ** 2)[:, :, None] * mid * 0.9
           + (smoothstep(0.8, 1.4, emission) ** 2)[:, :, None] * high * 0.6
           + (acc * density * 0.5)[:, :, None] * accent)
    rgb *= (1.0 - dust * smoothstep(0.1, 0.6, density))[:, :, None]
    return rgb + 0.008


def star_list(name, count):
    r = common.rng(name + "-stars")
    v = r.standard_normal((count, 3))
    v /= np.linalg.norm(v, axis=1, keepdims=True)
    mag = r.random(count) ** 12 * 1.6 + 0.025
    temp = r.random(count)
    tint = np.stack([0.8 + 0.2 * temp, 0.85 + 0.1 * np.ones(count), 1.0 - 0.25 * temp], axis=1)
    return v, mag, tint


def face_texels(face, stars, n):
    """The texel (column, row) each star of this face falls on, with the
    stars kept: a star belongs to the one face its direction points into."""
    _, normal, s_axis, t_axis = face
    v, mag, tint = stars
    dn = v @ np.asarray(normal, float)
    keep = dn > 0.3
    v, mag, tint, dn = v[keep], mag[keep], tint[keep], dn[keep]
    p = v / dn[:, None]
    s = (p @ np.asarray(s_axis, float) + 1) / 2
    t = (p @ np.asarray(t_axis, float) + 1) / 2
    keep = (s >= 0) & (s < 1) & (t >= 0) & (t < 1)
    ix = np.floor(s[keep] * n).astype(int)
    iy = np.floor((1 - t[keep]) * n).astype(int)
    return np.clip(ix, 0, n - 1), np.clip(iy, 0, n - 1), mag[keep], tint[keep]


def add_stars(img, face, stars, n):
    """The game draws the faces with nearest filtering, a texel showing as
    a block of 2 to 4 pixels (950x650 to 1920x1080): a star is one texel,
    never a spread of them, which would show as a square. Only the
    brightest few get a dim texel on each side, a small cross that reads
    as a star's glint rather than a block."""
    ix, iy, mag, tint = face_texels(face, stars, n)
    np.add.at(img, (iy, ix), tint * mag[:, None])
    bright = mag > 1.2
    for dx, dy in ((1, 0), (-1, 0), (0, 1), (0, -1)):
        x = ix[bright] + dx
        y = iy[bright] + dy
        ok = (x >= 0) & (x < n) & (y >= 0) & (y < n)
        np.add.at(img, (y[ok], x[ok]), tint[bright][ok] * (0.22 * mag[bright][ok])[:, None])


def main():
    root = common.data_dir()
    for name, palette in SKIES:
        stars = star_list(name, 14000)
        for face in FACES:
            d = face_dirs(face[1], face[2], face[3], SIZE)
            img = nebula(d, name, palette)
            add_stars(img, face, stars, SIZE)
            # Soft tone curve keeps bright cores from clipping flat.
            img = 1.0 - np.exp(-img * 2.4)
            common.save_png(root, "Textures/SkyScapes/%s_%s.png" % (name, face[0]), np.clip(img, 0, 1))
        print("sky", name)


if __name__ == "__main__":
    main()
