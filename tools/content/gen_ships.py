#!/usr/bin/python3
"""Ship models, their textures and the ship definition files.

Usage: gen_ships.py [data dir]   (default: data/ at the repo root)

Writes Models/<model>.obj/.mtl with shared hull textures and normal maps
(map_Kn) in Models/, and Ships/<name>.ship in the layout the game's own
ship writer uses (same key order, %f numbers), so a load and save of a
shipped file gives it back unchanged.

Model coordinates: nose along +z, up +y; a ship in its default attitude
(side axis (-1, 0, 0)) shows its model axes unchanged in the world.
Model names carry the words the game tests: the carrier "Talvok-1" (ships
dock and respawn in it facing forward), the alien craft "alien" (yellow
cannon sound) and the alien satellite also "Alien" (docking faces forward),
the frigate "icarus" (escort pilots guard it).

Capital ships (those with a dockingStation line) name a segment file
"Ships/<name>.seg"; the game builds the grid and writes that file itself.
"""
import math
import os
import sys

import numpy as np
from PIL import Image

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import meshlib as ml  # noqa: E402
import shiptex  # noqa: E402

# ---------------------------------------------------------------- materials

# name -> (texture, normal map or None, Ka, Kd, Ks, Ns).  Names never contain
# one another: the game matches material names by substring.
MATERIALS = {
    "plating": ("hull_service.png", "hull_service_n.png", 0.55, (1.0, 1.0, 1.0), 0.5, 40),
    "gunmetal": ("hull_dark.png", "hull_dark_n.png", 0.5, (1.0, 1.0, 1.0), 0.6, 50),
    "erisblue": ("hull_eris.png", "hull_eris_n.png", 0.55, (1.0, 1.0, 1.0), 0.6, 50),
    "rustplate": ("hull_pirate.png", "hull_pirate_n.png", 0.5, (1.0, 1.0, 1.0), 0.35, 25),
    "stationskin": ("hull_station.png", "hull_station_n.png", 0.6, (1.0, 1.0, 1.0), 0.4, 30),
    "canopy": ("glass.png", "glass_n.png", 0.4, (0.8, 0.9, 1.0), 1.0, 90),
    "nozzle": ("engine.png", None, 1.5, (1.0, 1.0, 1.0), 0.0, 1),
    "lamps": ("lamps.png", None, 1.5, (1.0, 1.0, 1.0), 0.0, 1),
    "deck": ("hangar.png", "hangar_n.png", 0.8, (1.0, 1.0, 1.0), 0.3, 20),
    "chitin": ("alien.png", "alien_n.png", 0.5, (1.0, 1.0, 1.0), 0.7, 35),
    "violetshell": ("alien.png", "alien_n.png", 0.5, (0.85, 0.6, 1.0), 0.8, 40),
    "biolume": ("alien_glow.png", None, 1.5, (1.0, 1.0, 1.0), 0.2, 10),
    "stone": ("rock.png", "rock_n.png", 0.45, (1.0, 1.0, 1.0), 0.08, 8),
    "darkrock": ("rock.png", "rock_n.png", 0.45, (0.72, 0.66, 0.6), 0.08, 8),
    "ice": ("ice.png", "ice_n.png", 0.7, (0.9, 0.97, 1.0), 1.0, 80),
    "frame": ("hull_dark.png", "hull_dark_n.png", 0.5, (0.8, 0.8, 0.85), 0.5, 40),
}


def write_textures(models):
    def png(name, rgb):
        h, w = rgb.shape[:2]
        assert w & (w - 1) == 0 and h & (h - 1) == 0, name
        Image.fromarray(common.to_u8(rgb), "RGB").save(os.path.join(models, name), format="PNG",
                                                         optimize=False, compress_level=9)

    c, n = shiptex.panels(512, "Models/hull_service", (0.70, 0.72, 0.76), accent=(0.16, 0.30, 0.62),
                          stripes=0.025, lights=0.05, min_size=20)
    png("hull_service.png", c)
    png("hull_service_n.png", n)
    c, n = shiptex.panels(256, "Models/hull_dark", (0.30, 0.31, 0.34), accent=(0.55, 0.42, 0.12),
                          stripes=0.05, min_size=14, grime=0.45)
    png("hull_dark.png", c)
    png("hull_dark_n.png", n)
    c, n = shiptex.panels(256, "Models/hull_eris", (0.20, 0.34, 0.62), accent=(0.85, 0.86, 0.88),
                          stripes=0.14, min_size=14, grime=0.25)
    png("hull_eris.png", c)
    png("hull_eris_n.png", n)
    c, n = shiptex.panels(256, "Models/hull_pirate", (0.42, 0.24, 0.16), accent=(0.75, 0.62, 0.15),
                          stripes=0.12, min_size=12, grime=0.7, tone=0.2)
    png("hull_pirate.png", c)
    png("hull_pirate_n.png", n)
    c, n = shiptex.panels(512, "Models/hull_station", (0.78, 0.78, 0.76), accent=(0.62, 0.22, 0.12),
                          stripes=0.04, lights=0.22, min_size=16, grime=0.25)
    png("hull_station.png", c)
    png("hull_station_n.png", n)
    c, n = shiptex.glass(128, "Models/glass")
    png("glass.png", c)
    png("glass_n.png", n)
    png("engine.png", shiptex.engine_glow(64, "Models/engine"))
    png("lamps.png", shiptex.lights_strip(32))
    c, n = shiptex.hangar_floor(256, "Models/hangar")
    png("hangar.png", c)
    png("hangar_n.png", n)
    c, n = shiptex.organic(256, "Models/alien", (0.28, 0.36, 0.22), (0.42, 0.12, 0.40))
    png("alien.png", c)
    png("alien_n.png", n)
    png("alien_glow.png", shiptex.engine_glow(64, "Models/alien_glow", hot=(0.75, 1.0, 0.55), cool=(0.2, 0.6, 0.35)))
    c, n = shiptex.rock(256, "Models/rock", (0.52, 0.48, 0.43), (0.16, 0.14, 0.13))
    png("rock.png", c)
    png("rock_n.png", n)
    c, n = shiptex.ice(256, "Models/ice")
    png("ice.png", c)
    png("ice_n.png", n)


def write_mtl(path, mats):
    lines = []
    for m in mats:
        tex, nrm, ka, kd, ks, ns = MATERIALS[m]
        lines.append("newmtl %s" % m)
        lines.append("Ka %.2f %.2f %.2f" % (ka, ka, ka))
        lines.append("Kd %.2f %.2f %.2f" % tuple(kd))
        lines.append("Ks %.2f %.2f %.2f" % (ks, ks, ks))
        lines.append("Ns %d" % ns)
        lines.append("map_Kd %s" % tex)
        if nrm:
            lines.append("map_Kn %s" % nrm)
        lines.append("")
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines))


# ---------------------------------------------------------------- shared parts

def add_nozzle(mesh, exit_pt, r, length, shell="gunmetal", segs=16, direction=(0, 0, -1)):
    shell_t, inside_t = ml.nozzle(exit_pt, direction, length, r * 1.08, r, r * 0.8, r * 0.9, segs)
    mesh.add(shell_t, shell, crease=40)
    mesh.add(inside_t, "nozzle", crease=60)


def add_gun(mesh, muzzle, r, length, mat="gunmetal", segs=10):
    m = np.asarray(muzzle, dtype=np.float64)
    mesh.add(ml.cylinder(m - np.array([0, 0, length]), m, r, segs), mat, crease=40)
    mesh.add(ml.cylinder(m - np.array([0, 0, length * 0.45]), m - np.array([0, 0, length * 0.3]), r * 1.6, segs),
             mat, crease=40)


def hangar(mesh, lo, hi, wall, open_axis=2, open_sign=1, lamp_rows=2):
    """Hollow box lo..hi open on one face (axis, sign): outer shell, inner
    walls, a deck floor and lamp strips along the inside of the ceiling."""
    lo = np.asarray(lo, dtype=np.float64)
    hi = np.asarray(hi, dtype=np.float64)
    ilo = lo + wall
    ihi = hi - wall
    if open_sign > 0:
        ihi[open_axis] = hi[open_axis]
    else:
        ilo[open_axis] = lo[open_axis]
    outer = ml.box(lo, hi)
    inner = ml.box(ilo, ihi)[:, [0, 2, 1]]  # facing inwards

    def drop_face(tris, value, axis):
        keep = ~np.all(np.abs(tris[:, :, axis] - value) < 1e-6, axis=1)
        return tris[keep]

    end = hi[open_axis] if open_sign > 0 else lo[open_axis]
    outer = drop_face(outer, end, open_axis)
    inner = drop_face(inner, end, open_axis)
    # The floor of the inner box (faces at ilo.y) is the deck.
    floor = np.all(np.abs(inner[:, :, 1] - ilo[1]) < 1e-6, axis=1)
    mesh.add(outer, "gunmetal", crease=30)
    mesh.add(inner[~floor], "gunmetal", crease=30)
    mesh.add(inner[floor], "deck", crease=30, uv_scale=1.0 / max(ihi[0] - ilo[0], 1e-3))
    # Rim around the opening.
    a = [k for k in range(3) if k != open_axis]
    o = np.array([lo, hi])
    i = np.array([ilo, ihi])

    def pt(src, ca, cb):
        p = np.zeros(3)
        p[a[0]] = src[ca][a[0]]
        p[a[1]] = src[cb][a[1]]
        p[open_axis] = end
        return p

    ring_o = [pt(o, 0, 0), pt(o, 1, 0), pt(o, 1, 1), pt(o, 0, 1)]
    ring_i = [pt(i, 0, 0), pt(i, 1, 0), pt(i, 1, 1), pt(i, 0, 1)]
    rim = []
    for k in range(4):
        p0, p1 = ring_o[k], ring_o[(k + 1) % 4]
        q0, q1 = ring_i[k], ring_i[(k + 1) % 4]
        rim += [(p0, p1, q1), (p0, q1, q0)]
    rim = np.array(rim)
    n = ml.tri_normals(rim)
    want = np.zeros(3)
    want[open_axis] = open_sign
    if (n @ want).sum() < 0:
        rim = rim[:, [0, 2, 1]]
    mesh.add(rim, "gunmetal", crease=30)
    # Lamp strips under the ceiling along the open axis.
    span = [ilo[open_axis] + wall, ihi[open_axis] - wall]
    for k in range(lamp_rows):
        f = (k + 1) / (lamp_rows + 1)
        side = [k for k in a if k != 1][0]
        c = np.zeros(3)
        c[side] = ilo[side] + (ihi[side] - ilo[side]) * f
        c[1] = ihi[1] - 0.4
        s = np.full(3, 1.0)
        s[open_axis] = span[1] - span[0]
        c[open_axis] = (span[0] + span[1]) / 2
        s[1] = 0.6
        mesh.add(ml.oriented_box(c, s, np.eye(3)), "lamps", crease=10)


# ---------------------------------------------------------------- fighters

def aphex():
    """Fighter1: the Service's standard fighter. Slim fuselage, swept wings
    with wingtip cannons, a bubble canopy, twin engines and tail fins."""
    m = ml.Mesh(uv_scale=1 / 8.0)
    r = common.rng("Models/aphex")
    body = [dict(z=-7.0, w=1.3, h=1.0), dict(z=-6.0, w=1.7, h=1.25), dict(z=-3.0, w=1.9, h=1.45),
            dict(z=0.5, w=1.7, h=1.5, bottom=1.2), dict(z=3.5, w=1.25, h=1.1, bottom=0.9),
            dict(z=6.0, w=0.75, h=0.7, bottom=0.5), dict(z=8.2, w=0.25, h=0.25, bottom=0.2),
            dict(z=9.0, w=0.05, h=0.05, bottom=0.05)]
    fus = ml.hull(body, n=32, power=2.4)
    m.add(fus, "plating", crease=50)
    canopy = [dict(z=-1.0, w=0.2, h=0.1, bottom=0.0, y=1.2), dict(z=0.0, w=0.75, h=0.7, bottom=0.0, y=1.2),
              dict(z=2.0, w=0.8, h=0.85, bottom=0.0, y=1.15), dict(z=3.8, w=0.55, h=0.45, bottom=0.0, y=0.95),
              dict(z=4.8, w=0.12, h=0.1, bottom=0.0, y=0.8)]
    m.add(ml.hull(canopy, n=24, power=2.0), "canopy", crease=70)
    half = ml.Mesh(uv_scale=1 / 8.0)
    half.add(ml.wing((1.4, -0.3, 2.2), None, 6.2, -4.2, 6.0, 1.8, thick=0.07, dihedral=-0.04, n=16, steps=6),
             "plating", crease=40)
    # Wingtip cannon pod.
    half.add(ml.lathe([(-0.6, 0.0), (-0.4, 0.32), (2.5, 0.32), (3.2, 0.18), (3.2, 0.0)], 12, (7.55, -0.55, -2.0)),
             "gunmetal", crease=40)
    add_gun(half, (7.55, -0.55, 2.2), 0.11, 1.8)
    # Engine nacelle and nozzle.
    half.add(ml.hull([dict(z=-6.6, w=0.85, h=0.85, x=2.2, y=-0.35), dict(z=-4.0, w=0.95, h=0.95, x=2.2, y=-0.35),
                      dict(z=-0.5, w=0.8, h=0.8, x=2.1, y=-0.35), dict(z=1.0, w=0.3, h=0.35, x=1.8, y=-0.35)],
                     n=20, power=2.0, close_start=False), "gunmetal", crease=45)
    add_nozzle(half, (2.2, -0.35, -6.6), 0.72, 1.2, segs=16)
    # Canted tail fin.
    fin = ml.wing((0, 0, 0), None, 2.8, -2.2, 2.8, 1.0, thick=0.06, n=10, steps=3)
    fin = (fin[0] @ ml.rot_z(math.radians(75)).T + np.array([1.3, 0.6, -3.6]), fin[1])
    half.add(fin, "plating", crease=40)
    # Intake scoop.
    half.add(ml.hull([dict(z=-0.5, w=0.45, h=0.45, x=1.45, y=0.35), dict(z=2.2, w=0.55, h=0.5, x=1.35, y=0.4)],
                     n=12, power=3.0), "gunmetal", crease=40)
    m.extend(half.with_mirror_x())
    # Belly sensor and dorsal greebles.
    m.add(ml.greebles(fus[0], 70, r, size=(0.15, 0.45), height=(0.05, 0.2), normal_min=((0, 1, 0), 0.3)), "gunmetal",
          uv_scale=1.0)
    m.add(ml.greebles(fus[0], 40, r, size=(0.15, 0.4), height=(0.05, 0.15), normal_min=((0, -1, 0), 0.4)), "gunmetal",
          uv_scale=1.0)
    info = dict(exhausts=[((2.2, -0.35, -6.7), (0.7, 0.7, 1.2), (0, 0, 0)), ((-2.2, -0.35, -6.7), (0.7, 0.7, 1.2), (0, 0, 0))],
                guns=[((7.55, -0.55, 2.4), (1.0, 1.2, 12.0), "Textures/laser.png", 8, 12, 50),
                      ((-7.55, -0.55, 2.4), (1.0, 1.2, 12.0), "Textures/laser.png", 8, 12, 50),
                      ((0.0, -1.4, 2.0), (1.0, 1.0, 1.0), "missile", 40, 10, 50)])
    return m, info


def eris(mat):
    """Eris: the heavy twin-boom fighter; blue in Service colours, rust-red
    when the pirates fly it.  Central cockpit pod, two engine booms joined by
    a broad wing, forward canards and chin cannons."""
    m = ml.Mesh(uv_scale=1 / 8.0)
    r = common.rng("Models/eris")
    pod = [dict(z=-5.0, w=1.5, h=1.2), dict(z=-3.0, w=1.9, h=1.6, bottom=1.3), dict(z=1.0, w=1.8, h=1.7, bottom=1.4),
           dict(z=4.5, w=1.2, h=1.1, bottom=1.0), dict(z=7.0, w=0.45, h=0.4, bottom=0.5), dict(z=8.0, w=0.08, h=0.08)]
    pod_t = ml.hull(pod, n=32, power=2.8)
    m.add(pod_t, mat, crease=45)
    canopy = [dict(z=-0.5, w=0.2, h=0.1, bottom=0.0, y=1.4), dict(z=0.6, w=0.95, h=0.7, bottom=0.0, y=1.4),
              dict(z=3.0, w=0.85, h=0.75, bottom=0.0, y=1.25), dict(z=5.0, w=0.15, h=0.1, bottom=0.0, y=0.9)]
    m.add(ml.hull(canopy, n=24, power=2.2), "canopy", crease=70)
    half = ml.Mesh(uv_scale=1 / 8.0)
    boom = [dict(z=-9.0, w=1.15, h=1.15, x=4.6), dict(z=-7.0, w=1.35, h=1.35, x=4.6), dict(z=0.0, w=1.2, h=1.25, x=4.6),
            dict(z=4.5, w=0.9, h=0.9, x=4.6), dict(z=6.5, w=0.4, h=0.4, x=4.6), dict(z=7.2, w=0.1, h=0.1, x=4.6)]
    boom_t = ml.hull(boom, n=24, power=2.2, close_start=False)
    half.add(boom_t, mat, crease=45)
    add_nozzle(half, (4.6, 0.0, -9.0), 1.0, 1.0, segs=18)
    # Main wing between pod and boom, and an outer wing beyond the boom.
    half.add(ml.wing((1.2, -0.2, 1.5), None, 3.6, -1.5, 6.5, 5.0, thick=0.08, n=14, steps=3), mat, crease=40)
    half.add(ml.wing((5.6, -0.2, -0.5), None, 3.4, -2.8, 4.6, 1.6, thick=0.06, dihedral=0.12, n=12, steps=4),
             mat, crease=40)
    # Canard.
    half.add(ml.wing((1.4, 0.3, 6.0), None, 1.8, -0.9, 1.6, 0.6, thick=0.06, n=10, steps=2), "gunmetal", crease=40)
    # Vertical fin on the boom.
    fin = ml.wing((0, 0, 0), None, 2.6, -2.0, 3.2, 1.2, thick=0.06, n=10, steps=3)
    half.add((fin[0] @ ml.rot_z(math.radians(90)).T + np.array([4.6, 1.0, -5.0]), fin[1]), mat, crease=40)
    add_gun(half, (1.0, -1.5, 6.0), 0.15, 3.0)
    half.add(ml.oriented_box((1.0, -1.35, 3.0), (0.6, 0.5, 3.0), np.eye(3)), "gunmetal", crease=30)
    m.extend(half.with_mirror_x())
    m.add(ml.greebles(pod_t[0], 60, r, size=(0.15, 0.5), height=(0.05, 0.2), normal_min=((0, 1, 0), 0.2)), "gunmetal",
          uv_scale=1.0)
    m.add(ml.greebles(boom_t[0], 80, r, size=(0.12, 0.4), height=(0.04, 0.15)), "gunmetal", uv_scale=1.0)
    laser = "Textures/laserRed.png" if mat == "rustplate" else "Textures/laser.png"
    info = dict(exhausts=[((4.6, 0.0, -9.1), (0.95, 0.95, 1.4), (0, 0, 0)), ((-4.6, 0.0, -9.1), (0.95, 0.95, 1.4), (0, 0, 0))],
                guns=[((1.0, -1.5, 6.2), (1.0, 1.5, 14.0), laser, 12, 15, 40),
                      ((-1.0, -1.5, 6.2), (1.0, 1.5, 14.0), laser, 12, 15, 40),
                      ((0.0, -1.6, 0.0), (1.0, 1.0, 1.0), "missile", 50, 10, 50)])
    return m, info


def cobra():
    """Pirate interceptor: a needle fuselage under a broad flat 'hood' wing,
    one big engine and two spiked fins."""
    m = ml.Mesh(uv_scale=1 / 8.0)
    r = common.rng("Models/cobra")
    body = [dict(z=-6.5, w=1.4, h=1.4), dict(z=-4.0, w=1.6, h=1.5), dict(z=2.0, w=1.1, h=1.0),
            dict(z=7.0, w=0.55, h=0.5), dict(z=10.5, w=0.12, h=0.12), dict(z=11.0, w=0.02, h=0.02)]
    body_t = ml.hull(body, n=28, power=2.2, close_start=False)
    m.add(body_t, "rustplate", crease=45)
    add_nozzle(m, (0.0, 0.0, -6.5), 1.25, 1.2, segs=20)
    # Hood: a flat blade wing with a forward curve.
    hood = []
    for k, (z, w, t) in enumerate([(-3.0, 2.0, 0.45), (-1.0, 4.6, 0.40), (1.5, 5.8, 0.35), (3.5, 5.0, 0.3),
                                   (5.0, 3.0, 0.25), (6.0, 0.8, 0.2)]):
        ring = ml.superellipse(w, t, 20, 2.2, t * 0.7, z, 0.0, 0.9)
        # Droop the hood's edges like a cobra's neck.
        ring[:, 1] -= 0.18 * (ring[:, 0] / max(w, 1e-3)) ** 2 * w * 0.35
        hood.append(ring)
    hood_t = ml.loft(hood)
    m.add(hood_t, "rustplate", crease=40)
    canopy = [dict(z=2.0, w=0.15, h=0.1, bottom=0.0, y=1.1), dict(z=3.0, w=0.6, h=0.55, bottom=0.0, y=1.1),
              dict(z=5.0, w=0.45, h=0.4, bottom=0.0, y=0.9), dict(z=6.2, w=0.1, h=0.1, bottom=0.0, y=0.7)]
    m.add(ml.hull(canopy, n=20, power=2.0), "canopy", crease=70)
    half = ml.Mesh(uv_scale=1 / 8.0)
    fin = ml.wing((0, 0, 0), None, 3.2, -3.0, 3.4, 0.5, thick=0.05, n=10, steps=3)
    half.add((fin[0] @ ml.rot_z(math.radians(120)).T + np.array([0.9, -0.6, -2.0]), fin[1]), "rustplate", crease=40)
    add_gun(half, (2.4, 0.7, 7.0), 0.13, 2.5)
    half.add(ml.wing((1.2, -0.2, -1.0), None, 2.4, -2.5, 3.0, 1.0, thick=0.06, dihedral=-0.3, n=10, steps=3),
             "gunmetal", crease=40)
    m.extend(half.with_mirror_x())
    m.add(ml.greebles(hood_t[0], 90, r, size=(0.15, 0.5), height=(0.05, 0.18), normal_min=((0, 1, 0), 0.5)), "gunmetal",
          uv_scale=1.0)
    m.add(ml.greebles(body_t[0], 50, r, size=(0.15, 0.5), height=(0.05, 0.18)), "gunmetal", uv_scale=1.0)
    info = dict(exhausts=[((0.0, 0.0, -6.6), (1.2, 1.2, 1.6), (0, 0, 0))],
                guns=[((2.4, 0.7, 7.2), (0.8, 1.2, 12.0), "Textures/laserRed.png", 7, 10, 50),
                      ((-2.4, 0.7, 7.2), (0.8, 1.2, 12.0), "Textures/laserRed.png", 7, 10, 50)])
    return m, info


def organic_body(seed, radii, subdiv, bumps, stretch=None):
    """Noise-displaced ellipsoid: (tris, uvs) with spherical texture coordinates."""
    v, f = ml.icosphere(subdiv)
    noise = common.Noise3(common.seed_of(seed))
    d = 1.0 + bumps * noise.fbm(v[:, 0] * 2.0, v[:, 1] * 2.0, v[:, 2] * 2.0, octaves=4)
    p = v * d[:, None] * np.asarray(radii)
    if stretch is not None:
        p = stretch(p, v)
    uv = np.stack([np.arctan2(v[:, 0], v[:, 2]) / (2 * np.pi) * 24.0, np.arcsin(np.clip(v[:, 1], -1, 1)) / np.pi * 12.0],
                  axis=1)
    tris = p[f]
    uvs = uv[f]
    # Unwrap the seam: corners of one face must not straddle u = +-12.
    du = uvs[:, :, 0].max(axis=1) - uvs[:, :, 0].min(axis=1)
    seam = du > 6
    uvs[seam, :, 0] = np.where(uvs[seam, :, 0] < 0, uvs[seam, :, 0] + 24, uvs[seam, :, 0])
    return tris, uvs


def horn(path_pts, radii, segs=10):
    """Tapered tube along a polyline: (tris, uvs)."""
    pts = np.asarray(path_pts, dtype=np.float64)
    rings = []
    for i, p in enumerate(pts):
        d = pts[min(i + 1, len(pts) - 1)] - pts[max(i - 1, 0)]
        R = ml.frame_from_axis(d)
        t = np.linspace(0, 2 * np.pi, segs, endpoint=False)
        ring = np.stack([radii[i] * np.cos(t), radii[i] * np.sin(t), np.zeros(segs)], axis=1) @ R.T + p
        rings.append(ring)
    return ml.loft(rings, close_start=True, close_end=True)


def alien_fighter():
    """Alien fighter: a grown manta body with two forward claws and glowing
    sacs; no straight line anywhere."""
    m = ml.Mesh(uv_scale=1 / 14.0)

    def shape(p, v):
        q = p.copy()
        q[:, 1] *= 1.0 - 0.55 * np.abs(v[:, 0])  # thin towards the wing tips
        q[:, 2] -= 2.5 * v[:, 0] ** 2  # swept back
        return q

    body = organic_body("Models/alien_fighter", (7.5, 1.6, 6.0), 3, 0.12, shape)
    m.add(body, "chitin", crease=80)
    for sx in (1, -1):
        pts = [(sx * 3.5, 0.0, 2.0), (sx * 5.0, -0.2, 5.0), (sx * 5.2, -0.3, 8.0), (sx * 4.2, -0.3, 10.5),
               (sx * 3.0, -0.2, 11.5)]
        m.add(horn(pts, [1.0, 0.8, 0.55, 0.3, 0.05], 12), "chitin", crease=70)
        sac = organic_body("Models/alien_fighter_sac%d" % sx, (1.1, 0.8, 2.2), 2, 0.1)
        m.add((sac[0] + np.array([sx * 2.6, -0.9, -4.6]), sac[1]), "biolume", crease=80)
        spine = [(sx * 1.5, 0.8, -1.0), (sx * 2.2, 2.2, -3.5), (sx * 2.6, 2.8, -6.0)]
        m.add(horn(spine, [0.45, 0.3, 0.05], 8), "chitin", crease=70)
    eye = organic_body("Models/alien_fighter_eye", (1.0, 0.6, 1.4), 2, 0.05)
    m.add((eye[0] + np.array([0, 1.1, 2.8]), eye[1]), "biolume", crease=80)
    info = dict(exhausts=[((2.6, -0.9, -6.8), (0.8, 0.8, 1.0), (0, 0, 0)), ((-2.6, -0.9, -6.8), (0.8, 0.8, 1.0), (0, 0, 0))],
                guns=[((3.0, -0.2, 11.8), (1.2, 1.6, 10.0), "Textures/laserYellow.png", 9, 12, 50),
                      ((-3.0, -0.2, 11.8), (1.2, 1.6, 10.0), "Textures/laserYellow.png", 9, 12, 50)])
    return m, info


def alien_warrior():
    """alien2: a heavier three-pronged organism with a bulbous core."""
    m = ml.Mesh(uv_scale=1 / 14.0)
    core = organic_body("Models/alien_warrior", (4.5, 3.6, 8.0), 3, 0.15)
    m.add(core, "violetshell", crease=80)
    for k in range(3):
        a = math.radians(90 + 120 * k)
        ca, sa = math.cos(a), math.sin(a)
        pts = [(3.0 * ca, 2.4 * sa, 0.0), (6.5 * ca, 5.0 * sa, 3.0), (8.0 * ca, 6.0 * sa, 8.0),
               (6.5 * ca, 4.8 * sa, 13.0), (4.5 * ca, 3.5 * sa, 15.0)]
        m.add(horn(pts, [1.8, 1.4, 0.9, 0.5, 0.06], 14), "violetshell", crease=70)
        fin = [(3.5 * ca, 2.8 * sa, -3.0), (7.0 * ca, 5.5 * sa, -7.0), (8.5 * ca, 6.5 * sa, -11.0)]
        m.add(horn(fin, [1.0, 0.6, 0.04], 10), "violetshell", crease=70)
        sac = organic_body("Models/alien_warrior_sac%d" % k, (1.3, 1.3, 2.6), 2, 0.1)
        m.add((sac[0] + np.array([2.6 * ca, 2.1 * sa, -7.0]), sac[1]), "biolume", crease=80)
    eye = organic_body("Models/alien_warrior_eye", (1.6, 1.0, 1.6), 2, 0.05)
    m.add((eye[0] + np.array([0, 0.0, 8.2]), eye[1]), "biolume", crease=80)
    ex = []
    for k in range(3):
        a = math.radians(90 + 120 * k)
        ex.append(((2.6 * math.cos(a), 2.1 * math.sin(a), -9.8), (1.1, 1.1, 1.2), (0, 0, 0)))
    guns = []
    for k in range(3):
        a = math.radians(90 + 120 * k)
        guns.append(((4.5 * math.cos(a), 3.5 * math.sin(a), 15.3), (1.5, 2.0, 12.0), "Textures/laserYellow.png", 14, 16, 40))
    return m, dict(exhausts=ex, guns=guns)


def turret():
    """Gun turret for capital ships: armoured base, a turning housing and
    twin barrels along +z."""
    m = ml.Mesh(uv_scale=1 / 8.0)
    m.add(ml.lathe([(-1.0, 4.2), (0.0, 4.2), (0.6, 3.8), (1.2, 3.0), (1.4, 0.0)], 24, (0, 0, 0), (0, 1, 0)),
          "gunmetal", crease=40)
    house = [dict(z=-3.2, w=2.6, h=1.8, bottom=0.4, y=1.5), dict(z=-1.5, w=3.0, h=2.4, bottom=0.6, y=1.5),
             dict(z=2.0, w=2.6, h=1.8, bottom=0.6, y=1.5), dict(z=3.0, w=1.8, h=1.0, bottom=0.5, y=1.5)]
    m.add(ml.hull(house, n=20, power=3.5), "plating", crease=40)
    for sx in (1.0, -1.0):
        add_gun(m, (sx * 1.0, 2.2, 10.0), 0.28, 8.0)
    m.add(ml.oriented_box((0, 3.9, -1.5), (0.8, 0.8, 1.2), np.eye(3)), "gunmetal", crease=30)
    info = dict(exhausts=[], guns=[((1.0, 2.2, 10.2), (1.2, 1.8, 16.0), "Textures/laser.png", 15, 15, 40),
                                   ((-1.0, 2.2, 10.2), (1.2, 1.8, 16.0), "Textures/laser.png", 15, 15, 40)])
    return m, info


# ---------------------------------------------------------------- capital ships

def greeble_pass(m, tris, count, seed, size, height, mat="gunmetal", normal_min=None, clusters=0, radius=0.0):
    m.add(ml.greebles(tris, count, common.rng(seed), size=size, height=height, normal_min=normal_min,
                      clusters=clusters, cluster_radius=radius), mat, crease=30, uv_scale=1.0)


CAPITAL_TRIANGLES = 21000  # the least a capital hull may have, so its collision grid pays off


def pad_to(m, target, tris, seed, size, height, normal_min=None, clusters=40, radius=25.0, mat="gunmetal"):
    """Greeble patches on the given surface until the model has `target`
    triangles."""
    k = 0
    while m.triangle_count() < target:
        missing = target - m.triangle_count()
        greeble_pass(m, tris, (missing + 11) // 12, "%s-%d" % (seed, k), size, height, mat=mat,
                     normal_min=normal_min, clusters=clusters, radius=radius)
        k += 1


def talvok():
    """The carrier Talvok-1: a long armoured hull over a hangar deck that is
    open at the bow, flanking sponsons, a bridge tower, four main engines
    and turret rings on the dorsal and ventral decks."""
    m = ml.Mesh(uv_scale=1 / 48.0)
    upper = [dict(z=-240, w=44, h=10, bottom=8, y=30), dict(z=-200, w=58, h=16, bottom=10, y=30),
             dict(z=-60, w=62, h=18, bottom=10, y=32), dict(z=100, w=56, h=16, bottom=10, y=30),
             dict(z=200, w=44, h=12, bottom=9, y=26), dict(z=250, w=24, h=8, bottom=7, y=22),
             dict(z=272, w=6, h=3, bottom=3, y=20)]
    upper_t = ml.hull(upper, n=64, power=3.2, steps=4)
    m.add(upper_t, "plating", crease=38)
    keel = [dict(z=-230, w=30, h=6, bottom=10, y=-30), dict(z=-150, w=42, h=6, bottom=14, y=-30),
            dict(z=120, w=40, h=6, bottom=12, y=-30), dict(z=205, w=26, h=5, bottom=7, y=-30),
            dict(z=225, w=6, h=3, bottom=2, y=-30)]
    keel_t = ml.hull(keel, n=48, power=3.0, steps=3)
    m.add(keel_t, "plating", crease=38)
    # Hangar deck: open at the bow, the docking bay of the carrier.
    hangar(m, (-46, -28, -70), (46, 18, 222), 5.0, open_axis=2, open_sign=1, lamp_rows=3)
    half = ml.Mesh(uv_scale=1 / 48.0)
    spon = [dict(z=-215, w=10, h=12, x=66, y=-2), dict(z=-180, w=16, h=18, x=66, y=-2),
            dict(z=60, w=16, h=18, x=64, y=-2), dict(z=150, w=10, h=12, x=58, y=-2),
            dict(z=185, w=3, h=4, x=54, y=-2)]
    spon_t = ml.hull(spon, n=40, power=2.6, steps=4)
    half.add(spon_t, "gunmetal", crease=38)
    # Armour ribs tying the sponson to the hull.
    for z in range(-170, 150, 40):
        half.add(ml.box((44, -12, z - 5), (56, 14, z + 5)), "gunmetal", crease=30)
    # Outer engines.
    half.add(ml.hull([dict(z=-262, w=16, h=16, x=32, y=8), dict(z=-240, w=20, h=20, x=32, y=8),
                      dict(z=-200, w=18, h=18, x=30, y=10)], n=28, power=2.2, close_start=False), "gunmetal", crease=40)
    add_nozzle(half, (32, 8, -262), 14, 12, segs=28)
    half.add(ml.hull([dict(z=-250, w=12, h=12, x=66, y=-2), dict(z=-215, w=14, h=14, x=66, y=-2),
                      dict(z=-195, w=10, h=10, x=66, y=-2)], n=24, power=2.2, close_start=False), "gunmetal", crease=40)
    add_nozzle(half, (66, -2, -250), 10, 10, segs=24)
    # Radiator fins along the upper hull.
    for z in (-150, -110):
        half.add(ml.box((58, 34, z), (96, 36, z + 26)), "gunmetal", crease=30)
    # Point-defence blisters on the sponsons.
    for z in (-120, -40, 40, 110):
        half.add(ml.lathe([(0, 5), (2, 4.5), (3.5, 2.5), (4, 0)], 16, (72, 10, z), (1, 0, 0)), "gunmetal", crease=40)
    m.extend(half.with_mirror_x())
    # Bridge island: a tall tower with a wide windowed bridge deck on top.
    m.add(ml.hull([dict(z=-175, w=10, h=1, bottom=1, y=47), dict(z=-165, w=15, h=16, bottom=2, y=48),
                   dict(z=-112, w=13, h=16, bottom=2, y=48), dict(z=-98, w=7, h=9, bottom=2, y=48)], n=32, power=4.0,
                  steps=2), "plating", crease=40)
    m.add(ml.hull([dict(z=-158, w=12, h=1, bottom=1, y=64), dict(z=-154, w=22, h=5, bottom=2, y=65),
                   dict(z=-116, w=20, h=5, bottom=2, y=65), dict(z=-106, w=10, h=3, bottom=2, y=65)], n=32, power=4.0),
          "stationskin", crease=40)
    m.add(ml.hull([dict(z=-150, w=9, h=1, bottom=1, y=70), dict(z=-146, w=11, h=5, bottom=1, y=70),
                   dict(z=-124, w=10, h=4, bottom=1, y=70), dict(z=-118, w=6, h=2, bottom=1, y=70)], n=24, power=3.5),
          "plating", crease=40)
    m.add(ml.cylinder((0, 74, -136), (0, 104, -136), 0.9, 8), "gunmetal", crease=40)
    m.add(ml.cylinder((-6, 74, -128), (-6, 90, -128), 0.5, 8), "gunmetal", crease=40)
    m.add(ml.lathe([(0, 7), (1.5, 6), (2.4, 0)], 20, (0, 96, -136), (0, 1, 0)), "gunmetal", crease=40)
    for x in (-16.0, 16.0):
        m.add(ml.lathe([(0, 5), (1.2, 4), (2, 0)], 16, (x, 72, -140), (0, 1, 0)), "gunmetal", crease=40)
    # Armour strakes along the dorsal deck.
    for x in (-40.0, -24.0, 24.0, 40.0):
        top = 30 + 18 * (1 - abs(x / 62.0) ** 3.2) ** (1 / 3.2)
        m.add(ml.box((x - 2.5, top - 1.5, -185), (x + 2.5, top + 1.8, 150)), "gunmetal", crease=30)
    # Centre engine pair under the bridge.
    for x in (12, -12):
        add_nozzle(m, (x, 28, -242), 9, 8, segs=24)
    # Turret rings (the turrets themselves are docked ships).
    for p, up in TALVOK_TURRETS:
        c = np.asarray(p) - np.asarray(up) * 0.5
        m.add(ml.lathe([(0, 7), (1.2, 6.5), (1.6, 0)], 24, c, up), "gunmetal", crease=40)
    greeble_pass(m, upper_t[0], 120, "talvok-side", (1.5, 5), (0.4, 1.5), normal_min=((1, 0, 0), 0.5), clusters=8,
                 radius=20)
    greeble_pass(m, upper_t[0], 120, "talvok-side2", (1.5, 5), (0.4, 1.5), normal_min=((-1, 0, 0), 0.5), clusters=8,
                 radius=20)
    greeble_pass(m, keel_t[0], 150, "talvok-keel", (1.5, 5), (0.4, 2.0), normal_min=((0, -1, 0), 0.3), clusters=10,
                 radius=20)
    pad_to(m, CAPITAL_TRIANGLES - 120, upper_t[0], "talvok-top", (1.5, 6), (0.4, 2.5), normal_min=((0, 1, 0), 0.35),
           clusters=30, radius=22, mat="plating")
    # Running lamps along the flight deck mouth.
    for x in np.linspace(-40, 40, 9):
        m.add(ml.box((x - 1, -27.5, 221), (x + 1, -26.5, 226)), "lamps", crease=10)
    exhausts = [((32, 8, -262.5), (13, 13, 6), (0, 0, 0)), ((-32, 8, -262.5), (13, 13, 6), (0, 0, 0)),
                ((66, -2, -250.5), (9, 9, 5), (0, 0, 0)), ((-66, -2, -250.5), (9, 9, 5), (0, 0, 0)),
                ((12, 28, -242.5), (8, 8, 4), (0, 0, 0)), ((-12, 28, -242.5), (8, 8, 4), (0, 0, 0))]
    guns = [((78, 10, -40), (2, 3, 30), "Textures/laser.png", 20, 20, 50),
            ((-78, 10, -40), (2, 3, 30), "Textures/laser.png", 20, 20, 50),
            ((78, 10, 110), (2, 3, 30), "Textures/laser.png", 20, 20, 50),
            ((-78, 10, 110), (2, 3, 30), "Textures/laser.png", 20, 20, 50)]
    # Bay: the player appears 5.5 below and 5 behind the marker, two units
    # over the deck (deck top at y = -23).
    docks = [((0.0, -15.5, 175.0), (38.0, 16.0, 45.0))]
    # One light per capital ship: with the sun a level has six GL lights for
    # its own, and the free-play level holds four capital ships and two lamps.
    lights = [((0.0, 10.0, 200.0), 0.0004, 0.0, 0.0, 0.0, 0, (0.55, 0.75, 1.0))]
    return m, dict(exhausts=exhausts, guns=guns, docks=docks, lights=lights)


# Turret mounts on the carrier: (position on the hull, up direction).
TALVOK_TURRETS = [((0.0, 48.0, 40.0), (0, 1, 0)), ((0.0, 48.0, 150.0), (0, 1, 0)),
                  ((0.0, -44.0, 60.0), (0, -1, 0)), ((0.0, -44.0, -100.0), (0, -1, 0))]


def station(name, arms=4, ring_r=150.0):
    """Talvok station: a spinning-wheel habitat ring on spokes around a long
    hub, docking arms with hangar bays opening to both sides, solar wings
    and an antenna mast."""
    m = ml.Mesh(uv_scale=1 / 40.0)
    hub = ml.lathe([(-160, 0), (-158, 18), (-120, 24), (-80, 30), (-40, 30), (-30, 40), (30, 40), (40, 30),
                    (90, 30), (120, 22), (150, 14), (160, 0)], 64, (0, 0, 0), (0, 0, 1))
    m.add(hub, "stationskin", crease=35)
    # Habitat ring (torus in the xy plane around z).
    u = np.linspace(0, 2 * np.pi, 160, endpoint=False)
    v = np.linspace(0, 2 * np.pi, 24, endpoint=False)
    rings = []
    for a in u:
        c = np.array([ring_r * math.cos(a), ring_r * math.sin(a), 0.0])
        radial = np.array([math.cos(a), math.sin(a), 0.0])
        ring = [c + (16 * math.cos(b)) * radial + np.array([0, 0, 22 * math.sin(b)]) for b in v]
        rings.append(ring)
    rings = np.array(rings)
    tuv = np.stack(np.meshgrid(np.arange(24) * 4.5, np.arange(161) * 2 * np.pi * ring_r / 160.0), axis=2)
    torus, tuv = ml.grid_tris(np.concatenate([rings, rings[:1]], axis=0), tuv, wrap=True, flip=True)
    m.add((torus, tuv), "stationskin", crease=40)
    # Spokes.
    for k in range(6):
        a = k * math.pi / 3 + math.pi / 6
        d = np.array([math.cos(a), math.sin(a), 0.0])
        m.add(ml.cylinder(d * 38, d * (ring_r - 14), 5.0, 14), "gunmetal", crease=40)
        m.add(ml.cylinder(d * 60, d * 62, 8.0, 14), "gunmetal", crease=40)
    # Docking arms with side-opening bays along the hub's axis (fore).
    docks = []
    for k in range(arms):
        z = 70 + 0 * k
        sgn = 1 if k % 2 == 0 else -1
        y = 0 if arms == 2 else (40 if k < 2 else -40)
        # Arm from hub to bay.
        m.add(ml.box((sgn * 28, y - 6, z - 6), (sgn * 60, y + 6, z + 6)) if sgn > 0 else
              ml.box((-60, y - 6, z - 6), (-28, y + 6, z + 6)), "gunmetal", crease=30)
        lo = (60, y - 18, z - 40) if sgn > 0 else (-110, y - 18, z - 40)
        hi = (110, y + 18, z + 40) if sgn > 0 else (-60, y + 18, z + 40)
        hangar(m, lo, hi, 4.0, open_axis=0, open_sign=sgn, lamp_rows=2)
        floor_y = y - 18 + 4
        docks.append(((sgn * 88, floor_y + 7.5, z + 5.0), (22.0, 12.0, 34.0)))
    # Solar wings on the aft hub.
    for sx in (1, -1):
        m.add(ml.cylinder((sx * 24, 0, -110), (sx * 230, 0, -110), 2.5, 10), "gunmetal", crease=40)
        for k in range(4):
            x0 = sx * (50 + k * 46)
            x1 = x0 + sx * 40
            panel = ml.box((min(x0, x1), -0.8, -140), (max(x0, x1), 0.8, -80))
            m.add(panel, "canopy", crease=30)
    # Antenna mast at the bow.
    m.add(ml.cylinder((0, 0, 160), (0, 0, 235), 2.0, 10), "gunmetal", crease=40)
    m.add(ml.lathe([(0, 22), (6, 18), (10, 0)], 28, (0, 0, 200), (0, 0, -1)), "gunmetal", crease=40)
    greeble_pass(m, hub[0], 300, name + "-hub", (1.5, 6), (0.5, 3), clusters=16, radius=18)
    pad_to(m, CAPITAL_TRIANGLES, torus, name + "-ring", (1.5, 6), (0.5, 2.5), clusters=30, radius=18,
           mat="stationskin")
    lights = [((0.0, 60.0, 70.0), 0.0003, 0.0, 0.0, 0.0, 0, (0.9, 0.85, 0.7))]
    exhausts = [((0.0, 0.0, -161.0), (10, 10, 2), (0, 0, 0))]
    guns = [((0.0, 48.0, 0.0), (2, 3, 30), "Textures/laser.png", 20, 20, 50),
            ((0.0, -48.0, 0.0), (2, 3, 30), "Textures/laser.png", 20, 20, 50)]
    return m, dict(exhausts=exhausts, guns=guns, docks=docks, lights=lights)


def station_mp():
    """Multiplayer station: a tall spire with stacked decks and four bays."""
    m = ml.Mesh(uv_scale=1 / 40.0)
    spire = ml.lathe([(-200, 0), (-196, 12), (-150, 20), (-90, 28), (-80, 60), (-60, 70), (-40, 60), (-30, 28),
                      (30, 28), (40, 55), (60, 62), (80, 55), (90, 26), (150, 18), (196, 10), (200, 0)],
                     96, (0, 0, 0), (0, 1, 0))
    m.add(spire, "stationskin", crease=35)
    docks = []
    for sgn in (1, -1):
        for y in (-60.0, 60.0):
            m.add(ml.cylinder((sgn * 20, y, 0), (sgn * 115, y, 0), 7, 16), "gunmetal", crease=40)
            lo = (110, y - 16, -30) if sgn > 0 else (-160, y - 16, -30)
            hi = (160, y + 16, 30) if sgn > 0 else (-110, y + 16, 30)
            hangar(m, lo, hi, 4.0, open_axis=0, open_sign=sgn, lamp_rows=2)
            docks.append(((sgn * 140.0, y - 16 + 4 + 7.5, 5.0), (18.0, 11.0, 24.0)))
    for y in (-120, 120):
        m.add(ml.lathe([(0, 80), (3, 80), (3, 40), (0, 40)], 64, (0, y, 0), (0, 1, 0)), "gunmetal", crease=40)
    m.add(ml.cylinder((0, 200, 0), (0, 280, 0), 2.0, 10), "gunmetal", crease=40)
    pad_to(m, CAPITAL_TRIANGLES, spire[0], "mp-spire", (1.5, 6), (0.5, 3), mat="stationskin")
    lights = [((0.0, 90.0, 0.0), 0.0003, 0.0, 0.0, 0.0, 0, (0.9, 0.9, 1.0))]
    return m, dict(exhausts=[], guns=[((0, 0, 75), (2, 3, 30), "Textures/laser.png", 20, 20, 50)],
                   docks=docks, lights=lights)


def icarus():
    """Icarus: a long escort frigate, command section forward, spine and
    engine block aft, a ventral bay for shuttles and radiator fins."""
    m = ml.Mesh(uv_scale=1 / 40.0)
    spine = [dict(z=-150, w=22, h=20), dict(z=-110, w=26, h=24), dict(z=-80, w=16, h=14), dict(z=40, w=16, h=14),
             dict(z=60, w=30, h=22, bottom=16), dict(z=120, w=32, h=22, bottom=16), dict(z=150, w=20, h=14, bottom=10),
             dict(z=170, w=6, h=4, bottom=4)]
    spine_t = ml.hull(spine, n=64, power=3.0, close_start=False, steps=4)
    m.add(spine_t, "plating", crease=38)
    for x, y in ((14, 10), (-14, 10), (14, -10), (-14, -10)):
        add_nozzle(m, (x, y, -150), 9, 8, segs=24)
    m.add(ml.box((-24, -24, -140), (24, 24, -146)), "gunmetal", crease=30)
    half = ml.Mesh(uv_scale=1 / 40.0)
    for z in range(-70, 40, 22):
        half.add(ml.box((16, -2, z), (70, 0, z + 14)), "gunmetal", crease=30)
    half.add(ml.hull([dict(z=50, w=6, h=6, x=36, y=0), dict(z=130, w=7, h=7, x=36, y=0), dict(z=150, w=2, h=2, x=34, y=0)],
                     n=20, power=2.2), "gunmetal", crease=40)
    half.add(ml.box((28, -3, 80), (36, 3, 100)), "gunmetal", crease=30)
    m.extend(half.with_mirror_x())
    # Bridge.
    m.add(ml.hull([dict(z=80, w=12, h=1, bottom=1, y=20), dict(z=88, w=14, h=8, bottom=1, y=21),
                   dict(z=112, w=12, h=7, bottom=1, y=21), dict(z=118, w=6, h=3, bottom=1, y=21)], n=20, power=3.5),
          "stationskin", crease=40)
    # Ventral bay.
    hangar(m, (-12, -44, 50), (30, -16, 112), 3.0, open_axis=0, open_sign=1, lamp_rows=2)
    pad_to(m, CAPITAL_TRIANGLES, spine_t[0], "icarus-spine", (1.2, 5), (0.3, 2.0), mat="plating")
    docks = [((14.0, -41.0 + 7.5, 86.0), (14.0, 11.0, 26.0))]
    lights = []
    exhausts = [((x, y, -150.5), (8, 8, 4), (0, 0, 0)) for x, y in ((14, 10), (-14, 10), (14, -10), (-14, -10))]
    guns = [((36, 0, 152), (2, 3, 26), "Textures/laser.png", 18, 18, 50),
            ((-36, 0, 152), (2, 3, 26), "Textures/laser.png", 18, 18, 50)]
    return m, dict(exhausts=exhausts, guns=guns, docks=docks, lights=lights)


def alien_sat():
    """The alien satellite: a huge ridged bulb, a ring of spines, curling
    arms and a gaping maw that its craft launch from."""
    m = ml.Mesh(uv_scale=1 / 30.0)

    def hollow(p, v):
        return p

    bulb = organic_body("Models/alien_sat", (90, 80, 90), 5, 0.18, hollow)
    # Open the maw: drop the faces facing +z near the axis.
    cen = bulb[0].mean(axis=1)
    keep = ~((cen[:, 2] > 40) & (np.hypot(cen[:, 0], cen[:, 1]) < 45))
    m.add((bulb[0][keep], bulb[1][keep]), "chitin", crease=80)
    maw = ml.lathe([(20, 52), (40, 50), (55, 40), (30, 32), (-30, 30), (-40, 0)], 40, (0, 0, 55), (0, 0, 1))
    m.add((maw[0][:, [0, 2, 1]], maw[1][:, [0, 2, 1]]), "violetshell", crease=60)
    for k in range(8):
        a = k * math.pi / 4
        ca, sa = math.cos(a), math.sin(a)
        pts = [(80 * ca, 72 * sa, -10), (120 * ca, 105 * sa, -30), (150 * ca, 130 * sa, -20), (170 * ca, 150 * sa, 10),
               (165 * ca, 145 * sa, 40)]
        m.add(horn(pts, [16, 12, 8, 4, 0.5], 16), "chitin", crease=70)
        sp = [(60 * ca, 55 * sa, 60), (75 * ca, 68 * sa, 100), (80 * ca, 72 * sa, 140)]
        m.add(horn(sp, [7, 4, 0.3], 10), "violetshell", crease=70)
        pod = organic_body("Models/alien_sat_pod%d" % k, (9, 9, 14), 2, 0.1)
        m.add((pod[0] + np.array([88 * ca, 78 * sa, -60]), pod[1]), "biolume", crease=80)
    core = organic_body("Models/alien_sat_core", (24, 24, 24), 3, 0.12)
    m.add((core[0] + np.array([0, 0, 10]), core[1]), "biolume", crease=80)
    docks = [((0.0, -30.0 + 7.5, 60.0), (26.0, 14.0, 30.0))]
    lights = [((0.0, 0.0, 70.0), 0.0004, 0.0003, 0.0006, 60.0, 0, (0.5, 1.0, 0.5))]
    guns = [((120 * math.cos(a), 105 * math.sin(a), 50), (3, 4, 30), "Textures/laserYellow.png", 20, 20, 50)
            for a in (0.0, math.pi / 2, math.pi, 3 * math.pi / 2)]
    return m, dict(exhausts=[], guns=guns, docks=docks, lights=lights)


def asteroid_mesh(seed, radius, subdiv, squash=(1.0, 1.0, 1.0), rough=0.35):
    v, f = ml.icosphere(subdiv)
    noise = common.Noise3(common.seed_of(seed))
    r = common.rng(seed)
    d = 1.0 + rough * noise.fbm(v[:, 0] * 1.6, v[:, 1] * 1.6, v[:, 2] * 1.6, octaves=5)
    d += rough * 1.2 * noise.fbm(v[:, 0] * 0.7 + 5, v[:, 1] * 0.7, v[:, 2] * 0.7, octaves=2)
    for _ in range(7):
        c = r.standard_normal(3)
        c /= np.linalg.norm(c)
        size = r.uniform(0.2, 0.45)
        ang = np.arccos(np.clip(v @ c, -1, 1)) / size
        d += np.where(ang < 1, (ang ** 2 - 1) * 0.08, 0) + np.exp(-((ang - 1) ** 2) / 0.03) * 0.03
    p = v * d[:, None] * radius * np.asarray(squash)
    uv = np.stack([np.arctan2(v[:, 0], v[:, 2]) / (2 * np.pi) * 4, np.arcsin(np.clip(v[:, 1], -1, 1)) / np.pi * 2],
                  axis=1) * radius * 2
    tris, uvs = p[f], uv[f]
    du = uvs[:, :, 0].max(axis=1) - uvs[:, :, 0].min(axis=1)
    seam = du > radius * 4
    uvs[seam, :, 0] = np.where(uvs[seam, :, 0] < 0, uvs[seam, :, 0] + radius * 8, uvs[seam, :, 0])
    return tris, uvs


def asteroid(seed, radius, squash, subdiv=4, mat="stone"):
    m = ml.Mesh(uv_scale=1 / (radius * 0.9))
    m.add(asteroid_mesh(seed, radius, subdiv, squash), mat, crease=70)
    return m, dict(exhausts=[], guns=[])


def asteroid_colony():
    """asteroidcol: a hollowed-out rock with a mining colony: domes, a tower,
    fuel tanks and a hangar bay cut into its flank."""
    m = ml.Mesh(uv_scale=1 / 100.0)
    rock_t = asteroid_mesh("Models/asteroid_colony", 160, 5, (1.15, 0.85, 1.0), 0.3)
    cen = rock_t[0].mean(axis=1)
    # Carve a flat shelf where the base stands.
    keep = ~((cen[:, 0] > 110) & (np.abs(cen[:, 1]) < 60) & (np.abs(cen[:, 2]) < 80))
    m.add((rock_t[0][keep], rock_t[1][keep]), "darkrock", crease=70)
    hangar(m, (100, -40, -70), (200, 30, 70), 5.0, open_axis=0, open_sign=1, lamp_rows=3)
    docks = [((170.0, -35.0 + 7.5, 5.0), (28.0, 20.0, 58.0))]
    for (x, y, z, r) in ((60, 120, 20, 30), (20, 128, -60, 22), (-40, 118, 40, 18)):
        m.add(ml.lathe([(0, r), (r * 0.5, r * 0.87), (r * 0.8, r * 0.6), (r, 0)], 28, (x, y - 6, z), (0, 1, 0)),
              "canopy", crease=60)
        m.add(ml.lathe([(-12, r + 2), (0, r + 2), (0, r)], 28, (x, y - 6, z), (0, 1, 0)), "gunmetal", crease=40)
    m.add(ml.cylinder((-20, 90, -10), (-20, 230, -10), 5, 12), "gunmetal", crease=40)
    m.add(ml.lathe([(0, 16), (6, 14), (10, 0)], 24, (-20, 220, -10), (0, 1, 0)), "gunmetal", crease=40)
    for k in range(4):
        m.add(ml.lathe([(0, 0), (2, 10), (30, 10), (32, 0)], 18, (90 - k * 4, 60 + k * 24, 90), (0, 0, 1)),
              "stationskin", crease=50)
    greeble_pass(m, rock_t[0][keep], 250, "colony-rock", (3, 10), (1, 5), mat="gunmetal", normal_min=((0, 1, 0), 0.5))
    lights = [((150.0, 0.0, 0.0), 0.0004, 0.0, 0.0, 0.0, 0, (1.0, 0.8, 0.55))]
    return m, dict(exhausts=[], guns=[((0, 240, -10), (2, 3, 26), "Textures/laserRed.png", 20, 20, 50)],
                   docks=docks, lights=lights)


def ice_crystal(seed, count, scale):
    """A cluster of hexagonal ice prisms with pointed tips around a core."""
    m = ml.Mesh(uv_scale=1 / (scale * 1.5))
    r = common.rng(seed)
    m.add(asteroid_mesh(seed + "-core", scale * 0.6, 2, (1, 0.8, 1), 0.3), "ice", crease=60)
    for k in range(count):
        d = r.standard_normal(3)
        d /= np.linalg.norm(d)
        length = scale * r.uniform(1.2, 2.6)
        rad = scale * r.uniform(0.18, 0.35)
        base = d * scale * 0.3
        tip = base + d * length
        neck = base + d * length * 0.78
        m.add(ml.lathe([(0, rad * 0.7), (0.05 * length, rad), (0.78 * length, rad), (length, 0.0)], 6, base, d,
                       close_start=True, phase=r.random()), "ice", crease=20)
    return m, dict(exhausts=[], guns=[])


def arena():
    """Multiplayer arena: a gyroscope cage of three great rings with beacon
    pylons, a central core and two launch bays on opposite sides."""
    m = ml.Mesh(uv_scale=1 / 40.0)

    def great_ring(R, radius, tube_w, tube_h, seg=160, sides=12):
        u = np.linspace(0, 2 * np.pi, seg, endpoint=False)
        v = np.linspace(0, 2 * np.pi, sides, endpoint=False) + np.pi / sides
        pts = []
        for a in u:
            c = np.array([radius * math.cos(a), radius * math.sin(a), 0.0])
            radial = np.array([math.cos(a), math.sin(a), 0.0])
            pts.append([c + tube_w * math.cos(b) * radial + np.array([0, 0, tube_h * math.sin(b)]) for b in v])
        pts = np.array(pts) @ R.T
        uv = np.stack(np.meshgrid(np.arange(sides) * tube_w * 0.8, np.arange(seg + 1) * 2 * np.pi * radius / seg),
                      axis=2)
        return ml.grid_tris(np.concatenate([pts, pts[:1]], axis=0), uv, wrap=True, flip=True)

    rings_t = []
    for R in (np.eye(3), ml.rot_y(math.pi / 2), ml.rot_x(math.pi / 2)):
        t = great_ring(R, 600, 26, 18)
        m.add(t, "plating", crease=40)
        rings_t.append(t[0])
    for d in ((1, 0, 0), (-1, 0, 0), (0, 1, 0), (0, -1, 0), (0, 0, 1), (0, 0, -1)):
        d = np.asarray(d, dtype=np.float64)
        m.add(ml.lathe([(0, 30), (20, 26), (60, 12), (90, 0)], 24, d * 600, d), "gunmetal", crease=40)
        m.add(ml.lathe([(0, 8), (10, 10), (16, 0)], 16, d * 690, d), "lamps", crease=40)
    core = ml.lathe([(-90, 0), (-84, 50), (-40, 80), (-14, 84), (-10, 130), (10, 130), (14, 84), (40, 80),
                     (84, 50), (90, 0)], 64, (0, 0, 0), (0, 1, 0))
    m.add(core, "stationskin", crease=40)
    docks = []
    for sgn in (1, -1):
        lo = (120, -20, -40) if sgn > 0 else (-200, -20, -40)
        hi = (200, 20, 40) if sgn > 0 else (-120, 20, 40)
        hangar(m, lo, hi, 4.0, open_axis=0, open_sign=sgn, lamp_rows=2)
        docks.append(((sgn * 165.0, -20 + 4 + 7.5, 5.0), (26.0, 13.0, 32.0)))
        m.add(ml.cylinder((sgn * 100, 0, 0), (sgn * 125, 0, 0), 10, 16), "gunmetal", crease=40)
    pad_to(m, CAPITAL_TRIANGLES, np.concatenate(rings_t), "arena-rings", (2, 8), (1, 3))
    lights = [((0.0, 80.0, 0.0), 0.0002, 0.0, 0.0, 0.0, 0, (0.7, 0.8, 1.0))]
    return m, dict(exhausts=[], guns=[], docks=docks, lights=lights)


def billboard_quad():
    """Billboard screen: a frame with the panel-screen material on both faces."""
    m = ml.Mesh(uv_scale=1 / 20.0)
    w, h = 40.0, 20.0
    m.add(ml.box((-w - 2, -h - 2, -1.5), (w + 2, -h, 1.5)), "frame", crease=30)
    m.add(ml.box((-w - 2, h, -1.5), (w + 2, h + 2, 1.5)), "frame", crease=30)
    m.add(ml.box((-w - 2, -h, -1.5), (-w, h, 1.5)), "frame", crease=30)
    m.add(ml.box((w, -h, -1.5), (w + 2, h, 1.5)), "frame", crease=30)
    m.add(ml.cylinder((0, -h - 2, 0), (0, -h - 30, 0), 1.5, 10), "frame", crease=40)
    quad = np.array([[(-w, -h, 1.0), (w, -h, 1.0), (w, h, 1.0)], [(-w, -h, 1.0), (w, h, 1.0), (-w, h, 1.0)],
                     [(w, -h, -1.0), (-w, -h, -1.0), (-w, h, -1.0)], [(w, -h, -1.0), (-w, h, -1.0), (w, h, -1.0)]])
    uv = np.array([[(0, 0), (1, 0), (1, 1)], [(0, 0), (1, 1), (0, 1)],
                   [(0, 0), (1, 0), (1, 1)], [(0, 0), (1, 1), (0, 1)]], dtype=np.float64)
    m.add((quad, uv), "screen", crease=0, uv_scale=1.0)
    return m


# ---------------------------------------------------------------- ship files

def f6(x):
    return "%f" % x


def ship_file(path, model, info, fields, docked=(), segment=None):
    """Writes a ShipFile in the order and number format of the game's writer."""
    lines = ["shipModel: %s" % model]
    for off, size in info.get("docks", []):
        lines.append("dockingStation: " + "\t".join(f6(c) for c in tuple(off) + tuple(size)))
    for off, size, colour, hp, sp, cap in info.get("guns", []):
        lines.append("gunPosition: " + "\t".join(f6(c) for c in tuple(off) + tuple(size)) +
                     "\t%s\t%d\t%d\t%d" % (colour, hp, sp, cap))
    for off, scale, rot in info.get("exhausts", []):
        lines.append("exhaustPosition: " + "\t".join(f6(c) for c in tuple(off) + tuple(scale) + tuple(rot)))
    for off, att, fmax, fmin, frange, ltype, col in info.get("lights", []):
        lines.append("Light: " + "\t".join(f6(c) for c in tuple(off) + (att, fmax, fmin, frange)) +
                     "\t%d\t" % ltype + "\t".join(f6(c) for c in col))
    d = dict(isTurret=0, hasInterior=0, rotationSpeed=0.005, primaryThrust=0.06, secondaryThrust=0.03, maxHull=100,
             maxShield=0, minTurretAngle=0.0, laserCooldown=4, laserSpeed=3.0, spaceFriction=1.01,
             spaceRotationFriction=1.03, hudSpeed=5.0, shipName="", detectionRange=4000, maxMissile=4)
    d.update(fields)
    lines += ["isTurret: %d" % d["isTurret"], "hasInterior: %d" % d["hasInterior"],
              "interiorLevel: %s" % d.get("interiorLevel", ""),
              "rotationSpeed: %f" % d["rotationSpeed"], "primaryThrust: %f" % d["primaryThrust"],
              "secondaryThrust: %f" % d["secondaryThrust"], "maxHull: %d" % d["maxHull"],
              "maxShield: %d" % d["maxShield"], "minTurretAngle: %f" % d["minTurretAngle"],
              "laserCooldown: %d" % d["laserCooldown"], "laserSpeed: %f" % d["laserSpeed"],
              "spaceFriction: %f" % d["spaceFriction"], "spaceRotationFriction: %f" % d["spaceRotationFriction"],
              "hudSpeed: %f" % d["hudSpeed"], "shipName: %s" % d["shipName"],
              "detectionRange: %d" % d["detectionRange"], "maxMissile: %d" % d["maxMissile"]]
    for i, (first, last) in enumerate(d.get("weaponSets", [])):
        lines.append("weaponSet: %d\t%d\t%d" % (i, first, last))
    for (file, off, tside, aic, air, alleg, dside, fwd, up, side) in docked:
        lines.append("dockedShip: %s\t" % file + "\t".join(f6(c) for c in off) +
                     "\t%d\t%d\t%d\t%d\t%d\t" % (tside, aic, air, alleg, dside) +
                     "\t".join(f6(c) for c in tuple(fwd) + tuple(up) + tuple(side)))
    if segment:
        lines.append("segmentFile: %s" % segment)
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


FWD, UP, SIDE = (0.0, 0.0, 1.0), (0.0, 1.0, 0.0), (-1.0, 0.0, 0.0)
# The fighters the player flies stand up into the fighter interior (which
# the cockpit view also shows around the pilot); the carrier's decks are
# its own. Ships the player never boards on foot have none.
FIGHTER_INTERIOR = dict(hasInterior=1, interiorLevel="Levels/FighterInterior.txt")
CARRIER_INTERIOR = dict(hasInterior=1, interiorLevel="Levels/Talvok1Interior.txt")


def main():
    out = common.data_dir()
    models = os.path.join(out, "Models")
    ships = os.path.join(out, "Ships")
    os.makedirs(models, exist_ok=True)
    os.makedirs(ships, exist_ok=True)
    write_textures(models)
    report = []

    def emit(name, mesh):
        mats = []
        for p in mesh.parts:
            if p.mat not in mats:
                mats.append(p.mat)
        obj = os.path.join(models, name + ".obj")
        lo, hi = mesh.bounds()
        digits = 2 if np.max(hi - lo) > 100 else 3
        n, *_ = mesh.write_obj(obj, name + ".mtl", name, "gen_ships.py", digits)
        if "screen" in mats:
            lines = []
            for mt in mats:
                if mt == "screen":
                    lines += ["newmtl screen", "Ka 1.00 1.00 1.00", "Kd 1.00 1.00 1.00", "Ks 0.00 0.00 0.00", "Ns 1",
                              "map_Kd panelScreen1", ""]
                else:
                    lines += _mtl_lines(mt)
            with open(os.path.join(models, name + ".mtl"), "w", newline="\n") as f:
                f.write("\n".join(lines))
        else:
            write_mtl(os.path.join(models, name + ".mtl"), mats)
        report.append((name, n, os.path.getsize(obj)))
        return "Models/%s.obj" % name

    def sp(rel):
        return os.path.join(ships, rel)

    # Fighters.
    mesh, info = aphex()
    model = emit("aphex", mesh)
    ship_file(sp("Fighter1.ship"), model, info, dict(FIGHTER_INTERIOR, maxHull=100, maxShield=60, shipName="Aphex",
                                                      weaponSets=[(0, 1), (0, 1)]))
    mesh, info = eris("erisblue")
    model = emit("eris_blue", mesh)
    eris_fields = dict(maxHull=160, maxShield=90, shipName="Eris", primaryThrust=0.055, rotationSpeed=0.0045,
                       laserCooldown=5, weaponSets=[(0, 1), (0, 1)], maxMissile=6)
    ship_file(sp("erisblue.ship"), model, info, dict(eris_fields, **FIGHTER_INTERIOR))
    mesh, info = eris("rustplate")
    model = emit("eris_pirate", mesh)
    ship_file(sp("erispirate.ship"), model, info, dict(eris_fields, shipName="Eris_Raider"))
    mesh, info = cobra()
    model = emit("cobra_interceptor", mesh)
    ship_file(sp("cobraInterceptor"), model, info, dict(maxHull=70, maxShield=40, shipName="Cobra",
                                                         primaryThrust=0.07, rotationSpeed=0.006, laserCooldown=3))
    mesh, info = alien_fighter()
    model = emit("alien_fighter", mesh)
    ship_file(sp("alien.ship"), model, info, dict(maxHull=90, maxShield=70, shipName="Xel_Drone",
                                                   primaryThrust=0.065, rotationSpeed=0.0055))
    mesh, info = alien_warrior()
    model = emit("alien_warrior", mesh)
    ship_file(sp("alien2.ship"), model, info, dict(maxHull=200, maxShield=120, shipName="Xel_Warrior",
                                                    primaryThrust=0.05, rotationSpeed=0.004, laserCooldown=6))
    mesh, info = turret()
    model = emit("turret", mesh)
    ship_file(sp("turret.ship"), model, info, dict(isTurret=1, maxHull=150, maxShield=0, shipName="Turret",
                                                    minTurretAngle=-0.05, rotationSpeed=0.004, laserCooldown=8))

    # Capital ships.
    mesh, info = talvok()
    model = emit("Talvok-1", mesh)
    # The turrets are manned by the AI: they track and fire at hostiles in reach.
    docked = [("Ships/turret.ship", p, 0 if u[1] > 0 else 1, 1, 0, 2, 0, FWD, u, SIDE) for p, u in TALVOK_TURRETS]
    docked += [("Ships/Fighter1.ship", (x, -20.5, z), 0, 0, 0, 2, 2, FWD, UP, SIDE)
               for x, z in ((-22.0, 130.0), (22.0, 130.0), (-22.0, 85.0), (22.0, 85.0))]
    ship_file(sp("Talvok1.ship"), model, info, dict(CARRIER_INTERIOR, maxHull=8000, maxShield=3000, shipName="Talvok-1",
                                                     primaryThrust=0.01, secondaryThrust=0.005, rotationSpeed=0.0006,
                                                     laserCooldown=12, hudSpeed=1.0, spaceFriction=1.02),
              docked, "Ships/Talvok1.seg")
    # The raiders' tender Corvina: a stolen carrier of the same build, her
    # turrets and craft gone, her decks crewed by boarders, and a hull that
    # fighter guns barely scratch (she goes down from within). Same model,
    # same collision grid.
    ship_file(sp("corvina.ship"), model, info, dict(maxHull=40000, maxShield=0, shipName="Corvina", hasInterior=1,
                                                     interiorLevel="Levels/CorvinaInterior.txt", primaryThrust=0.01,
                                                     secondaryThrust=0.005, rotationSpeed=0.0006, laserCooldown=12,
                                                     hudSpeed=1.0, spaceFriction=1.02),
              (), "Ships/Talvok1.seg")
    # The mission map's marker: the carrier on its own, without bays, turrets or craft.
    ship_file(sp("Talvok2.ship"), model, dict(exhausts=info["exhausts"]),
              dict(maxHull=8000, shipName="Talvok-1", primaryThrust=0.05, rotationSpeed=0.002, hudSpeed=1.0))
    mesh, info = station("spacestation", arms=2)
    model = emit("spacestation", mesh)
    docked = [("Ships/turret.ship", (0.0, 46.0, 20.0), 0, 1, 0, 2, 0, FWD, UP, SIDE),
              ("Ships/turret.ship", (0.0, -46.0, 20.0), 1, 1, 0, 2, 0, FWD, (0.0, -1.0, 0.0), SIDE)]
    ship_file(sp("spacestation.ship"), model, info, dict(maxHull=20000, maxShield=5000, shipName="Talvok_Station",
                                                          primaryThrust=0.0, secondaryThrust=0.0, rotationSpeed=0.0,
                                                          hudSpeed=1.0), docked, "Ships/spacestation.seg")
    mesh, info = station_mp()
    model = emit("spacestation_mp", mesh)
    ship_file(sp("spaceStationMP.ship"), model, info, dict(maxHull=20000, maxShield=5000, shipName="Freeport",
                                                            primaryThrust=0.0, secondaryThrust=0.0, rotationSpeed=0.0,
                                                            hudSpeed=1.0), (), "Ships/spaceStationMP.seg")
    mesh, info = icarus()
    model = emit("icarus", mesh)
    ship_file(sp("icarus.ship"), model, info, dict(maxHull=4000, maxShield=1500, shipName="Icarus",
                                                    primaryThrust=0.02, secondaryThrust=0.01, rotationSpeed=0.001,
                                                    laserCooldown=10, hudSpeed=1.5), (), "Ships/icarus.seg")
    mesh, info = alien_sat()
    model = emit("Alien_aliensat", mesh)
    ship_file(sp("aliensat.ship"), model, info, dict(maxHull=12000, maxShield=4000, shipName="Xel_Hive",
                                                      primaryThrust=0.0, secondaryThrust=0.0, rotationSpeed=0.0,
                                                      hudSpeed=1.0, laserCooldown=9), (), "Ships/aliensat.seg")
    mesh, info = asteroid_colony()
    model = emit("asteroid_colony", mesh)
    ship_file(sp("asteroidcol.ship"), model, info, dict(maxHull=15000, maxShield=0, shipName="Kessel_Rock",
                                                         primaryThrust=0.0, secondaryThrust=0.0, rotationSpeed=0.0,
                                                         hudSpeed=1.0), (), "Ships/asteroidcol.seg")
    mesh, info = arena()
    model = emit("arena", mesh)
    ship_file(sp("arena_new.ship"), model, info, dict(maxHull=30000, maxShield=0, shipName="Arena",
                                                       primaryThrust=0.0, secondaryThrust=0.0, rotationSpeed=0.0,
                                                       hudSpeed=1.0), (), "Ships/arena_new.seg")

    # Rocks and ice.
    mesh, info = asteroid("Models/asteroid", 30.0, (1.0, 0.85, 0.9), subdiv=3)
    model = emit("asteroid", mesh)
    ship_file(sp("asteroid.ship"), model, info, dict(maxHull=3000, shipName="Asteroid", primaryThrust=0.0,
                                                      secondaryThrust=0.0, rotationSpeed=0.0, hudSpeed=1.0))
    mesh, info = asteroid("Models/asteroid2", 22.0, (1.5, 0.7, 0.8), subdiv=3, mat="darkrock")
    model = emit("asteroid2", mesh)
    ship_file(sp("asteroid2.ship"), model, info, dict(maxHull=2000, shipName="Asteroid", primaryThrust=0.0,
                                                       secondaryThrust=0.0, rotationSpeed=0.0, hudSpeed=1.0))
    mesh, info = ice_crystal("Models/ice_crystal1", 14, 10.0)
    model = emit("ice_crystal1", mesh)
    ship_file(sp("icecrys1.ship"), model, info, dict(maxHull=800, shipName="Ice_Crystal", primaryThrust=0.0,
                                                      secondaryThrust=0.0, rotationSpeed=0.0, hudSpeed=1.0))
    mesh, info = ice_crystal("Models/ice_crystal2", 24, 16.0)
    model = emit("ice_crystal2", mesh)
    ship_file(sp("icecrys2.ship"), model, info, dict(maxHull=1500, shipName="Ice_Crystal", primaryThrust=0.0,
                                                      secondaryThrust=0.0, rotationSpeed=0.0, hudSpeed=1.0))
    emit("billboard", billboard_quad())
    for name, n, size in report:
        print("  %-20s %6d triangles %8.0f KB" % (name, n, size / 1024.0))


def _mtl_lines(m):
    tex, nrm, ka, kd, ks, ns = MATERIALS[m]
    lines = ["newmtl %s" % m, "Ka %.2f %.2f %.2f" % (ka, ka, ka), "Kd %.2f %.2f %.2f" % tuple(kd),
             "Ks %.2f %.2f %.2f" % (ks, ks, ks), "Ns %d" % ns, "map_Kd %s" % tex]
    if nrm:
        lines.append("map_Kn %s" % nrm)
    return lines + [""]


if __name__ == "__main__":
    main()
