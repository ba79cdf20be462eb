#!/usr/bin/python3
"""Writes the hand weapons and the interior pickups into Models/.

Usage: gen_handweapons.py [data dir]   (default: data/ at the repo root)

Hand weapons (drawn as the first-person view model and in the crew model's
hand), in the model axes the game's view-model set-up expects:
- laserpistol.obj: barrel along -x (the view model is mirrored and turned
  90 degrees), muzzle at (-10, 1, 0.5), drawn at 0.02;
- plasmagun.obj: barrel along +z (turned 180 degrees), muzzle at
  (-0.5, 0, 16), drawn at 0.02;
- chaingun.obj: barrel along +z and upside down (turned 180 degrees about
  z and y), drawn at 0.03; its muzzle plane is z = 0 around (-1.7, -2.3),
  where the game puts the chain gun's muzzle flash.
Model units are those of the view model; the origin is the hand.

Pickups, in interior units (a body is 3.5 tall), standing on y = 0:
pickup_health, pickup_ammo_plasma, pickup_ammo_chaingun, pickup_plasmagun,
pickup_chaingun, pickup_keycard and pickup_charge (the demolition charge a
bomb site shows: a ghost of it until armed, then the charge itself).  No
name is part of another, since the
interior shares pickup models by a substring test on their paths.

Material names are unique and none contains another (the game matches
material names by substring).

Each material's colour is in its own texture (weapon_<material>.png, a
shared grey pattern tinted by the colour), with a near-white Kd as in the
other models: the lighting program colours by the texture alone.
"""
import math
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import meshlib as ml  # noqa: E402

GEN = "gen_handweapons.py"

# name: (pattern, Ka, colour, Ks, Ns)
MATERIALS = {
    "pistolFrame": ("weapon_metal.png", 0.35, (0.78, 0.80, 0.84), 0.8, 60),
    "pistolGrip": ("weapon_grip.png", 0.3, (0.35, 0.35, 0.38), 0.2, 10),
    "pistolCell": ("weapon_glow.png", 1.5, (1.0, 0.45, 0.35), 0.5, 20),
    "pistolTrim": ("weapon_metal.png", 0.35, (0.95, 0.45, 0.12), 0.6, 40),
    "plasmaBody": ("weapon_metal.png", 0.35, (0.55, 0.60, 0.68), 0.8, 60),
    "plasmaGrip": ("weapon_grip.png", 0.3, (0.30, 0.30, 0.32), 0.2, 10),
    "plasmaCore": ("weapon_glow.png", 1.5, (0.45, 0.85, 1.0), 0.5, 20),
    "plasmaCoil": ("weapon_metal.png", 0.35, (0.85, 0.62, 0.30), 0.9, 80),
    "chainBarrel": ("weapon_metal.png", 0.35, (0.50, 0.50, 0.52), 0.9, 70),
    "chainHousing": ("weapon_metal.png", 0.35, (0.42, 0.45, 0.36), 0.6, 40),
    "chainGrip": ("weapon_grip.png", 0.3, (0.28, 0.28, 0.30), 0.2, 10),
    "chainAmmo": ("weapon_metal.png", 0.35, (0.85, 0.65, 0.20), 0.8, 50),
    "medkitShell": ("weapon_grip.png", 0.5, (0.95, 0.95, 0.95), 0.4, 30),
    "medkitCross": ("weapon_glow.png", 1.2, (1.0, 0.15, 0.12), 0.3, 20),
    "padBase": ("weapon_metal.png", 0.35, (0.40, 0.42, 0.46), 0.6, 40),
    "padRing": ("weapon_glow.png", 1.5, (0.35, 1.0, 0.55), 0.3, 10),
    "cellCase": ("weapon_metal.png", 0.35, (0.60, 0.64, 0.70), 0.8, 60),
    "cellCharge": ("weapon_glow.png", 1.5, (0.40, 0.85, 1.0), 0.3, 10),
    "crateBox": ("weapon_metal.png", 0.35, (0.38, 0.42, 0.28), 0.4, 20),
    "crateStripe": ("weapon_metal.png", 0.4, (0.95, 0.75, 0.10), 0.4, 20),
    "crateRounds": ("weapon_metal.png", 0.35, (0.90, 0.70, 0.30), 0.9, 80),
    "cardFace": ("weapon_grip.png", 0.5, (0.95, 0.55, 0.12), 0.5, 40),
    "cardChip": ("weapon_metal.png", 0.4, (1.0, 0.85, 0.35), 0.9, 90),
    "cardStripe": ("weapon_grip.png", 0.2, (0.08, 0.08, 0.09), 0.3, 20),
    "cardGlow": ("weapon_glow.png", 1.5, (1.0, 0.9, 0.4), 0.3, 10),
}


def material_texture(m):
    return "weapon_%s.png" % m


def write_mtl(path, mats):
    lines = []
    for m in mats:
        _, ka, _, ks, ns = MATERIALS[m]
        lines += ["newmtl %s" % m, "Ka %.2f %.2f %.2f" % (ka, ka, ka), "Kd 0.90 0.90 0.90",
                  "Ks %.2f %.2f %.2f" % (ks, ks, ks), "Ns %d" % ns, "map_Kd %s" % material_texture(m), ""]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines))


def emit(root, name, mesh):
    models = os.path.join(root, "Models")
    os.makedirs(models, exist_ok=True)
    count, _, _, _, _, mats = mesh.write_obj(os.path.join(models, name + ".obj"), name + ".mtl", name, GEN, digits=4)
    write_mtl(os.path.join(models, name + ".mtl"), mats)
    lo, hi = mesh.bounds()
    print("%s.obj: %d triangles, box %s .. %s" % (name, count, np.round(lo, 2), np.round(hi, 2)))


def box(lo, hi):
    return ml.box(lo, hi)


def cyl(p0, p1, r, segs=12, r1=None, caps=True):
    return ml.cylinder(p0, p1, r, segs=segs, caps=caps, r1=r1)


def tilted_box(centre, size, angle_x):
    return ml.oriented_box(centre, size, ml.rot_x(angle_x))


# ---------------------------------------------------------------- textures

def textures(root):
    """The three grey patterns, each material's tinted copy saved."""
    n = common.Noise3(common.seed_of("Models/weapon_metal.png"))
    x, y = common.grid(128, 128)
    brushed = 0.82 + 0.06 * n.fbm(x * 2.0, y * 40.0, 0.3, octaves=3) + 0.05 * n.fbm(x * 6, y * 6, 1.7, octaves=3)
    lines = (np.abs(((x + 1) * 4) % 1.0 - 0.5) > 0.485) | (np.abs(((y + 1) * 2) % 1.0 - 0.5) > 0.49)
    metal = np.where(lines, brushed * 0.55, brushed)
    knurl = 0.5 + 0.25 * np.sign(np.sin((x + y) * 60)) * np.sign(np.sin((x - y) * 60))
    grip = 0.75 + 0.12 * knurl + 0.08 * n.fbm(x * 5, y * 5, 4.2, octaves=3)
    r = np.sqrt(x * x + y * y)
    glow = 0.75 + 0.25 * np.cos(y * 9 * math.pi) ** 2 * (1 - 0.3 * r)
    patterns = {"weapon_metal.png": metal, "weapon_grip.png": grip, "weapon_glow.png": glow}
    for m, (pattern, _, kd, _, _) in sorted(MATERIALS.items()):
        base = patterns[pattern]
        rgb = np.dstack([np.clip(base * c, 0.0, 1.0) for c in kd])
        common.save_png(root, "Models/" + material_texture(m), rgb)


# ---------------------------------------------------------------- hand weapons

def laser_pistol():
    """Built with the barrel along +z, then turned onto -x."""
    m = ml.Mesh(uv_scale=1 / 6.0)
    # Slide and frame: a lofted body from the back plate to the emitter.
    body = [dict(z=-4.5, w=1.15, h=1.2, y=1.5), dict(z=-3.8, w=1.3, h=1.5, y=1.4),
            dict(z=4.0, w=1.3, h=1.5, y=1.3), dict(z=6.5, w=1.1, h=1.2, y=1.2),
            dict(z=7.6, w=0.9, h=0.9, y=1.1)]
    m.add(ml.hull(body, n=16, power=3.0), "pistolFrame", crease=40)
    # Emitter: a finned muzzle ring ending at z = 10.
    m.add(cyl((0, 1.0, 7.4), (0, 1.0, 9.4), 0.85, segs=14), "pistolTrim", crease=40)
    m.add(cyl((0, 1.0, 9.4), (0, 1.0, 10.0), 0.6, segs=14, r1=0.45), "pistolCell", crease=40)
    for k in range(3):
        m.add(cyl((0, 1.0, 7.6 + 0.6 * k), (0, 1.0, 7.9 + 0.6 * k), 1.05, segs=14), "pistolFrame", crease=30)
    # Glowing power cell along both sides of the frame.
    m.add(box((1.25, 0.6, -2.5), (1.45, 1.3, 3.5)), "pistolCell", crease=10)
    m.add(box((-1.45, 0.6, -2.5), (-1.25, 1.3, 3.5)), "pistolCell", crease=10)
    # Sight.
    m.add(box((-0.25, 2.8, -3.8), (0.25, 3.3, -2.8)), "pistolTrim", crease=10)
    m.add(box((-0.15, 2.6, 5.5), (0.15, 3.0, 6.3)), "pistolTrim", crease=10)
    # Grip, raked back, with a trigger guard in front of it.
    m.add(tilted_box((0, -2.4, -2.9), (1.9, 5.4, 2.5), math.radians(-16)), "pistolGrip", crease=30)
    m.add(tilted_box((0, -5.1, -3.6), (2.1, 0.6, 2.9), math.radians(-16)), "pistolTrim", crease=30)
    m.add(box((-0.2, -1.6, -0.9), (0.2, -1.2, 1.9)), "pistolFrame", crease=10)
    m.add(box((-0.2, -1.6, 1.5), (0.2, -0.1, 1.9)), "pistolFrame", crease=10)
    m.add(tilted_box((0, -0.9, 0.2), (0.35, 1.3, 0.35), math.radians(20)), "pistolTrim", crease=10)
    # Barrel to -x, muzzle tip at (-10, 1, 0.5).
    return m.transformed(ml.rot_y(-math.pi / 2), (0.0, 0.0, 0.5))


def plasma_gun():
    m = ml.Mesh(uv_scale=1 / 8.0)
    body = [dict(z=-12.0, w=1.3, h=2.6, y=-0.6), dict(z=-11.0, w=1.5, h=3.0, y=-0.4),
            dict(z=-6.0, w=1.5, h=1.6, y=0.3), dict(z=-3.0, w=2.2, h=2.2, y=0.4),
            dict(z=5.0, w=2.3, h=2.2, y=0.4), dict(z=8.0, w=1.6, h=1.6, y=0.2),
            dict(z=9.0, w=1.2, h=1.2, y=0.1)]
    m.add(ml.hull(body, n=20, power=2.6), "plasmaBody", crease=40)
    # Barrel with three coils and the emitter bell ending at z = 16.
    m.add(cyl((0, 0, 8.5), (0, 0, 14.5), 0.75, segs=16), "plasmaBody", crease=40)
    for k in range(3):
        m.add(cyl((0, 0, 9.6 + 1.5 * k), (0, 0, 10.4 + 1.5 * k), 1.2, segs=16), "plasmaCoil", crease=30)
    m.add(ml.lathe([(0.0, 0.7), (1.2, 1.35), (1.5, 1.35), (1.5, 0.8), (0.4, 0.5)], 16, (0, 0, 14.5),
                   (0, 0, 1), close_end=True), "plasmaCoil", crease=40)
    # Plasma chamber on top: a glowing tube in a frame.
    m.add(cyl((0, 2.9, -4.0), (0, 2.9, 5.0), 0.9, segs=16), "plasmaCore", crease=60)
    for z in (-4.4, 0.3, 5.0):
        m.add(box((-1.2, 2.0, z - 0.35), (1.2, 3.9, z + 0.35)), "plasmaBody", crease=10)
    # Side vents.
    for side in (1, -1):
        for k in range(4):
            z0 = -1.5 + 1.4 * k
            m.add(box((side * 2.15 - 0.15, -0.5, z0), (side * 2.15 + 0.15, 1.3, z0 + 0.7)), "plasmaCore",
                  crease=10)
    # Pistol grip and fore grip below.
    m.add(tilted_box((0, -3.4, -4.6), (1.7, 4.6, 2.2), math.radians(18)), "plasmaGrip", crease=30)
    m.add(tilted_box((0, -2.8, 4.2), (1.4, 3.2, 1.8), math.radians(-8)), "plasmaGrip", crease=30)
    # Muzzle at (-0.5, 0, 16).
    return m.transformed(None, (-0.5, 0.0, 0.0))


def chain_gun():
    """Built the right way up with the muzzle plane at z = 0, then turned
    upside down about z (the view model turns it back)."""
    m = ml.Mesh(uv_scale=1 / 6.0)
    axis = np.array([1.7, 2.3, 0.0])  # barrel axis: the muzzle flash lands at (-1.7, -2.3) once turned
    for k in range(6):
        a = 2 * math.pi * k / 6
        off = axis + np.array([1.35 * math.cos(a), 1.35 * math.sin(a), 0.0])
        m.add(cyl(off + (0, 0, -9.0), off + (0, 0, 0.0), 0.45, segs=8), "chainBarrel", crease=40)
    for z0, z1, r in ((-0.9, -0.3, 2.2), (-5.2, -4.4, 2.2), (-9.5, -8.7, 2.4)):
        m.add(cyl(axis + (0, 0, z0), axis + (0, 0, z1), r, segs=16), "chainHousing", crease=40)
    m.add(cyl(axis + (0, 0, -9.0), axis + (0, 0, 0.0), 0.5, segs=8), "chainHousing", crease=40)
    # Motor housing behind the barrels.
    # Slimmer than the barrel clamps, so the barrels show past it from behind.
    body = [dict(z=-16.0, w=1.3, h=1.3, x=1.7, y=2.3), dict(z=-15.2, w=1.8, h=1.8, x=1.7, y=2.3),
            dict(z=-10.5, w=1.9, h=1.9, x=1.7, y=2.3), dict(z=-9.5, w=1.6, h=1.6, x=1.7, y=2.3)]
    m.add(ml.hull(body, n=20, power=3.2), "chainHousing", crease=40)
    # Ammunition box on the left side with the belt feeding in.
    m.add(box((-3.6, -0.2, -15.0), (-0.4, 3.2, -11.0)), "chainAmmo", crease=10)
    for k in range(5):
        z = -10.6 + 0.5 * k
        m.add(cyl((-0.4, 2.6, z), (0.4, 2.6, z), 0.22, segs=6), "chainAmmo", crease=30)
    # Carry handle on top and a grip underneath.
    m.add(box((1.4, 5.3, -14.5), (2.0, 5.9, -9.5)), "chainGrip", crease=10)
    m.add(box((1.4, 3.9, -14.5), (2.0, 5.9, -13.9)), "chainGrip", crease=10)
    m.add(box((1.4, 3.9, -10.1), (2.0, 5.9, -9.5)), "chainGrip", crease=10)
    m.add(tilted_box((1.7, -0.6, -13.2), (1.6, 4.2, 2.0), math.radians(15)), "chainGrip", crease=30)
    # Turned, then shrunk about the muzzle's centre to keep the drum clear
    # of the view: the view model's 0.03 scale puts it close to the eye.
    turned = m.transformed(ml.rot_z(math.pi))
    muzzle = np.array([-1.7, -2.3, 0.0])
    return turned.transformed(np.eye(3) * 0.7, muzzle * 0.3)


# ---------------------------------------------------------------- pickups

def hover_pad(m, radius=0.55):
    m.add(cyl((0, 0, 0), (0, 0.12, 0), radius, segs=24), "padBase", crease=40)
    m.add(ml.lathe([(0.0, radius * 0.8), (0.04, radius * 0.85)], 24, (0, 0.12, 0), (0, 1, 0), close_end=True),
          "padRing", crease=60)


def pickup_gun(gun, scale, lift):
    m = ml.Mesh(uv_scale=1 / 0.5)
    hover_pad(m, 0.7)
    # Barrel along +x, upright, floating over the pad.
    m.extend(gun, np.eye(3) * scale, (0.0, lift, 0.0))
    return m


def health():
    m = ml.Mesh(uv_scale=2.0)
    m.add(box((-0.6, 0.0, -0.4), (0.6, 0.8, 0.4)), "medkitShell", crease=10)
    m.add(box((-0.62, 0.74, -0.42), (0.62, 0.82, 0.42)), "medkitShell", crease=10)
    m.add(box((-0.25, 0.82, -0.06), (0.25, 0.95, 0.06)), "padBase", crease=10)
    for z in (-0.41, 0.41):
        s = 1 if z > 0 else -1
        m.add(box((-0.09, 0.15, z - 0.02 * s), (0.09, 0.65, z + 0.02 * s)), "medkitCross", crease=10)
        m.add(box((-0.25, 0.31, z - 0.02 * s), (0.25, 0.49, z + 0.02 * s)), "medkitCross", crease=10)
    m.add(box((-0.09, 0.82, -0.25), (0.09, 0.84, 0.25)), "medkitCross", crease=10)
    m.add(box((-0.25, 0.82, -0.09), (0.25, 0.84, 0.09)), "medkitCross", crease=10)
    return m


def plasma_ammo():
    m = ml.Mesh(uv_scale=2.0)
    hover_pad(m, 0.45)
    for x in (-0.18, 0.18):
        m.add(cyl((x, 0.12, 0), (x, 0.22, 0), 0.16, segs=16), "cellCase", crease=40)
        m.add(cyl((x, 0.22, 0), (x, 0.78, 0), 0.13, segs=16), "cellCharge", crease=60)
        m.add(cyl((x, 0.78, 0), (x, 0.9, 0), 0.16, segs=16, r1=0.1), "cellCase", crease=40)
        for y in (0.38, 0.6):
            m.add(cyl((x, y, 0), (x, y + 0.04, 0), 0.15, segs=16), "cellCase", crease=40)
    return m


def chaingun_ammo():
    m = ml.Mesh(uv_scale=2.0)
    m.add(box((-0.55, 0.0, -0.32), (0.55, 0.6, 0.32)), "crateBox", crease=10)
    m.add(box((-0.57, 0.45, -0.34), (0.57, 0.52, 0.34)), "crateStripe", crease=10)
    m.add(box((-0.2, 0.6, -0.05), (0.2, 0.68, 0.05)), "crateBox", crease=10)
    for k in range(7):
        x = -0.42 + 0.14 * k
        m.add(cyl((x, 0.6, 0.12), (x, 0.84, 0.12), 0.045, segs=8, r1=0.02), "crateRounds", crease=40)
    return m


def keycard():
    m = ml.Mesh(uv_scale=2.0)
    hover_pad(m, 0.4)
    tilt = ml.rot_z(math.radians(-12))
    card = ml.Mesh(uv_scale=2.0)
    card.add(box((-0.03, 0.0, -0.32), (0.03, 0.6, 0.32)), "cardFace", crease=10)
    card.add(box((0.03, 0.36, -0.22), (0.045, 0.5, -0.06)), "cardChip", crease=10)
    card.add(box((-0.045, 0.08, -0.32), (-0.03, 0.18, 0.32)), "cardStripe", crease=10)
    card.add(box((0.03, 0.08, 0.05), (0.04, 0.14, 0.28)), "cardGlow", crease=10)
    m.extend(card, tilt, (0.0, 0.3, 0.0))
    return m


def charge():
    """Two charge tubes strapped to a detonator box with its red lamp."""
    m = ml.Mesh(uv_scale=2.0)
    m.add(box((-0.7, 0.0, -0.45), (0.7, 0.12, 0.45)), "padBase", crease=10)
    for z in (-0.22, 0.22):
        m.add(cyl((-0.62, 0.34, z), (0.62, 0.34, z), 0.2, segs=16), "crateBox", crease=40)
    for x in (-0.4, 0.4):
        m.add(box((x - 0.06, 0.12, -0.46), (x + 0.06, 0.56, 0.46)), "crateStripe", crease=10)
    m.add(box((-0.28, 0.5, -0.2), (0.28, 0.82, 0.2)), "cardStripe", crease=10)
    m.add(cyl((0.0, 0.82, 0.0), (0.0, 0.94, 0.0), 0.08, segs=12), "medkitCross", crease=40)
    m.add(box((-0.2, 0.6, 0.2), (0.2, 0.72, 0.21)), "cardGlow", crease=10)
    return m


def make(root):
    textures(root)
    pistol, plasma, chain = laser_pistol(), plasma_gun(), chain_gun()
    emit(root, "laserpistol", pistol)
    emit(root, "plasmagun", plasma)
    emit(root, "chaingun", chain)
    emit(root, "pickup_health", health())
    emit(root, "pickup_ammo_plasma", plasma_ammo())
    emit(root, "pickup_ammo_chaingun", chaingun_ammo())
    # Gun pickups: the weapon turned barrel to +x, at interior size.
    emit(root, "pickup_plasmagun", pickup_gun(plasma.transformed(ml.rot_y(math.pi / 2)), 0.05, 0.75))
    emit(root, "pickup_chaingun", pickup_gun(chain.transformed(ml.rot_y(math.pi / 2) @ ml.rot_z(math.pi)),
                                             0.06, 0.8))
    emit(root, "pickup_keycard", keycard())
    emit(root, "pickup_charge", charge())


if __name__ == "__main__":
    make(common.data_dir())
