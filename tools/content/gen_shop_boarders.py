#!/usr/bin/env python3
"""Interior boarders: the enemy definitions in Enemies/ and their models,
and the shop's ship models under the names the shop loads.

Usage: gen_shop_boarders.py [data dir]   (default: data/ at the repo root)
Runs after gen_interiors.py and gen_ships.py, whose textures and ships it uses.

An enemy model is drawn in the enemy's frame: +z is where it looks and
fires, +y its up (for a wall turret: out of the surface it is mounted on).
A walker's box reaches 1.5 below its origin, so it stands 1.5 above the
floor; a body's position is 2.5 above its feet.
"""
import os
import shutil
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import meshlib as ml  # noqa: E402

MATERIALS = [
    # name, texture, Ka, Kd, Ks, Ns
    ("boarderHull", "hull_dark.png", 0.5, (0.75, 0.62, 0.55), 0.6, 60),
    ("boarderJoint", "hull_dark.png", 0.4, (0.35, 0.35, 0.38), 0.4, 30),
    ("boarderEye", "lamps.png", 1.5, (1.0, 0.25, 0.15), 0.0, 1),
]


def write_mtl(path, used):
    lines = []
    for name, tex, ka, kd, ks, ns in MATERIALS:
        if name not in used:
            continue
        lines += ["newmtl %s" % name, "Ka %.2f %.2f %.2f" % (ka, ka, ka), "Kd %.2f %.2f %.2f" % kd,
                  "Ks %.2f %.2f %.2f" % (ks, ks, ks), "Ns %d" % ns, "map_Kd %s" % tex, ""]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines))


def sphere(m, centre, radius, mat, subdiv=2, squash=(1.0, 1.0, 1.0)):
    v, f = ml.icosphere(subdiv)
    tris = v[f] * np.asarray(squash) * radius + np.asarray(centre)
    m.add(tris, mat, crease=80.0)


def walker():
    """A boarding drone on four legs: a plated body, a sensor head with a
    red eye, two gun pods under its chin."""
    m = ml.Mesh(uv_scale=1 / 2.0)
    m.add(ml.box((-0.8, -0.2, -0.9), (0.8, 0.7, 0.8)), "boarderHull")
    m.add(ml.box((-0.55, 0.7, -0.6), (0.55, 0.95, 0.5)), "boarderJoint")
    sphere(m, (0.0, 0.55, 0.75), 0.38, "boarderHull", squash=(1.2, 0.8, 1.0))
    sphere(m, (0.0, 0.58, 1.08), 0.14, "boarderEye")
    for sx in (-1.0, 1.0):
        m.add(ml.cylinder((0.5 * sx, 0.05, 0.6), (0.5 * sx, 0.05, 1.25), 0.12, 10), "boarderJoint")
        m.add(ml.box((0.38 * sx - 0.12, -0.08, 0.35), (0.38 * sx + 0.12, 0.18, 0.7)), "boarderHull")
        for sz in (-1.0, 1.0):
            hip = (0.75 * sx, 0.0, 0.55 * sz)
            knee = (1.15 * sx, -0.5, 0.75 * sz)
            foot = (1.0 * sx, -1.5, 0.85 * sz)
            m.add(ml.cylinder(hip, knee, 0.13, 8), "boarderJoint")
            m.add(ml.cylinder(knee, foot, 0.1, 8, r1=0.16), "boarderHull")
            sphere(m, knee, 0.17, "boarderJoint", subdiv=1)
    return m


def floater():
    """A hovering sentry: an armoured sphere with a band, a red eye and a
    gun on each side; its flames burn from the back and from below."""
    m = ml.Mesh(uv_scale=1 / 2.0)
    sphere(m, (0.0, 0.0, 0.0), 0.8, "boarderHull", subdiv=3)
    m.add(ml.cylinder((0.0, -0.15, 0.0), (0.0, 0.15, 0.0), 0.9, 24), "boarderJoint")
    sphere(m, (0.0, 0.1, 0.72), 0.2, "boarderEye")
    for sx in (-1.0, 1.0):
        m.add(ml.box((0.85 * sx - 0.15, -0.15, -0.3), (0.85 * sx + 0.15, 0.15, 0.4)), "boarderHull")
        m.add(ml.cylinder((0.85 * sx, 0.0, 0.4), (0.85 * sx, 0.0, 0.95), 0.08, 8), "boarderJoint")
    m.add(ml.cylinder((0.0, 0.0, -0.7), (0.0, 0.0, -0.95), 0.25, 12, r1=0.2), "boarderJoint")
    m.add(ml.cylinder((0.0, -0.7, 0.0), (0.0, -0.95, 0.0), 0.2, 12, r1=0.16), "boarderJoint")
    return m


def turret():
    """A wall turret: a mounting plate on the surface (y 0), a turning
    housing and twin barrels along +z."""
    m = ml.Mesh(uv_scale=1 / 2.0)
    m.add(ml.cylinder((0.0, -0.25, 0.0), (0.0, 0.0, 0.0), 0.9, 16), "boarderJoint")
    m.add(ml.cylinder((0.0, 0.0, 0.0), (0.0, 0.45, 0.0), 0.5, 16, r1=0.42), "boarderJoint")
    sphere(m, (0.0, 0.7, 0.0), 0.55, "boarderHull", squash=(1.0, 0.75, 1.1))
    sphere(m, (0.0, 0.8, 0.48), 0.12, "boarderEye")
    for sx in (-1.0, 1.0):
        m.add(ml.cylinder((0.22 * sx, 0.65, 0.3), (0.22 * sx, 0.65, 1.5), 0.08, 10), "boarderHull")
        m.add(ml.cylinder((0.22 * sx, 0.65, 1.35), (0.22 * sx, 0.65, 1.6), 0.11, 10), "boarderJoint")
    return m


# Definitions: the game's own enemy file keys, written as the game writes them.
def definition(model, hull, shield, floats, guns, exhausts, is_turret):
    lines = ["enemyModel: %s" % model, "maxHull: %d" % hull, "maxShield: %d" % shield, "floater: %d" % floats]
    for pos, shape, name in guns:
        lines.append("gunPosition: " + "\t".join("%f" % c for c in tuple(pos) + tuple(shape)) + "\t" + name)
    for pos, scale, rot in exhausts:
        lines.append("exhaustPosition: " + "\t".join("%f" % c for c in tuple(pos) + tuple(scale) + tuple(rot)))
    lines.append("isTurret: %d" % is_turret)
    return "\n".join(lines) + "\n"


def main():
    out = common.data_dir()
    models = os.path.join(out, "Models")
    enemies = os.path.join(out, "Enemies")
    os.makedirs(models, exist_ok=True)
    os.makedirs(enemies, exist_ok=True)
    for name, mesh in (("boarder_walker", walker()), ("boarder_floater", floater()), ("boarder_turret", turret())):
        used = []
        for p in mesh.parts:
            if p.mat not in used:
                used.append(p.mat)
        write_mtl(os.path.join(models, name + ".mtl"), used)
        n = mesh.write_obj(os.path.join(models, name + ".obj"), name + ".mtl", name, "gen_shop_boarders.py")[0]
        print("%-18s %5d triangles" % (name, n))
    beam = (1.0, 1.0, 1.0)
    files = {
        "walker.enemy": definition("Models/boarder_walker.obj", 80, 0, 0,
                                   [((0.5, 0.05, 1.3), beam, "leftPod"), ((-0.5, 0.05, 1.3), beam, "rightPod")],
                                   [], 0),
        "floater.enemy": definition("Models/boarder_floater.obj", 60, 40, 1,
                                    [((0.85, 0.0, 1.0), beam, "leftGun"), ((-0.85, 0.0, 1.0), beam, "rightGun")],
                                    [((0.0, 0.0, -0.95), (0.22, 0.22, 0.3), (0.0, 0.0, 0.0)),
                                     ((0.0, -0.95, 0.0), (0.18, 0.18, 0.25), (-90.0, 0.0, 0.0))], 0),
        # A turret steers in height only as a floater does; it never leaves
        # its mounting either way.
        "turret.enemy": definition("Models/boarder_turret.obj", 120, 0, 1,
                                   [((0.22, 0.65, 1.65), beam, "leftBarrel"),
                                    ((-0.22, 0.65, 1.65), beam, "rightBarrel")], [], 1),
    }
    for name, text in files.items():
        with open(os.path.join(enemies, name), "w", newline="\n") as f:
            f.write(text)
    # The shop shows its ships under these names (file names are case-sensitive).
    for src, dst in (("aphex.obj", "Aphex.obj"), ("eris_blue.obj", "Eris.obj")):
        shutil.copyfile(os.path.join(models, src), os.path.join(models, dst))


if __name__ == "__main__":
    main()
