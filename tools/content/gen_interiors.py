#!/usr/bin/env python3
"""Ship interiors: the fighter's cockpit (Levels/FighterInterior.txt), the
carrier Talvok-1's decks (Levels/Talvok1Interior.txt), with their models, and
the decks of the raiders' tender Corvina (Levels/CorvinaInterior.txt): the
carrier's hull and rooms, with the raiders' boarding crew, their log on the
panel by the hangar door and the bomb site a mission arms.

A fighter's interior is laid out with x along the ship's nose, z across and
y up; the carrier's in the hull's own model coordinates, so the hangar deck
stands where the docking bay is and a pilot leaving a docked fighter
(dockOffset + (13, 0, 0)) lands on its floor. A body's box is 2 x 3.5 x 2
with its position 2.5 above its feet; steps rise at most 0.8.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import meshlib as ml  # noqa: E402

MATERIALS = {
    # name: (texture, Ka, Kd, Ks, Ns). Every light of a level adds a fifth
    # of its colour to the ambient term, and up to seven shine at once: the
    # walls keep a low Ka so the rooms are shaded by their lights, not
    # washed flat; lamps and screens glow by a high one.
    "deck": ("hangar.png", 0.3, (0.9, 0.9, 0.9), 0.3, 20),
    "wall": ("hull_station.png", 0.22, (0.8, 0.82, 0.85), 0.3, 30),
    "metal": ("hull_dark.png", 0.25, (0.9, 0.9, 0.95), 0.6, 50),
    "trim": ("hull_service.png", 0.22, (0.9, 0.9, 0.9), 0.5, 40),
    "lamps": ("lamps.png", 1.5, (1.0, 1.0, 1.0), 0.0, 1),
    "glow": ("lamps.png", 0.45, (0.3, 0.55, 0.9), 0.0, 1),
    "screen1": ("panelScreen1", 1.5, (1.0, 1.0, 1.0), 0.0, 1),
    "screen2": ("panelScreen2", 1.5, (1.0, 1.0, 1.0), 0.0, 1),
    "screen3": ("panelScreen3", 1.5, (1.0, 1.0, 1.0), 0.0, 1),
    # Any other panelScreen number marks a wall panel: the interior draws
    # its log pages or the ship shop into it.
    "panel": ("panelScreen4", 1.5, (1.0, 1.0, 1.0), 0.0, 1),
    # Window panes: a faint sheen added over the view, yet solid to walk
    # against.
    "pane": ("cockpit_pane.png", 1.0, (1.0, 1.0, 1.0), 0.0, 1),
}
BLENDED = {"pane": "use_blend: 3 1"}


def write_mtl(path, mats):
    lines = []
    for m in mats:
        tex, ka, kd, ks, ns = MATERIALS[m]
        lines += ["newmtl %s" % m, "Ka %.2f %.2f %.2f" % (ka, ka, ka), "Kd %.2f %.2f %.2f" % kd,
                  "Ks %.2f %.2f %.2f" % (ks, ks, ks), "Ns %d" % ns, "map_Kd %s" % tex]
        lines += ([BLENDED[m]] if m in BLENDED else []) + [""]
    with open(path, "w", newline="\n") as f:
        f.write("\n".join(lines))


def pane_texture(models):
    """Nearly black, so added over the view it leaves space as it is, with
    a soft slanted glint that shows the glass is there."""
    n = 128
    y, x = np.mgrid[0:n, 0:n] / float(n)
    band = np.exp(-((((x + y) % 1.0) - 0.5) / 0.08) ** 2)
    noise = common.rng("Models/cockpit_pane").normal(0.0, 0.004, (n, n))
    level = np.clip(0.025 + 0.07 * band + noise, 0.0, 1.0)
    rgb = np.dstack([level * 0.8, level * 0.9, level * 1.1])
    common.save_png(models, "cockpit_pane.png", rgb)


def slab(mesh, lo, hi, mat="wall"):
    mesh.add(ml.box(lo, hi), mat)


def pipe(mesh, p0, p1, r, mat="metal", segs=12):
    mesh.add(ml.cylinder(p0, p1, r, segs), mat, crease=50)


def floor_with_hole(mesh, lo, hi, hlo, hhi, mat="deck"):
    """Slab lo..hi without the x-z rectangle hlo..hhi (a ladder shaft)."""
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    slab(mesh, (x0, y0, z0), (x1, y1, hlo[1]), mat)
    slab(mesh, (x0, y0, hhi[1]), (x1, y1, z1), mat)
    slab(mesh, (x0, y0, hlo[1]), (hlo[0], y1, hhi[1]), mat)
    slab(mesh, (hhi[0], y0, hlo[1]), (x1, y1, hhi[1]), mat)


def bevelled_plate(mesh, x0, x1, z0, z1, top, bevel=0.05, mat="deck"):
    """A floor plate whose upper edges are cut at 45 degrees: neighbours
    meet in a shallow groove, so a body's floor probe, which looks straight
    down from its centre, always finds a floor face within the bevel."""
    slab(mesh, (x0, top - 1.0, z0), (x1, top - bevel, z1), mat)
    y0 = top - bevel
    lo = [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]
    hi = [(x0 + bevel, top, z0 + bevel), (x1 - bevel, top, z0 + bevel), (x1 - bevel, top, z1 - bevel),
          (x0 + bevel, top, z1 - bevel)]
    centre = np.array([(x0 + x1) / 2, top - 0.5, (z0 + z1) / 2])
    quads = [(hi[0], hi[3], hi[2], hi[1])]
    for i in range(4):
        j = (i + 1) % 4
        quads.append((lo[i], lo[j], hi[j], hi[i]))
    tris = []
    for a, b, c, d in quads:
        a, b, c, d = (np.array(v, dtype=np.float64) for v in (a, b, c, d))
        # Faces point away from the plate's middle.
        if np.dot(np.cross(b - a, c - a), (a + c) / 2 - centre) < 0:
            a, b, c, d = a, d, c, b
        tris += [(a, b, c), (a, c, d)]
    mesh.add(np.array(tris, dtype=np.float64), mat)


def plated_floor(mesh, x0, x1, z0, z1, top, plate=4.0):
    """A deck of separate plates with bevelled seams: it reads as a deck, and
    every plate is its own face for the lights to shade."""
    xs = np.arange(x0, x1 - 1e-6, plate)
    zs = np.arange(z0, z1 - 1e-6, plate)
    for x in xs:
        for z in zs:
            bevelled_plate(mesh, x, min(x + plate, x1), z, min(z + plate, z1), top)
    slab(mesh, (x0, top - 1.2, z0), (x1, top - 0.9, z1), "metal")


def ladder(mesh, x0, x1, z, y0, y1):
    """Rails and rungs on the plane z (the climber faces +z)."""
    for x in (x0, x1):
        slab(mesh, (x - 0.15, y0, z), (x + 0.15, y1, z + 0.3), "metal")
    y = y0 + 0.6
    while y < y1:
        pipe(mesh, (x0, y, z + 0.15), (x1, y, z + 0.15), 0.08, "trim", 6)
        y += 0.9
    # The climbing surface: a flat face the body meets sideways.
    slab(mesh, (x0, y0, z + 0.3), (x1, y1, z + 0.35), "metal")


def emit(models, name, mesh, report):
    mats = []
    for p in mesh.parts:
        if p.mat not in mats:
            mats.append(p.mat)
    write_mtl(os.path.join(models, name + ".mtl"), mats)
    n = mesh.write_obj(os.path.join(models, name + ".obj"), name + ".mtl", name, "gen_interiors.py")[0]
    report.append((name, n))
    return "Models/%s.obj" % name


def f6(x):
    return "%f" % x


BOMB_SITE = 7	# the pickup kind the dock key arms


def level_text(pilot, exit_, docking, models, platforms, lights, blooms, parent, flipped, enemies=(), pickups=(),
               panel_kind=0, pages=()):
    lines = ["pilotMarker: " + "\t".join(f6(c) for c in pilot),
             "exitMarker: " + "\t".join(f6(c) for c in exit_)]
    for d in docking:
        lines.append("dockingArea: " + "\t".join(f6(c) for c in d))
    lines.append("flipped: %d" % flipped)
    lines.append("Models:")
    lines += models
    lines.append("Platforms:")
    for idx, pos, rot, scale, ladder_ in platforms:
        lines.append("%d\t" % idx + "\t".join(f6(c) for c in tuple(pos) + tuple(rot) + tuple(scale) + (1.0, 1.0)) +
                     "\t1\t%d" % ladder_)
    lines.append("Lights:")
    for pos, att, col in lights:
        lines.append("\t".join(f6(c) for c in tuple(pos) + (att, 0.0, 0.0, 0.0)) + "\t0\t" +
                     "\t".join(f6(c) for c in col))
    lines.append("Blooms:")
    for pos, size, inten, col in blooms:
        lines.append("\t".join(f6(c) for c in tuple(pos) + (size, inten) + tuple(col)))
    for model, pos, key, kind, name in pickups:
        # A bomb site stands still; what can be carried turns.
        rotating = 0 if kind == BOMB_SITE else 1
        lines.append("pickUp: %s\t" % model + "\t".join(f6(c) for c in pos) + "\t%d\t%d\t%d\t" % (key, rotating, kind) +
                     "\t".join(f6(c) for c in (0, 0, 0, 1, 1, 1)) + "\t" + name)
    for file, pos, side in enemies:
        lines.append("Enemy: %s\t" % file + "\t".join(f6(c) for c in pos) + "\t%d" % side)
    lines.append("parentShipModel: %s" % parent)
    lines.append("Log: %d" % panel_kind)
    for page in pages:
        for line in page:
            # The reader takes a line holding a key word as that record,
            # and skips lines of two characters or fewer.
            assert len(line) <= 99 and ":" not in line, line
            # An empty line would vanish on reading: a blank keeps its place.
            lines.append(line if len(line) > 2 else "   ")
        lines.append("NewPage:")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------- fighter

def fighter_cockpit():
    """Cockpit and cabin of a fighter, nose along +x. Space shows through
    the canopy's panes over the console.

    A body meets walls only at its centre's height (2.5 over its feet) and
    steps up onto anything lower that its centre passes over: so nothing
    overhangs a gap a body could walk into, and the panes close the canopy
    up to its roof, above anything a body can stand on."""
    m = ml.Mesh(uv_scale=1 / 4.0)
    # The floor runs on under the hatch's doorway to the shut hatch itself:
    # a body standing in the doorway must not find the edge of the deck.
    plated_floor(m, -11.2, 4.5, -4.0, 4.0, 0.0, plate=2.0)
    for s in (-1, 1):
        zw = (4.0, 4.6) if s > 0 else (-4.6, -4.0)
        slab(m, (-10.5, 0.0, zw[0]), (0.0, 6.5, zw[1]))			# cabin wall
        slab(m, (0.0, 0.0, zw[0]), (4.8, 2.2, zw[1]))			# canopy sill
        # Ribs and a conduit along the cabin wall.
        for x in np.arange(-9.0, 0.0, 2.0):
            zr = (zw[0] - 0.35, zw[0]) if s > 0 else (zw[1], zw[1] + 0.35)
            slab(m, (x, 0.0, zr[0]), (x + 0.4, 6.5, zr[1]), "trim")
        zc = 3.6 * s
        pipe(m, (-10.0, 5.2, zc), (0.0, 5.2, zc), 0.18)
        pipe(m, (-10.0, 4.7, zc), (0.0, 4.7, zc), 0.12, "trim")
        # Canopy struts arching over the front.
        for x in (0.2, 2.4, 4.6):
            slab(m, (x - 0.12, 2.2, 3.9 * s - 0.12), (x + 0.12, 5.8, 3.9 * s + 0.12), "metal")
    for x in (0.2, 2.4):
        slab(m, (x - 0.12, 5.8, -4.0), (x + 0.12, 6.1, 4.0), "metal")
    # The canopy's panes: both sides, the front and the roof.
    for s in (-1, 1):
        slab(m, (0.0, 2.2, 4.0 * s - 0.05), (4.8, 6.1, 4.0 * s + 0.05), "pane")
    slab(m, (4.7, 2.2, -4.0), (4.8, 6.1, 4.0), "pane")
    slab(m, (0.3, 6.1, -4.0), (4.8, 6.2, 4.0), "pane")
    slab(m, (-10.5, 6.5, -4.6), (0.3, 7.0, 4.6))				# cabin ceiling
    slab(m, (4.5, 0.0, -4.6), (5.0, 2.2, 4.6))					# nose bulkhead below the canopy
    # Ceiling lamp strip.
    slab(m, (-9.0, 6.3, -0.4), (-0.5, 6.5, 0.4), "lamps")
    # Back bulkhead with the hatch opening (3 wide, 4.6 tall) and its door.
    slab(m, (-11.0, 0.0, -4.6), (-10.5, 7.0, -1.5))
    slab(m, (-11.0, 0.0, 1.5), (-10.5, 7.0, 4.6))
    slab(m, (-11.0, 4.6, -1.5), (-10.5, 7.0, 1.5))
    slab(m, (-11.6, 0.0, -1.5), (-11.2, 4.6, 1.5), "metal")			# the hatch, shut
    slab(m, (-11.2, 4.6, -1.7), (-10.4, 4.9, 1.7), "trim")
    for z in (-1.7, 1.5):
        slab(m, (-11.2, 0.0, z), (-10.4, 4.9, z + 0.2), "trim")
    slab(m, (-11.15, 3.9, -0.9), (-11.1, 4.3, 0.9), "glow")			# hatch light
    # Console under the canopy with the three screens tilted to the seat,
    # below the pilot's eye (2.9 up) and inside the view ahead, so they
    # show whole in the lower part of the cockpit view and leave the canopy
    # clear.
    slab(m, (3.0, 0.0, -3.8), (4.5, 1.75, 3.8), "metal")
    for zc, mat in ((-1.15, "screen1"), (0.0, "screen2"), (1.15, "screen3")):
        a = np.array([3.55, 1.75, zc + 0.425])
        b = np.array([3.55, 1.75, zc - 0.425])
        c = np.array([3.95, 2.45, zc - 0.425])
        d = np.array([3.95, 2.45, zc + 0.425])
        # Facing the seat (-x, up): one quad, its texture upright.
        tris = np.array([[a, b, c], [a, c, d]])
        uvs = np.array([[(1, 0), (0, 0), (0, 1)], [(1, 0), (0, 1), (1, 1)]], dtype=np.float64)
        m.add(tris, mat, uvs=uvs, uv_scale=1.0, crease=10)
        # Bezel just behind the screen's plane.
        m.add(ml.oriented_box((3.88, 2.03, zc), (0.2, 1.05, 1.02), ml.rot_z(np.radians(-30))), "metal")
    # Pilot seat: base, back and arm rests.
    slab(m, (-0.8, 0.0, -0.9), (0.8, 1.3, 0.9), "metal")
    slab(m, (-1.2, 1.3, -0.8), (-0.8, 3.6, 0.8), "trim")
    for z in (-1.1, 0.9):
        slab(m, (-0.8, 1.3, z), (0.6, 1.9, z + 0.2), "metal")
    # Lockers along the cabin walls, floor to head height: no gap under
    # them for a body to be caught in.
    for z0, z1 in ((-3.9, -2.6), (2.6, 3.9)):
        slab(m, (-9.8, 0.0, z0), (-6.0, 3.0, z1), "metal")
        slab(m, (-9.8, 3.0, z0), (-6.0, 5.6, z1), "trim")
    return m


def fighter_level(model):
    # The seat's marker reaches beside the seat, where a body stands to sit.
    pilot = (0.6, 2.9, 0.0, 1.6, 2.0, 2.8)
    exit_ = (-8.6, 2.5, 0.0, 2.2, 2.5, 2.2)
    lights = [((-5.0, 6.0, 0.0), 0.02, (0.9, 0.92, 1.0)),
              ((2.5, 4.0, 0.0), 0.05, (0.45, 0.7, 1.0)),
              ((-9.8, 4.5, 0.0), 0.08, (1.0, 0.45, 0.3)),
              # Over the pilot's knees: the screens read like displays.
              ((2.2, 3.0, 0.0), 0.08, (0.95, 0.97, 1.0))]
    blooms = [((-4.75, 6.25, 0.0), 1.4, 0.45, (0.9, 0.95, 1.0)),
              ((-11.05, 4.1, 0.0), 0.7, 0.6, (1.0, 0.5, 0.35))]
    return level_text(pilot, exit_, [], [model], [(0, (0, 0, 0), (0, 0, 0), (1, 1, 1), 0)], lights, blooms,
                      "Models/aphex.obj", 1)


# ---------------------------------------------------------------- carrier

HANGAR_TOP = -23.0		# deck surface: a pilot leaving a fighter at y -20.5 stands on it
UPPER_TOP = 1.0			# upper deck surface, on the hangar ceiling
STEP = 0.8


def carrier_hangar():
    m = ml.Mesh(uv_scale=1 / 6.0)
    plated_floor(m, -40.0, 40.0, 72.0, 220.0, HANGAR_TOP)
    slab(m, (-41.0, -0.0, 72.0), (41.0, UPPER_TOP, 220.0), "metal")		# ceiling / upper deck
    for s in (-1, 1):
        x0, x1 = (40.0, 41.0) if s > 0 else (-41.0, -40.0)
        slab(m, (x0, HANGAR_TOP, 72.0), (x1, 0.0, 220.0))
        # Ribs, pipe runs and lamp strips along the side walls.
        for z in np.arange(74.0, 220.0, 6.0):
            xr = (x0 - 0.6, x0) if s > 0 else (x1, x1 + 0.6)
            slab(m, (xr[0], HANGAR_TOP, z), (xr[1], 0.0, z + 0.8), "trim")
        for i, y in enumerate((-6.0, -7.2, -8.4, -12.0, -13.0)):
            xp = (39.1 - 0.2 * i) * s
            for z in np.arange(72.0, 220.0, 12.0):
                pipe(m, (xp, y, z), (xp, y, min(z + 12.0, 220.0)), 0.35 if i < 3 else 0.25, "metal", 16)
        for z in np.arange(76.0, 220.0, 12.0):
            slab(m, (39.3 * s - 0.3, -4.0, z), (39.3 * s + 0.3, -3.4, z + 8.0), "lamps")
        # Crates along the walls, clear of the fighters' spots.
        for z in (100.0, 104.5, 160.0, 190.0):
            xc = 36.5 * s
            slab(m, (xc - 2.0, HANGAR_TOP, z), (xc + 2.0, HANGAR_TOP + 4.0, z + 4.0), "trim")
    # Ceiling beams with lamps.
    for z in np.arange(80.0, 220.0, 16.0):
        slab(m, (-40.0, -2.0, z), (40.0, 0.0, z + 1.2), "metal")
        for x in (-24.0, 0.0, 24.0):
            slab(m, (x - 3.0, -2.3, z + 0.1), (x + 3.0, -2.0, z + 1.1), "lamps")
    # Back wall with the doorway to the stairwell (6 wide, 5.5 tall).
    slab(m, (-41.0, HANGAR_TOP, 71.0), (-3.0, 0.0, 72.0))
    slab(m, (3.0, HANGAR_TOP, 71.0), (41.0, 0.0, 72.0))
    slab(m, (-3.0, HANGAR_TOP + 5.5, 71.0), (3.0, 0.0, 72.0))
    # Its frame: two posts and a lintel (a whole panel here would shut it).
    for x0, x1 in ((-3.4, -3.0), (3.0, 3.4)):
        slab(m, (x0, HANGAR_TOP, 72.0), (x1, HANGAR_TOP + 6.0, 72.4), "trim")
    slab(m, (-3.4, HANGAR_TOP + 5.5, 72.0), (3.4, HANGAR_TOP + 6.0, 72.4), "trim")
    # Launch guide lines on the deck.
    for x in (-22.0, 22.0):
        slab(m, (x - 0.3, HANGAR_TOP, 78.0), (x + 0.3, HANGAR_TOP + 0.05, 218.0), "glow")
    return m


def carrier_stairs():
    """The stairwell behind the hangar: two flights of fifteen steps from
    the hangar deck to the upper deck, with a landing between them."""
    m = ml.Mesh(uv_scale=1 / 4.0)
    plated_floor(m, -8.0, 8.0, 20.0, 71.0, HANGAR_TOP, plate=4.0)
    depth = 1.6
    for i in range(15):
        # Flight one climbs toward -z on the left, flight two back on the right.
        top1 = HANGAR_TOP + STEP * (i + 1)
        z1 = 68.0 - depth * (i + 1)
        slab(m, (-7.0, top1 - STEP, z1), (-1.0, top1, z1 + depth), "deck")
        top2 = HANGAR_TOP + 15 * STEP + STEP * (i + 1)
        z2 = 44.0 + depth * i
        slab(m, (1.0, top2 - STEP, z2), (7.0, top2, z2 + depth), "deck")
    landing = HANGAR_TOP + 15 * STEP
    slab(m, (-8.0, landing - 0.8, 32.0), (8.0, landing, 44.0), "deck")
    # Upper landing joining the upper deck.
    slab(m, (-8.0, UPPER_TOP - 0.8, 68.0), (8.0, UPPER_TOP, 72.0), "deck")
    slab(m, (-1.0, HANGAR_TOP, 44.0), (1.0, UPPER_TOP - 0.8, 68.0), "metal")	# spine between the flights
    for s in (-1, 1):
        x0, x1 = (8.0, 9.0) if s > 0 else (-9.0, -8.0)
        slab(m, (x0, HANGAR_TOP, 19.0), (x1, 8.0, 71.0))
        for y in (-18.0, -10.0, -2.0, 5.0):
            pipe(m, (7.6 * s, y, 20.0), (7.6 * s, y, 71.0), 0.3, "metal", 16)
        for z in np.arange(22.0, 71.0, 5.0):
            slab(m, (7.4 * s - 0.2, HANGAR_TOP, z), (7.4 * s + 0.2, 8.0, z + 0.6), "trim")
    slab(m, (-9.0, HANGAR_TOP, 19.0), (9.0, 8.0, 20.0))				# back wall
    floor_with_hole(m, (-9.0, 8.0, 19.0), (9.0, 9.0, 72.0), (-3.0, 34.0), (3.0, 39.0), "metal")
    for z in (26.0, 48.0, 62.0):
        slab(m, (-3.0, 7.7, z), (3.0, 8.0, z + 1.0), "lamps")
    # Hand rails along the flights.
    for i in range(0, 15, 2):
        y = HANGAR_TOP + STEP * (i + 1) + 2.2
        pipe(m, (-1.2, y, 68.0 - 1.6 * (i + 1)), (-1.2, y - 1.6, 68.0 - 1.6 * (i + 3)), 0.1, "trim", 6)
    return m


def carrier_upper():
    """Upper-deck corridor from the stairwell forward to the bridge, which
    looks out over the bow through its open front."""
    m = ml.Mesh(uv_scale=1 / 4.0)
    plated_floor(m, -4.0, 4.0, 72.0, 190.0, UPPER_TOP + 0.2, plate=2.0)
    for s in (-1, 1):
        x0, x1 = (4.0, 5.0) if s > 0 else (-5.0, -4.0)
        slab(m, (x0, UPPER_TOP, 68.0), (x1, 7.5, 190.0))
        for z in np.arange(74.0, 190.0, 4.0):
            slab(m, (3.6 * s - 0.2, UPPER_TOP, z), (3.6 * s + 0.2, 7.5, z + 0.5), "trim")
        for y in (5.8, 6.4):
            pipe(m, (3.4 * s, y, 72.0), (3.4 * s, y, 190.0), 0.16, "metal", 12)
    floor_with_hole(m, (-5.0, 7.5, 68.0), (5.0, 8.5, 190.0), (-2.5, 147.0), (2.5, 152.5), "metal")
    for z in np.arange(78.0, 190.0, 10.0):
        if 145.0 < z < 155.0:
            continue
        slab(m, (-1.5, 7.2, z), (1.5, 7.5, z + 2.0), "lamps")
    # Bridge.
    b0, b1 = 190.0, 218.0
    plated_floor(m, -18.0, 18.0, b0, b1, UPPER_TOP + 0.2, plate=3.0)
    for s in (-1, 1):
        x0, x1 = (18.0, 19.0) if s > 0 else (-19.0, -18.0)
        slab(m, (x0, UPPER_TOP, b0), (x1, 10.0, b1))
        slab(m, (5.0 * s if s > 0 else -18.0, UPPER_TOP, b0 - 1.0), (18.0 if s > 0 else -5.0, 10.0, b0))
        # Side consoles with their glowing screens.
        for z in (196.0, 204.0):
            slab(m, (15.0 * s - 2.0, UPPER_TOP, z), (15.0 * s + 2.0, UPPER_TOP + 2.5, z + 5.0), "metal")
            slab(m, (15.0 * s - 1.8, UPPER_TOP + 2.5, z + 0.3), (15.0 * s + 1.8, UPPER_TOP + 2.7, z + 4.7), "glow")
    slab(m, (-19.0, 10.0, b0 - 1.0), (19.0, 11.0, b1 + 1.0), "metal")		# bridge ceiling
    slab(m, (-19.0, UPPER_TOP, b1), (19.0, UPPER_TOP + 2.5, b1 + 1.0))		# window sill
    for x in np.arange(-18.0, 19.0, 6.0):
        slab(m, (x - 0.25, UPPER_TOP + 2.5, b1), (x + 0.25, 10.0, b1 + 0.6), "metal")	# window mullions
    # Helm console and the captain's chair.
    slab(m, (-6.0, UPPER_TOP, 212.0), (6.0, UPPER_TOP + 2.2, 215.0), "metal")
    slab(m, (-5.6, UPPER_TOP + 2.2, 212.4), (5.6, UPPER_TOP + 2.35, 214.6), "glow")
    slab(m, (-1.0, UPPER_TOP, 205.0), (1.0, UPPER_TOP + 1.4, 207.0), "metal")
    slab(m, (-1.1, UPPER_TOP + 1.4, 204.4), (1.1, UPPER_TOP + 4.6, 204.9), "trim")
    for x in (-12.0, -6.0, 0.0, 6.0, 12.0):
        slab(m, (x - 2.0, 9.7, 200.0), (x + 2.0, 10.0, 202.0), "lamps")
    return m


def turret_room(z_centre):
    """Small room under a dorsal turret: a floor around the ladder shaft,
    walls and the turret's ring overhead."""
    m = ml.Mesh(uv_scale=1 / 3.0)
    floor_with_hole(m, (-7.0, 39.0, z_centre - 7.0), (7.0, 40.0, z_centre + 7.0),
                    (-2.5, z_centre - 3.0), (2.5, z_centre + 2.5))
    for s in (-1, 1):
        slab(m, (7.0 * s - (0 if s > 0 else 1.0), 40.0, z_centre - 8.0),
             (7.0 * s + (1.0 if s > 0 else 0), 46.0, z_centre + 8.0))
        slab(m, (-8.0, 40.0, z_centre + 7.0 * s - (0 if s > 0 else 1.0)),
             (8.0, 46.0, z_centre + 7.0 * s + (1.0 if s > 0 else 0)))
    m.add(ml.lathe([(0.0, 4.5), (0.6, 4.5)], 24, (0.0, 45.4, z_centre), (0, 1, 0), True, True), "metal", crease=40)
    slab(m, (-8.0, 46.0, z_centre - 8.0), (8.0, 46.5, z_centre + 8.0), "metal")
    slab(m, (-1.5, 45.8, z_centre + 3.0), (1.5, 46.0, z_centre + 5.0), "lamps")
    return m


def wall_panel():
    """A lectern whose screen is the wall panel. A reader's view comes to
    rest 2.7 above the platform and 0.625 in front of it (+z), looking back
    down at 1.2 radians: the screen is tilted square to that view."""
    m = ml.Mesh(uv_scale=1 / 2.0)
    slab(m, (-0.45, 0.0, -0.55), (0.45, 0.25, 0.15), "metal")			# foot
    slab(m, (-0.2, 0.25, -0.35), (0.2, 1.0, -0.05), "trim")			# column
    tilt = ml.rot_x(np.radians(90.0 - 68.75))
    centre = np.array([0.0, 1.2, 0.02])
    m.add(ml.oriented_box(centre - np.array([0.0, 0.06, 0.02]), (1.5, 0.1, 1.15), tilt), "metal")	# bezel
    up = np.array([0.0, np.sin(np.radians(21.25)), -np.cos(np.radians(21.25))])
    right = np.array([1.0, 0.0, 0.0])
    normal = np.cross(right, up)
    c = centre + normal * 0.002
    a, b = c - right * 0.65 - up * 0.5, c + right * 0.65 - up * 0.5
    d, e = c + right * 0.65 + up * 0.5, c - right * 0.65 + up * 0.5
    tris = np.array([[a, b, d], [a, d, e]])
    uvs = np.array([[(0, 0), (1, 0), (1, 1)], [(0, 0), (1, 1), (0, 1)]], dtype=np.float64)
    m.add(tris, "panel", uvs=uvs, uv_scale=1.0, crease=10)
    return m


def ladder_model(y0, y1):
    m = ml.Mesh(uv_scale=1 / 2.0)
    ladder(m, -2.0, 2.0, 0.0, y0, y1)
    return m


def carrier_decks(models):
    """The rooms of the carrier's hull, whoever crews it: markers, platforms
    (the last one the panel by the hangar door, left of the exit), lights and
    blooms."""
    hangar, stairs, upper, room, ladder_a, ladder_b, panel = models
    # The bridge chair is the helm; leaving a docked fighter needs no exit
    # marker here, it sits by the hangar door.
    pilot = (0.0, UPPER_TOP + 3.2, 206.0, 2.0, 2.5, 2.0)
    exit_ = (0.0, HANGAR_TOP + 2.5, 76.0, 2.5, 2.5, 2.5)
    docking = [(0.0, -15.5, 175.0, 38.0, 16.0, 45.0)]
    platforms = [(0, (0, 0, 0), (0, 0, 0), (1, 1, 1), 0),
                 (1, (0, 0, 0), (0, 0, 0), (1, 1, 1), 0),
                 (2, (0, 0, 0), (0, 0, 0), (1, 1, 1), 0),
                 (3, (0, 0, 40.0), (0, 0, 0), (1, 1, 1), 0),
                 (3, (0, 0, 150.0), (0, 0, 0), (1, 1, 1), 0),
                 (4, (0, 0, 38.0), (0, 0, 0), (1, 1, 1), 1),
                 (5, (0, 0, 152.5), (0, 0, 0), (1, 1, 1), 1),
                 (6, (-8.0, HANGAR_TOP, 74.0), (0, 0, 0), (1, 1, 1), 0)]
    lights = []
    for z in (90.0, 130.0, 170.0, 205.0):
        for x in (-24.0, 24.0):
            lights.append(((x, -4.0, z), 0.002, (0.8, 0.83, 0.9)))
    # Lights shine through walls: those of the narrow rooms fall off
    # within them, or the hangar's walls below would be washed in their
    # colour.
    lights += [((0.0, -12.0, 56.0), 0.002, (1.0, 0.85, 0.6)), ((0.0, 5.0, 30.0), 0.004, (1.0, 0.85, 0.6)),
               ((0.0, 6.0, 100.0), 0.03, (0.8, 0.9, 1.0)), ((0.0, 6.0, 160.0), 0.03, (0.8, 0.9, 1.0)),
               ((0.0, 8.5, 204.0), 0.006, (0.6, 0.8, 1.0)), ((0.0, 44.0, 40.0), 0.02, (1.0, 0.4, 0.3)),
               ((0.0, 44.0, 150.0), 0.02, (1.0, 0.4, 0.3))]
    blooms = []
    for z in np.arange(80.0, 220.0, 16.0):
        for x in (-24.0, 0.0, 24.0):
            blooms.append(((x, -2.5, z + 0.6), 3.0, 0.25, (0.85, 0.9, 1.0)))
    return pilot, exit_, docking, platforms, lights, blooms


# Boarders on the hangar deck (walkers stand 1.5 above it, in the middle of a
# plate: a seam would let their floor test through) and a turret hanging from
# its ceiling. None of them may see the spot beside the docked fighters where
# a pilot steps out (their guns kill in seconds, and the hangar is open): the
# walkers and the floater wait in the stairwell behind the door, the turret
# hangs where the ceiling beams hide that spot from it.
STAIRWELL_BOARDERS = [("Enemies/walker.enemy", (-6.0, HANGAR_TOP + 1.6, 26.0), 0),
                      ("Enemies/walker.enemy", (6.0, HANGAR_TOP + 1.6, 62.0), 0),
                      ("Enemies/floater.enemy", (0.0, HANGAR_TOP + 15 * STEP + 6.0, 38.0), 0)]
HANGAR_BOARDERS = STAIRWELL_BOARDERS + [("Enemies/turret.enemy", (0.0, -0.05, 124.0), 1)]
# More hold the way to the bridge.
UPPER_BOARDERS = [("Enemies/walker.enemy", (1.0, UPPER_TOP + 0.2 + 1.6, 129.0), 0),
                  ("Enemies/floater.enemy", (-10.0, UPPER_TOP + 6.0, 198.0), 0)]
MEDICAL_KIT = ("Models/pickup_health.obj", (4.0, HANGAR_TOP + 15 * STEP + 1.0, 38.0), 0, 4, "medical kit")


def carrier_level(models):
    pilot, exit_, docking, platforms, lights, blooms = carrier_decks(models)
    # A plasma gun by the door to fight the boarders with, a medical kit on
    # the stair landing, and the datapad the traitor left on the bridge (the
    # key item a mission asks for). The panel by the door is the ship shop.
    pickups = [("Models/pickup_plasmagun.obj", (6.0, HANGAR_TOP + 1.0, 80.0), 0, 3, "plasma gun"), MEDICAL_KIT,
               ("Models/pickup_keycard.obj", (12.0, UPPER_TOP + 1.2, 200.0), 1, 1, "Maren's datapad")]
    return level_text(pilot, exit_, docking, models, platforms, lights, blooms, "Models/Talvok-1.obj", 0,
                      HANGAR_BOARDERS + UPPER_BOARDERS, pickups, 1)


# The raiders' fuel log on the tender's panel by the hangar door.
CORVINA_LOG = [
    ["CORVINA - FUEL LOG",
     "",
     "Day 212. Topped up four Eris",
     "and three Cobras off the tanks.",
     "The fuel line junction behind",
     "the hangar door runs hot again.",
     "Crew sleeps up top, far from it.",
     "",
     "Maren's packet came in. The",
     "grain convoy runs in two days."],
    ["Day 215. Service patrol at the",
     "edge of the depot field. Lights",
     "off, drives cold. They flew by.",
     "",
     "Bought three boarding drones",
     "from the Xel traders. They do",
     "not sleep and ask for no share.",
     "",
     "Captain says the Service will",
     "never come aboard a fuel ship."],
]


def tender_level(models):
    """The raiders' tender: the carrier's decks with a third walker in the
    stairwell and no turret over the hangar (from its ceiling one sees most
    of the bay, where a pilot steps out), the fuel log on the panel, and the
    bomb site at the fuel line junction in the stairwell behind the hangar's
    rear door, among the walkers."""
    pilot, exit_, docking, platforms, lights, blooms = carrier_decks(models)
    enemies = STAIRWELL_BOARDERS + [("Enemies/walker.enemy", (2.0, HANGAR_TOP + 1.6, 30.0), 0)] + UPPER_BOARDERS
    pickups = [("Models/pickup_plasmagun.obj", (-14.0, HANGAR_TOP + 1.0, 110.0), 0, 3, "plasma gun"), MEDICAL_KIT,
               ("Models/pickup_charge.obj", (2.0, HANGAR_TOP, 54.0), 0, BOMB_SITE, "fuel line charge")]
    return level_text(pilot, exit_, docking, models, platforms, lights, blooms, "Models/Talvok-1.obj", 0,
                      enemies, pickups, 0, CORVINA_LOG)


def main():
    out = common.data_dir()
    models = os.path.join(out, "Models")
    levels = os.path.join(out, "Levels")
    os.makedirs(models, exist_ok=True)
    os.makedirs(levels, exist_ok=True)
    report = []
    pane_texture(models)
    cockpit = emit(models, "fighter_cockpit", fighter_cockpit(), report)
    with open(os.path.join(levels, "FighterInterior.txt"), "w", newline="\n") as f:
        f.write(fighter_level(cockpit))
    names = [emit(models, "carrier_hangar", carrier_hangar(), report),
             emit(models, "carrier_stairs", carrier_stairs(), report),
             emit(models, "carrier_upper", carrier_upper(), report),
             emit(models, "carrier_turret_room", turret_room(0.0), report),
             # Ladders: one from the stair landing, one from the upper deck.
             # Both reach past the turret room's floor, so a climber's feet
             # clear it before the rungs end.
             emit(models, "carrier_ladder_long", ladder_model(HANGAR_TOP + 15 * STEP, 44.0), report),
             emit(models, "carrier_ladder", ladder_model(UPPER_TOP, 44.0), report),
             emit(models, "wall_panel", wall_panel(), report)]
    with open(os.path.join(levels, "Talvok1Interior.txt"), "w", newline="\n") as f:
        f.write(carrier_level(names))
    with open(os.path.join(levels, "CorvinaInterior.txt"), "w", newline="\n") as f:
        f.write(tender_level(names))
    for name, n in report:
        print("%-24s %6d triangles" % (name, n))


if __name__ == "__main__":
    main()
