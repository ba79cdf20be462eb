#!/usr/bin/python3
"""The free-play level "Levels/Intro.txt", its billboard sequence, and the
base level of the online areas, "Levels/empty.txt".

Usage: gen_levels.py [data dir]   (default: data/ at the repo root)

Intro.txt is written the way the game's level writer writes it (section
order, %f numbers, the ships after the first in file-name order, 30
briefing lines), so loading and saving it gives the same bytes.  It runs
behind the main menu: the player's fighter sits at the origin facing +z and
the whole formation cruises along +z, the first ship (the carrier) twice as
fast, so the carrier pulls ahead of the camera past the station, planets
and the asteroid field.  Its briefing is the intro text of a new game.

Two radio triggers wait off the cruise line, so they stay quiet behind the
menu and speak only when a free-play pilot flies there: one at the edge of
the asteroid field, which also sends the pirates nesting there at the
player (once their AI is switched on), and one at the station.

An online area starts from "Levels/empty.txt" and the server fills it
with ships, a nebula, planets and a sun, but no lights: its ships would be
lit by the sun alone, so seen from the side away from it (the chase view
of a ship flying at the sun) they were nearly black, and wholly black in an
area without a sun.  The base level carries two fill lights without fall-off
from far off, opposite each other (a brighter one from above, a cool one
from below), so every side of a ship shows whichever way it flies.

The billboard shows "Textures/billboard/talvok0000.jpeg" ... "0031.jpeg"
(31.5 images a second, so the loop takes about a second) on the panel
screen of Models/billboard.obj, with its sound "Textures/billboard/talvok.ogg".
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_COND = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"

BILLBOARD_PREFIX = "Textures/billboard/talvok"
BILLBOARD_FRAMES = 32

FWD, UP, SIDE = (0.0, 0.0, 1.0), (0.0, 1.0, 0.0), (-1.0, 0.0, 0.0)

# Allegiances and AI codes of the level records.
NEUTRAL, HOSTILE, ALIEN, SERVICE, PIRATE = -1, 0, 1, 2, 3

# Trigger conditions and actions of the level records.
TRIG_IN_RANGE = 0
TRIG_NO_ACTION, TRIG_ATTACK_NEAR = 0, 2

# Radio triggers: position, range, voice file, condition, action, wait for
# silence.  The voice index is the place in this list.  Each must stay out
# of reach of the menu's cruise along the z axis from the origin.
TRIGGERS = [
    ((640.0, -240.0, 1650.0), 500.0, "Sounds/trigger_02.ogg", TRIG_IN_RANGE, TRIG_ATTACK_NEAR, 1),
    ((-350.0, 120.0, 2600.0), 300.0, "Sounds/trigger_04.ogg", TRIG_IN_RANGE, TRIG_NO_ACTION, 1),
]

BRIEFING = [
    "TALVOK-1",
    "",
    "Year 2291. The Talvok system sits at the edge of",
    "charted space, four weeks out from the nearest",
    "Service fleet yard. Its station feeds a thousand",
    "colonists on the ice moons and the mining rock",
    "of Kessel.",
    "",
    "The carrier Talvok-1 guards the supply lane alone.",
    "Her captain is old, her fighters older, and her",
    "pilots are mostly people like you, signed on for",
    "the pay and the view.",
    "",
    "Three months ago the convoys began to vanish.",
    "Raiders in stolen Eris fighters strike from the",
    "asteroid field and melt back into the rock before",
    "the carrier can turn. Someone is selling them our",
    "flight plans.",
    "",
    "And past the outer planets something else stirs.",
    "The deep buoys report a shape that is not a ship",
    "and not a moon, and it is growing.",
    "",
    "Commander Hale has cleared you for the flight line.",
    "Keep the lane open. Bring the convoys home. Find",
    "out who sold us to the raiders.",
    "",
    "Good hunting, pilot.",
]


def f(x):
    return "%f" % (x + 0.0)


def ship_line(file, pos, spin=(0, 0, 0), fwd=FWD, up=UP, side=SIDE, ai=0, routine=0, alleg=SERVICE):
    vals = tuple(pos) + tuple(spin) + tuple(fwd) + tuple(up) + tuple(side)
    return "Ships/%s\t" % file + "\t".join(f(v) for v in vals) + "\t%d\t%d\t%d" % (ai, routine, alleg)


def asteroid_field(r):
    """Rocks and ice around the colony, each turning slowly."""
    out = []
    centre = np.array([640.0, -240.0, 1650.0])
    kinds = ["asteroid.ship"] * 9 + ["asteroid2.ship"] * 8 + ["icecrys1.ship"] * 3 + ["icecrys2.ship"] * 2
    for k in kinds:
        p = centre + r.uniform(-1, 1, 3) * np.array([380.0, 140.0, 480.0])
        spin = r.uniform(-1, 1, 3) * 0.0002
        a = r.uniform(0, 2 * math.pi)
        fwd = (math.sin(a), 0.0, math.cos(a))
        side = (-math.cos(a), 0.0, math.sin(a))
        out.append((k, tuple(np.round(p, 1)), tuple(np.round(spin, 5)), fwd, UP, side, NEUTRAL))
    return out


def intro_level():
    r = common.rng("Levels/Intro.txt")
    # The AI flies the wings: the carrier's patrol and an escort for the
    # Icarus on the Service side, raiders guarding the asteroid field and a
    # forward pair of them closer in, and the Xel far out. The raiders are
    # close guards: they fight whoever comes to them, so a new player can
    # learn to fly by the carrier and seek the fight when ready.
    ships = [
        # file, position, spin, forward, up, side, allegiance, AI, routine
        ("Fighter1.ship", (22.0, -10.0, 70.0), (0, 0, 0), FWD, UP, SIDE, SERVICE, 1, 0),
        ("erisblue.ship", (-28.0, 16.0, 95.0), (0, 0, 0), FWD, UP, SIDE, SERVICE, 1, 4),
        ("erisblue.ship", (58.0, 24.0, 150.0), (0, 0, 0), FWD, UP, SIDE, SERVICE, 1, 4),
        ("Fighter1.ship", (-40.0, -22.0, 210.0), (0, 0, 0), FWD, UP, SIDE, SERVICE, 1, 0),
        ("icarus.ship", (260.0, 60.0, 1100.0), (0, 0, 0), FWD, UP, SIDE, SERVICE, 0, 0),
        ("spacestation.ship", (-350.0, 120.0, 2600.0), (0.0, 0.0, 0.00004), FWD, UP, SIDE, SERVICE, 0, 0),
        ("asteroidcol.ship", (760.0, -260.0, 1950.0), (0, 0, 0), FWD, UP, SIDE, NEUTRAL, 0, 0),
        ("erispirate.ship", (640.0, -140.0, 1760.0), (0, 0, 0), (0.0, 0.0, -1.0), UP, (1.0, 0.0, 0.0), PIRATE, 1, 3),
        ("cobraInterceptor", (700.0, -120.0, 1720.0), (0, 0, 0), (0.0, 0.0, -1.0), UP, (1.0, 0.0, 0.0), PIRATE, 1, 3),
        ("cobraInterceptor", (590.0, -175.0, 1800.0), (0, 0, 0), (0.0, 0.0, -1.0), UP, (1.0, 0.0, 0.0), PIRATE, 1, 3),
        ("erispirate.ship", (420.0, -60.0, 900.0), (0, 0, 0), (-0.6, 0.0, -0.8), UP, (0.8, 0.0, -0.6), PIRATE, 1, 3),
        ("cobraInterceptor", (470.0, -40.0, 940.0), (0, 0, 0), (-0.6, 0.0, -0.8), UP, (0.8, 0.0, -0.6), PIRATE, 1, 3),
        ("aliensat.ship", (-1800.0, 600.0, -2600.0), (0.0, 0.0002, 0.0), FWD, UP, SIDE, ALIEN, 0, 0),
        ("alien.ship", (-1650.0, 640.0, -2380.0), (0, 0, 0), FWD, UP, SIDE, ALIEN, 1, 0),
        ("alien2.ship", (-1700.0, 560.0, -2350.0), (0, 0, 0), FWD, UP, SIDE, ALIEN, 1, 0),
    ] + asteroid_field(r)
    # The carrier comes first and keeps its place; the game orders the rest
    # by file name (bytewise, stable), and so does this file.
    rest = sorted(ships, key=lambda s: ("Ships/" + s[0]).encode())
    lines = ["Ships:"]
    lines.append(ship_line("Talvok1.ship", (-130.0, -95.0, 110.0)))
    for file, pos, spin, fwd, up, side, alleg, *pilot in rest:
        ai, routine = pilot if pilot else (0, 0)
        lines.append(ship_line(file, pos, spin, fwd, up, side, ai, routine, alleg))
    lines.append("Billboards:")
    lines.append("Models/billboard.obj\t%s\t%d\t" % (BILLBOARD_PREFIX, BILLBOARD_FRAMES) +
                 "\t".join(f(v) for v in (70.0, 30.0, 520.0, 0, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0)))
    lines.append("Planets:")
    planets = [
        # file, position, spin (degrees per frame), scale
        ("earth", (170.0, -330.0, 1000.0), (0.0, 0.03, 0.0), 2.6),
        ("saturn", (-900.0, 320.0, 1900.0), (0.0, 0.02, 0.0), 3.2),
        ("mars", (-140.0, 220.0, 1400.0), (0.0, 0.04, 0.0), 1.0),
        ("jupiter", (1600.0, 400.0, -1800.0), (0.0, 0.05, 0.0), 3.8),
        ("venus", (-1500.0, -200.0, -600.0), (0.0, 0.01, 0.0), 2.0),
        ("uranus", (300.0, 900.0, -1500.0), (0.0, 0.02, 0.0), 1.8),
        ("neptune", (-1200.0, -700.0, -1600.0), (0.0, 0.02, 0.0), 1.8),
        ("mercury", (200.0, -900.0, 300.0), (0.0, 0.01, 0.0), 0.8),
        ("pluto", (700.0, 260.0, 2900.0), (0.0, 0.01, 0.0), 0.6),
    ]
    for name, pos, spin, s in planets:
        lines.append("Planets/%s.planet\t" % name + "\t".join(f(v) for v in tuple(pos) + spin + (s, s, s, 0.0)))
    lines.append("sunPosition: %s\t%s\t%s" % (f(12.0), f(9.0), f(-13.0)))
    lines.append("missionObjective: 0")
    lines.append("Lights:")
    for pos, att, colour in (((760.0, -120.0, 1900.0), 0.00004, (1.0, 0.75, 0.45)),
                             ((-350.0, 260.0, 2450.0), 0.00003, (0.6, 0.75, 1.0))):
        lines.append("\t".join(f(v) for v in tuple(pos) + (att, 0.0, 0.0, 0.0)) + "\t0\t" +
                     "\t".join(f(v) for v in colour))
    lines.append("Nebulae: 120\t" + "\t".join(f(v) for v in (380.0, 380.0, 160.0, 1300.0, 520.0, 3100.0,
                                                              0.08, 0.035, 0.10, 0.05)))
    for i, (pos, rng, voice, condition, action, wait) in enumerate(TRIGGERS):
        assert math.hypot(pos[0], pos[1]) > rng, voice
        lines.append("Trigger: " + "\t".join(f(v) for v in pos) + "\t%d\t%s\t%s\t%d\t%d\t%d" %
                     (i, f(rng), voice, action, condition, wait))
    lines.append("skyScape: 1")
    lines.append("useSun: 1")
    lines.append("globalRange: 4000")
    lines.append("commanderVoice: Sounds/commander_intro.ogg")
    lines.append("Briefing:")
    text = BRIEFING + [""] * (30 - len(BRIEFING))
    for t in text:
        assert len(t) < 200 and ":" not in t, t
    lines += text
    return "\n".join(lines) + "\n"


def area_level():
    """Two fill lights without fall-off (attenuation 0), far enough that
    their direction holds across an area (4000 units each way)."""
    lines = ["Lights:"]
    for pos, colour in (((20000.0, 50000.0, 40000.0), (0.62, 0.60, 0.56)),
                        ((-20000.0, -30000.0, -50000.0), (0.38, 0.42, 0.52))):
        lines.append("\t".join(f(v) for v in tuple(pos) + (0.0, 0.0, 0.0, 0.0)) + "\t0\t" +
                     "\t".join(f(v) for v in colour))
    return "\n".join(lines) + "\n"


def billboard_frames(root):
    """An animated sign: a turning ring emblem, the station's name and a
    line of its services."""
    w, h = 256, 128
    big = ImageFont.truetype(FONT_BOLD, 26)
    small = ImageFont.truetype(FONT_COND, 14)
    messages = ["DOCKING BAY OPEN", "FUEL * REPAIRS", "PILOTS WANTED", "WELCOME, TRAVELLER"]
    noise = common.rng(BILLBOARD_PREFIX)
    grain = noise.random((h, w))
    for i in range(BILLBOARD_FRAMES):
        t = i / BILLBOARD_FRAMES
        yy, xx = np.mgrid[0:h, 0:w] / np.array([h, w])[:, None, None]
        glow = 0.5 + 0.5 * math.sin(2 * math.pi * t)
        bg = np.stack([0.03 + 0.05 * yy, 0.06 + 0.1 * yy, 0.16 + 0.12 * yy], axis=-1)
        scan = 0.9 + 0.1 * ((np.arange(h) % 3) == 0)[:, None]
        bg = bg * scan[..., None] + grain[..., None] * 0.03
        img = Image.fromarray(common.to_u8(bg), "RGB")
        d = ImageDraw.Draw(img)
        # Emblem: a ring seen at a turning angle, with a dot orbiting it.
        cx, cy, r = 44, 56, 30
        squash = abs(math.cos(2 * math.pi * t))
        d.ellipse((cx - r, cy - r * (0.25 + 0.75 * squash), cx + r, cy + r * (0.25 + 0.75 * squash)),
                  outline=(120, 200, 255), width=4)
        a = 2 * math.pi * t
        d.ellipse((cx + r * math.cos(a) - 5, cy + r * 0.5 * math.sin(a) - 5,
                   cx + r * math.cos(a) + 5, cy + r * 0.5 * math.sin(a) + 5), fill=(255, 210, 120))
        d.ellipse((cx - 8, cy - 8, cx + 8, cy + 8), fill=(60, 130, 220))
        c = int(200 + 55 * glow)
        d.text((86, 20), "TALVOK", font=big, fill=(c, c, 255))
        d.text((88, 52), "STATION", font=big, fill=(255, int(170 + 60 * glow), 80))
        # Four lines of service news, eight images each.
        msg = messages[i * len(messages) // BILLBOARD_FRAMES]
        d.text((w // 2, 106), msg, font=small, fill=(230, 230, 240), anchor="mm")
        d.rectangle((0, 0, w - 1, h - 1), outline=(80, 140, 220), width=2)
        path = common.out_path(root, "%s%04d.jpeg" % (BILLBOARD_PREFIX, i))
        img.save(path, format="JPEG", quality=82, optimize=False, progressive=False, subsampling=2)


def billboard_sound(root):
    """A soft two-note chime over a hum; one pass per image loop."""
    rate = 22050
    n = int(rate * BILLBOARD_FRAMES / 31.5)
    t = np.arange(n) / rate
    hum = 0.12 * np.sin(2 * np.pi * 110 * t) + 0.06 * np.sin(2 * np.pi * 165 * t)
    chime = np.zeros(n)
    for start, freq in ((0.0, 880.0), (0.25, 1318.5)):
        m = t >= start
        tt = t[m] - start
        chime[m] += 0.3 * np.sin(2 * np.pi * freq * tt) * np.exp(-tt * 6) + 0.1 * np.sin(4 * np.pi * freq * tt) * np.exp(-tt * 10)
    x = common.fade_edges(hum + chime, rate, 0.01, 0.05)
    common.encode_ogg(root, BILLBOARD_PREFIX + ".ogg", common.normalise(x, 0.7), rate, quality=1)


def main():
    root = common.data_dir()
    with open(common.out_path(root, "Levels/Intro.txt"), "w", newline="\n") as out:
        out.write(intro_level())
    with open(common.out_path(root, "Levels/empty.txt"), "w", newline="\n") as out:
        out.write(area_level())
    billboard_frames(root)
    billboard_sound(root)


if __name__ == "__main__":
    main()
