#!/usr/bin/python3
"""Review pictures of the ships and of the free-play level (not game data).

Usage: preview_scene.py [data dir] [output dir]
Writes ships-sheet.png (every ship model from two sides, with its triangle
count) and intro-menu.png / intro-freeplay.png: Levels/Intro.txt as the
main menu shows it (the player's seat at the origin looking along +z) and
from behind the carrier.  The scene is drawn roughly as the game draws it:
sky cube, sun glow, planets with clouds, rings and haze in a view without
translation, then ships (docked craft and turrets from the ship files),
the billboard, engine glows and the nebula.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import render  # noqa: E402

LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
SKIES = ["RedNebula", "PurpleNebulae", "GreenNebula"]
FACES = ["right1", "left2", "top3", "bottom4", "front5", "back6"]


def vec(words):
    return np.array([float(w) for w in words])


def read_ship(root, path):
    """shipModel, exhausts, lights and docked ships of a ShipFile."""
    info = {"model": None, "exhausts": [], "lights": [], "docked": []}
    try:
        with open(os.path.join(root, path)) as f:
            lines = f.read().splitlines()
    except OSError:
        return info
    for line in lines:
        key, _, rest = line.partition(": ")
        w = rest.split("\t")
        if key == "shipModel":
            info["model"] = rest.strip()
        elif key == "exhaustPosition":
            info["exhausts"].append((vec(w[0:3]), vec(w[3:6])))
        elif key == "Light":
            info["lights"].append((vec(w[0:3]), float(w[3]), vec(w[8:11])))
        elif key == "dockedShip":
            info["docked"].append((w[0], vec(w[1:4]), int(w[4]), vec(w[9:12]), vec(w[12:15]), vec(w[15:18])))
    return info


def read_level(root, rel):
    lvl = {"ships": [], "planets": [], "billboards": [], "lights": [], "nebulae": [], "sun": np.zeros(3), "sky": 0}
    section = None
    with open(os.path.join(root, rel)) as f:
        lines = f.read().splitlines()
    for line in lines:
        if line.startswith(("Ships:", "Planets:", "Billboards:", "Lights:", "Briefing:")):
            section = line[:-1]
            continue
        key, _, rest = line.partition(": ")
        if key == "sunPosition":
            lvl["sun"] = vec(rest.split("\t"))
            continue
        if key == "skyScape":
            lvl["sky"] = int(rest)
            continue
        if key == "Nebulae":
            w = rest.split("\t")
            lvl["nebulae"].append((int(w[0]), float(w[1]), float(w[2]), float(w[3]), vec(w[4:7]), vec(w[7:10])))
            continue
        if ": " in line or not line.strip():
            continue
        w = line.split("\t")
        if section == "Ships":
            lvl["ships"].append((w[0], vec(w[1:4]), vec(w[7:10]), vec(w[10:13]), vec(w[13:16])))
        elif section == "Planets":
            lvl["planets"].append((w[0], vec(w[1:4]), vec(w[7:10])))
        elif section == "Billboards":
            lvl["billboards"].append((w[0], w[1], vec(w[3:6]), vec(w[9:12]), vec(w[12:15]), vec(w[15:18])))
        elif section == "Lights":
            lvl["lights"].append((vec(w[0:3]), float(w[3]), vec(w[8:11])))
    return lvl


def frame_matrix(fwd, up, side):
    return np.stack([-np.asarray(side), np.asarray(up), np.asarray(fwd)], axis=1)


class Scene:
    def __init__(self, root, level):
        self.root = root
        self.lvl = read_level(root, level)
        self.models = {}
        self.objects = []  # (model, R, t)
        self.glows = []    # (position, size, colour)
        self.lights = [(p, c, a) for p, a, c in self.lvl["lights"]]
        for i, (file, pos, fwd, up, side) in enumerate(self.lvl["ships"]):
            self.add_ship(file, pos, frame_matrix(fwd, up, side), glow=1.0 if i == 0 else 0.1)
        for model, prefix, pos, fwd, up, side in self.lvl["billboards"]:
            m = self.model(model, screen=prefix + "0000.jpeg")
            self.objects.append((m, frame_matrix(fwd, up, side), pos))

    def model(self, rel, screen=None):
        key = (rel, screen)
        if key not in self.models:
            m = render.read_obj(os.path.join(self.root, rel))
            if screen:
                for mat in m["mats"]:
                    if mat.tex is None:
                        mat.tex = render.load_texture(os.path.join(self.root, screen))
                        mat.emissive = 0.8
            self.models[key] = m
        return self.models[key]

    def add_ship(self, file, pos, R, glow=0.1, depth=0):
        path = file if file.startswith("Ships/") else "Ships/" + os.path.basename(file)
        info = read_ship(self.root, path)
        if info["model"] is None:
            return
        self.objects.append((self.model(info["model"]), R, pos))
        for off, scale in info["exhausts"]:
            self.glows.append((pos + R @ off, max(scale[0], scale[1]) * (1.5 + glow), glow))
        for off, att, colour in info["lights"]:
            self.lights.append((pos + R @ off, colour, att))
        if depth > 3:
            return
        for dfile, off, tside, fwd, up, side in info["docked"]:
            # Docked craft face as their line says; turrets take the carrier's axes.
            Rd = R @ frame_matrix(fwd, up, side) if np.linalg.norm(fwd) > 0 else R
            self.add_ship(dfile, pos + R @ off, Rd, 0.1, depth + 1)

    def render(self, eye, target, size=(950, 650), fovy=45.0):
        w, h = size
        V = render.look_at(eye, target)
        fr = render.Frame(w, h, fovy, 1.0, 5000.0)
        sky = [render.load_texture(os.path.join(self.root, "Textures/SkyScapes/%s_%s.png" % (SKIES[self.lvl["sky"]], f)))
               for f in FACES]
        fr.sky(V, sky)
        Vr = V.copy()
        Vr[:3, 3] = 0  # the sky pass: camera at the origin
        sun = self.lvl["sun"]
        sun_dir = sun / max(np.linalg.norm(sun), 1e-9)
        tex = {n: render.load_texture(os.path.join(self.root, "Textures/%s" % n))
               for n in ("BigGlow3.bmp", "Streaks4.bmp", "HardGlow2.bmp", "Halo3.bmp")}
        fr.add_sprite(tex["BigGlow3.bmp"], sun, 5, Vr, (0.8, 0.8, 0.6))
        fr.add_sprite(tex["Streaks4.bmp"], sun, 5, Vr, (0.8, 0.8, 0.6))
        fr.add_sprite(tex["HardGlow2.bmp"], sun, 1.1, Vr, (0.5, 0.5, 0.4))
        fr.clear_depth()
        for rel, pos, scale in self.lvl["planets"]:
            self.draw_planet(fr, Vr, rel, pos, scale, sun_dir, tex)
        fr.clear_depth()
        for m, R, t in self.objects:
            fr.draw(m, V, eye, sun_dir, ambient=0.2, lights=self.lights, M=R, t=t)
        glow = tex["HardGlow2.bmp"]
        for p, s, g in self.glows:
            d = np.linalg.norm(p - eye)
            if d > 1:
                fr.add_sprite(glow, p, s, V, (0.5 * (0.5 + g), 0.55 * (0.5 + g), 0.9 * (0.5 + g)))
        cloud = render.load_texture(os.path.join(self.root, "Textures/cloudWhite.png"))
        for count, size_, rxz, ry, pos, colour in self.lvl["nebulae"]:
            r = common.rng("preview-nebula")
            for _ in range(int(count * 0.6)):
                a1, a2 = r.uniform(0, 100, 2)
                d = math.log(r.uniform(0, 1) * 9 + 1)
                p = pos + np.array([math.cos(a2) * rxz * d * math.sin(a1), math.sin(a2) * ry * d,
                                    math.cos(a2) * rxz * d * math.cos(a1)])
                fog = math.exp(-(0.0002 * np.linalg.norm(p - eye)) ** 2)
                fr.add_sprite(cloud, p, size_ * r.uniform(0.3, 1.0), V, colour * r.uniform(0.2, 0.7) * fog)
        return fr.image()

    def draw_planet(self, fr, Vr, rel, pos, scale, sun_dir, tex):
        planet_keys = {}
        with open(os.path.join(self.root, rel)) as f:
            for line in f.read().splitlines():
                k, _, v = line.partition(": ")
                planet_keys[k] = v
        sphere = render.read_obj(os.path.join(self.root, planet_keys.get("planetModel", "Models/planet.obj")))
        surf = render.load_texture(os.path.join(self.root, planet_keys["planetTexture"]))
        if "cloudLayer" in planet_keys:
            mul = render.load_texture(os.path.join(self.root, planet_keys["cloudLayer"]))
            add = render.load_texture(os.path.join(self.root, planet_keys["cloudMask"]))
            surf = np.clip(surf * mul + add, 0, 1)
        m = dict(sphere)
        m["mats"] = [render.Material(surf, None, (1, 1, 1), (0.05, 0.05, 0.05), (0.1, 0.1, 0.1), 8)]
        M = np.diag(scale)
        fr.draw(m, Vr, np.zeros(3), sun_dir, ambient=0.3, M=M, t=pos)
        if "ringTexture" in planet_keys:
            ring = render.read_obj(os.path.join(self.root, "Models/planetRing.obj"))
            im = Image.open(os.path.join(self.root, planet_keys["ringTexture"])).convert("RGBA")
            a = np.asarray(im, dtype=np.float64) / 255.0
            ring["mats"] = [render.Material(a[..., :3], None, (1, 1, 1), (0.6, 0.6, 0.6), (0, 0, 0), 1, alpha=a[..., 3])]
            tilt = render_rot(30, 30)
            fr.draw(ring, Vr, np.zeros(3), sun_dir, ambient=0.5, M=np.diag(scale) @ tilt * 1.01, t=pos)
        if "hazeColor" in planet_keys:
            colour = np.array([float(c) for c in planet_keys["hazeColor"].split("\t")])
            fr.add_sprite(tex["BigGlow3.bmp"], pos, 50 * scale[1], Vr, colour)
            fr.add_sprite(tex["Halo3.bmp"], pos, 50 * scale[1], Vr, colour)


def render_rot(z_deg, y_deg):
    z, y = math.radians(z_deg), math.radians(y_deg)
    Rz = np.array([[math.cos(z), -math.sin(z), 0], [math.sin(z), math.cos(z), 0], [0, 0, 1]])
    Ry = np.array([[math.cos(y), 0, math.sin(y)], [0, 1, 0], [-math.sin(y), 0, math.cos(y)]])
    return Rz @ Ry


def ships_sheet(root, out):
    ships = sorted(n for n in os.listdir(os.path.join(root, "Ships")) if not n.endswith(".seg") and not n.startswith("."))
    cell = (360, 270)
    font = ImageFont.truetype(LABEL_FONT, 13)
    models = []
    for s in ships:
        info = read_ship(root, "Ships/" + s)
        if info["model"] and info["model"] not in [m for _, m in models]:
            models.append((s, info["model"]))
    rows = []
    for s, rel in models:
        m = render.read_obj(os.path.join(root, rel))
        a = render.render_model(m, cell, yaw=2.4, pitch=0.35)
        b = render.render_model(m, cell, yaw=-0.6, pitch=0.2)
        row = Image.new("RGB", (cell[0] * 2, cell[1]))
        row.paste(a, (0, 0))
        row.paste(b, (cell[0], 0))
        d = ImageDraw.Draw(row)
        d.text((8, 6), "%s  (%s, %d triangles)" % (s, rel, len(m["P"])), font=font, fill=(255, 220, 120))
        rows.append(row)
    cols = 2
    sheet = Image.new("RGB", (cell[0] * 2 * cols, cell[1] * ((len(rows) + cols - 1) // cols)), (20, 20, 24))
    for i, row in enumerate(rows):
        sheet.paste(row, ((i % cols) * cell[0] * 2, (i // cols) * cell[1]))
    sheet.save(os.path.join(out, "ships-sheet.png"), optimize=False)


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(common.REPO, "data")
    out = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(common.REPO, "docs", "content")
    main_with(root, out)


def main_with(root, out):
    os.makedirs(out, exist_ok=True)
    if not os.path.isfile(os.path.join(root, "Levels/Intro.txt")):
        return
    ships_sheet(root, out)
    scene = Scene(root, "Levels/Intro.txt")
    scene.render(np.zeros(3), np.array([0.0, 0.0, 100.0])).save(os.path.join(out, "intro-menu.png"), optimize=False)
    scene.render(np.array([90.0, 10.0, -330.0]), np.array([-110.0, -80.0, 200.0])).save(
        os.path.join(out, "intro-freeplay.png"), optimize=False)
    print("ship and level previews in", out)


if __name__ == "__main__":
    main()
