#!/usr/bin/python3
"""Planet definition files and their textures under Planets/.

Usage: gen_planets.py [data dir]   (default: data/ at the repo root)

Every planet uses Models/planet.obj as its surface (the same sphere the game
uses for the cloud shell) and binds its own texture.  Textures are
equirectangular (512 x 256, north at the top) and computed from 3D noise on
the unit sphere, so they have no seam at the date line and no pinch at the
poles.  "Planets/earth.bmp", "Planets/cloud_mask.bmp" (the multiplied cloud
pass: white sky, grey cloud shade) and "Planets/cloud_mask2.bmp" (the added
pass: white clouds on black) are the files the game also uses for a planet
given as a bare model.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import save_bmp, save_png, smoothstep  # noqa: E402

W, H = 512, 256


def sphere_points(w=W, h=H):
    lon = (np.arange(w) + 0.5) / w * 2 * np.pi
    lat = np.pi / 2 - (np.arange(h) + 0.5) / h * np.pi
    lon, lat = np.meshgrid(lon, lat)
    x = np.cos(lat) * np.cos(lon)
    y = np.sin(lat)
    z = np.cos(lat) * np.sin(lon)
    return x, y, z, lat


def fbm(name, x, y, z, scale, octaves=6, gain=0.5):
    n = common.Noise3(common.seed_of(name))
    return n.fbm(x * scale, y * scale, z * scale, octaves=octaves, gain=gain)


def ramp(t, stops):
    """Colour ramp: stops = [(t, (r, g, b)), ...] ascending."""
    t = np.clip(t, stops[0][0], stops[-1][0])
    out = np.zeros(t.shape + (3,))
    for (t0, c0), (t1, c1) in zip(stops[:-1], stops[1:]):
        m = (t >= t0) & (t <= t1)
        f = ((t - t0) / max(t1 - t0, 1e-9))[m][:, None]
        out[m] = np.asarray(c0) * (1 - f) + np.asarray(c1) * f
    return out


def earth():
    x, y, z, lat = sphere_points()
    h = fbm("Planets/earth", x, y, z, 2.2, 7) + 0.25 * fbm("Planets/earth-c", x, y, z, 0.8, 3)
    sea = -0.02
    land = h > sea
    dry = fbm("Planets/earth-dry", x, y, z, 3.0, 4)
    alat = np.abs(lat) / (np.pi / 2)
    ocean = ramp(h, [(-0.6, (0.02, 0.06, 0.2)), (-0.15, (0.04, 0.14, 0.38)), (sea, (0.1, 0.32, 0.52))])
    green = ramp(h, [(sea, (0.2, 0.36, 0.14)), (0.25, (0.14, 0.28, 0.1)), (0.45, (0.4, 0.36, 0.28)),
                     (0.7, (0.85, 0.85, 0.85))])
    desert = ramp(h, [(sea, (0.72, 0.62, 0.4)), (0.4, (0.6, 0.48, 0.3)), (0.7, (0.85, 0.85, 0.85))])
    dmask = smoothstep(0.0, 0.25, dry - 0.3 * np.abs(alat - 0.3))[..., None]
    ground = green * (1 - dmask) + desert * dmask
    col = np.where(land[..., None], ground, ocean)
    ice = smoothstep(0.78, 0.86, alat + 0.08 * fbm("Planets/earth-ice", x, y, z, 4.0, 3))[..., None]
    col = col * (1 - ice) + ice * np.array([0.92, 0.95, 0.98])
    return col


def clouds():
    x, y, z, lat = sphere_points()
    # Swirled coordinates give the cloud bands some flow.
    wx = fbm("Planets/cloud-w", x, y, z, 1.5, 3) * 0.6
    c = fbm("Planets/clouds", x + wx, y * 1.4, z - wx, 2.5, 7, 0.55)
    c = smoothstep(0.1, 0.42, c + 0.1 * np.cos(lat * 6))
    return np.clip(c, 0, 1)


def mars():
    x, y, z, lat = sphere_points()
    h = fbm("Planets/mars", x, y, z, 2.0, 7)
    col = ramp(h, [(-0.5, (0.28, 0.12, 0.07)), (-0.1, (0.5, 0.22, 0.1)), (0.15, (0.72, 0.38, 0.2)),
                   (0.5, (0.82, 0.55, 0.36))])
    cr = craters("Planets/mars-cr", x, y, z, 90, 0.02, 0.09)
    col *= (1 + 0.25 * cr)[..., None]
    ice = smoothstep(0.86, 0.92, np.abs(lat) / (np.pi / 2))[..., None]
    return np.clip(col * (1 - ice) + ice * np.array([0.95, 0.92, 0.9]), 0, 1)


def craters(name, x, y, z, count, rmin, rmax):
    r = common.rng(name)
    out = np.zeros(x.shape)
    for _ in range(count):
        c = r.standard_normal(3)
        c /= np.linalg.norm(c)
        rad = r.uniform(rmin, rmax)
        d = np.arccos(np.clip(x * c[0] + y * c[1] + z * c[2], -1, 1)) / rad
        out += np.where(d < 1, -0.6 * (1 - d * d), 0) + np.exp(-((d - 1) ** 2) / 0.02) * 0.5
    return out


def mercury():
    x, y, z, lat = sphere_points()
    h = fbm("Planets/mercury", x, y, z, 3.0, 6)
    col = ramp(h, [(-0.5, (0.22, 0.21, 0.2)), (0.0, (0.45, 0.43, 0.41)), (0.5, (0.62, 0.6, 0.57))])
    cr = craters("Planets/mercury-cr", x, y, z, 220, 0.01, 0.12)
    return np.clip(col * (1 + 0.3 * cr)[..., None], 0, 1)


def venus():
    x, y, z, lat = sphere_points()
    w = fbm("Planets/venus-w", x, y, z, 1.2, 3)
    h = fbm("Planets/venus", x + w, y * 3.0 + w, z - w, 2.0, 6)
    return np.clip(ramp(h + 0.15 * np.sin(lat * 5 + w * 4),
                        [(-0.6, (0.62, 0.5, 0.3)), (0.0, (0.86, 0.74, 0.5)), (0.5, (0.98, 0.92, 0.74))]), 0, 1)


def banded(name, stops, bands, turb, spot=None):
    x, y, z, lat = sphere_points()
    w = fbm(name + "-w", x, y, z, 2.5, 5)
    t = np.sin(lat * bands + turb * w * 3.0) * 0.5 + 0.5
    t += 0.15 * fbm(name, x * 0.5, y * 8, z * 0.5, 2.0, 5)
    col = ramp(t, stops)
    if spot is not None:
        lon0, lat0, rx, ry, colour = spot
        lon = np.arctan2(z, x)
        dl = np.angle(np.exp(1j * (lon - lon0)))
        d = (dl / rx) ** 2 + ((lat - lat0) / ry) ** 2
        swirl = smoothstep(1.0, 0.3, d + 0.3 * w)
        col = col * (1 - swirl[..., None]) + swirl[..., None] * np.asarray(colour)
    return np.clip(col, 0, 1)


def pluto():
    x, y, z, lat = sphere_points()
    h = fbm("Planets/pluto", x, y, z, 2.5, 6)
    col = ramp(h, [(-0.5, (0.3, 0.2, 0.15)), (0.0, (0.62, 0.5, 0.4)), (0.4, (0.85, 0.78, 0.68))])
    # A pale heart-shaped plain of nitrogen ice.
    lon = np.arctan2(z, x)
    a = (lon - 1.0) / 0.5
    b = (lat + 0.05) / 0.45
    heart = (a * a + b * b - 1) ** 3 - a * a * b ** 3
    plain = smoothstep(0.05, -0.1, heart + 0.05 * fbm("Planets/pluto-p", x, y, z, 5, 3))
    col = col * (1 - plain[..., None]) + plain[..., None] * np.array([0.93, 0.9, 0.86])
    cr = craters("Planets/pluto-cr", x, y, z, 40, 0.02, 0.08)
    return np.clip(col * (1 + 0.2 * cr)[..., None], 0, 1)


def star():
    """The system's sun for the mission map: white-hot granulation, darker
    towards the limb's cooler spots."""
    x, y, z, lat = sphere_points()
    g = fbm("Planets/star", x, y, z, 9.0, 5) + 0.5 * fbm("Planets/star-s", x, y, z, 2.0, 3)
    return np.clip(ramp(g, [(-0.8, (0.85, 0.35, 0.05)), (-0.1, (1.0, 0.72, 0.25)), (0.4, (1.0, 0.95, 0.75)),
                            (0.9, (1.0, 1.0, 0.95))]), 0, 1)


def ring_texture():
    """Saturn's rings across u (inner edge at u = 0), alpha carries the gaps."""
    w, h = 256, 8
    u = (np.arange(w) + 0.5) / w
    r = common.rng("Planets/saturn_ring")
    fine = np.cumsum(r.standard_normal(w)) * 0.04
    dens = 0.55 + 0.3 * np.sin(u * 60) * np.sin(u * 13 + 1) + fine - fine.mean()
    dens *= smoothstep(0.0, 0.05, u) * smoothstep(1.0, 0.9, u)
    dens *= 1 - 0.9 * np.exp(-((u - 0.62) ** 2) / 0.0006)  # the big gap
    dens *= 1 - 0.6 * np.exp(-((u - 0.86) ** 2) / 0.0002)
    dens = np.clip(dens, 0, 1)
    col = np.stack([0.85 + 0.1 * u, 0.78 + 0.05 * u, 0.62 + 0.0 * u], axis=-1) * (0.7 + 0.3 * dens[:, None])
    rgb = np.broadcast_to(col[None], (h, w, 3))
    alpha = np.broadcast_to(dens[None], (h, w))
    return np.ascontiguousarray(rgb), np.ascontiguousarray(alpha)


PLANETS = [
    # name, texture, clouds, ring, haze colour
    ("earth", "Planets/earth.bmp", True, None, (0.10, 0.16, 0.38)),
    ("mars", "Planets/mars.png", False, None, (0.18, 0.08, 0.04)),
    ("mercury", "Planets/mercury.png", False, None, None),
    ("venus", "Planets/venus.png", False, None, (0.26, 0.22, 0.12)),
    ("jupiter", "Planets/jupiter.png", False, None, (0.18, 0.13, 0.08)),
    ("saturn", "Planets/saturn.png", False, "Planets/saturn_ring.png", (0.18, 0.15, 0.09)),
    ("uranus", "Planets/uranus.png", False, None, (0.10, 0.2, 0.22)),
    ("neptune", "Planets/neptune.png", False, None, (0.06, 0.1, 0.3)),
    ("pluto", "Planets/pluto.png", False, None, None),
    ("star", "Planets/star.png", False, None, (0.5, 0.3, 0.08)),
]


def main():
    root = common.data_dir()
    save_bmp(root, "Planets/earth.bmp", earth())
    c = clouds()
    save_bmp(root, "Planets/cloud_mask.bmp", np.repeat((1.0 - 0.45 * c)[..., None], 3, axis=2))
    save_bmp(root, "Planets/cloud_mask2.bmp", np.repeat((0.92 * c)[..., None], 3, axis=2))
    save_png(root, "Planets/mars.png", mars())
    save_png(root, "Planets/mercury.png", mercury())
    save_png(root, "Planets/venus.png", venus())
    save_png(root, "Planets/jupiter.png", banded(
        "Planets/jupiter", [(0.0, (0.55, 0.4, 0.3)), (0.35, (0.8, 0.62, 0.45)), (0.6, (0.93, 0.86, 0.74)),
                            (1.0, (0.7, 0.5, 0.36))], 14, 0.6, (2.0, -0.35, 0.35, 0.12, (0.75, 0.32, 0.2))))
    save_png(root, "Planets/saturn.png", banded(
        "Planets/saturn", [(0.0, (0.72, 0.6, 0.42)), (0.5, (0.9, 0.82, 0.62)), (1.0, (0.8, 0.7, 0.5))], 10, 0.25))
    save_png(root, "Planets/uranus.png", banded(
        "Planets/uranus", [(0.0, (0.55, 0.78, 0.82)), (1.0, (0.68, 0.88, 0.9))], 6, 0.1))
    save_png(root, "Planets/neptune.png", banded(
        "Planets/neptune", [(0.0, (0.1, 0.2, 0.55)), (0.6, (0.2, 0.36, 0.78)), (1.0, (0.45, 0.6, 0.9))], 9, 0.5,
        (-1.0, -0.3, 0.25, 0.1, (0.06, 0.1, 0.3))))
    save_png(root, "Planets/pluto.png", pluto())
    save_png(root, "Planets/star.png", star())
    rgb, alpha = ring_texture()
    save_png(root, "Planets/saturn_ring.png", rgb, alpha)
    for name, tex, has_clouds, ring, haze in PLANETS:
        lines = ["planetModel: Models/planet.obj", "planetTexture: %s" % tex]
        if has_clouds:
            lines += ["cloudLayer: Planets/cloud_mask.bmp", "cloudMask: Planets/cloud_mask2.bmp"]
        if ring:
            lines.append("ringTexture: %s" % ring)
        if haze:
            lines.append("hazeColor: %.3f\t%.3f\t%.3f" % haze)
        with open(common.out_path(root, "Planets/%s.planet" % name), "w", newline="\n") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
