#!/usr/bin/python3
"""Pictures for reviewing the generated content (not game data).

Usage: preview.py [data dir] [output dir]
Writes contact-sheet.png (every image under the data dir, labelled),
font-sheet.png (each .glf font drawn through its own glyph records, the way
the game lays quads edge to edge), sky-nets.png, crew-sheet.png (the crew
model's walk, the hand weapons and the pickups), and through
preview_scene.py ships-sheet.png and the two views of Levels/Intro.txt.
"""
import os
import struct
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import md2  # noqa: E402
import preview_scene  # noqa: E402
import render  # noqa: E402

IMAGE_EXT = (".png", ".bmp", ".jpg", ".jpeg")
LABEL_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
FONTS = ["Textures/Promethian.glf", "Textures/whiterabbit"]
SAMPLE_LINES = [
    "TALVOK-1  New Campaign  Creative  Options",
    "PRESS     TO PILOT SHIP  Shield 87%  Hull 100",
    "The quick brown fox jumps over the lazy dog.",
    "0123456789 !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~",
]


def read_glf(path):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) < 24:
        raise ValueError(path + ": short header")
    _, tw, th, first, last, _ = struct.unpack_from("<6i", data, 0)
    n = last - first + 1
    if tw <= 0 or th <= 0 or n <= 0:
        raise ValueError(path + ": bad header")
    need = 24 + 24 * n + 2 * tw * th
    if len(data) < need:
        raise ValueError(path + ": truncated")
    glyphs = [struct.unpack_from("<6f", data, 24 + 24 * i) for i in range(n)]
    sheet = np.frombuffer(data, dtype=np.uint8, count=2 * tw * th, offset=24 + 24 * n)
    return first, last, glyphs, sheet.reshape(th, tw, 2)


def draw_text(canvas, font, text, x, y, size, colour):
    """Composite text onto an RGB float canvas like the game's quads."""
    first, last, glyphs, sheet = font
    th, tw = sheet.shape[:2]
    alpha_sheet = Image.fromarray(sheet[:, :, 1])
    for ch in text:
        c = ord(ch)
        if c < first or c > last:
            continue
        w, h, s1, t1, s2, t2 = glyphs[c - first]
        box = (int(round(s1 * tw)), int(round(t1 * th)), int(round(s2 * tw)), int(round(t2 * th)))
        qw = max(1, int(round(w * size)))
        qh = max(1, int(round(h * size)))
        if box[2] > box[0] and box[3] > box[1]:
            a = np.asarray(alpha_sheet.crop(box).resize((qw, qh), Image.BILINEAR), dtype=np.float64) / 255.0
            x0, y0 = int(round(x)), int(round(y))
            region = canvas[y0:y0 + qh, x0:x0 + qw]
            a = a[:region.shape[0], :region.shape[1], None]
            region[:] = region * (1 - a) + np.array(colour) * a
        x += w * size
    return x


def font_sheet(root, out):
    width = 1400
    sizes = [18, 28, 44]
    label_font = ImageFont.truetype(LABEL_FONT, 14)
    height = 40 + len(FONTS) * (48 + sum(int(s * 1.15) + 1 for s in sizes) * len(SAMPLE_LINES))
    canvas = np.zeros((height, width, 3))
    canvas[:] = (0.04, 0.05, 0.09)
    labels = []
    y = 16
    for rel in FONTS:
        font = read_glf(os.path.join(root, rel))
        labels.append((y, rel))
        y += 24
        for size in sizes:
            lines = SAMPLE_LINES if size < 40 else SAMPLE_LINES[:2]
            for line in lines:
                draw_text(canvas, font, line, 20, y, size, (0.5, 1.0, 0.5) if size == 28 else (1, 1, 1))
                y += int(size * 1.15)
        y += 24
    img = Image.fromarray(common.to_u8(canvas[:y]), "RGB")
    d = ImageDraw.Draw(img)
    for ly, text in labels:
        d.text((20, ly - 2), text, font=label_font, fill=(255, 200, 80))
    img.save(os.path.join(out, "font-sheet.png"), optimize=False)


def contact_sheet(root, out):
    files = []
    for dirpath, dirnames, names in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames if d != "cfg" and not d.startswith("."))
        for name in sorted(names):
            if name.lower().endswith(IMAGE_EXT):
                files.append(os.path.relpath(os.path.join(dirpath, name), root))
    files.sort()
    if not files:
        return
    cell = 160
    cols = 8
    label_h = 28
    rows = (len(files) + cols - 1) // cols
    sheet = Image.new("RGB", (cols * cell, rows * (cell + label_h)), (30, 30, 34))
    d = ImageDraw.Draw(sheet)
    label_font = ImageFont.truetype(LABEL_FONT, 10)
    # Checkerboard behind transparent images shows their alpha.
    yy, xx = np.mgrid[0:cell - 8, 0:cell - 8]
    check = np.where(((xx // 8) + (yy // 8)) % 2 == 0, 70, 100).astype(np.uint8)
    check_img = Image.fromarray(np.dstack([check] * 3), "RGB")
    for i, rel in enumerate(files):
        im = Image.open(os.path.join(root, rel))
        size_text = "%dx%d %s" % (im.width, im.height, im.mode)
        im = im.convert("RGBA")
        im.thumbnail((cell - 8, cell - 8), Image.LANCZOS)
        cx = (i % cols) * cell
        cy = (i // cols) * (cell + label_h)
        bg = check_img.copy()
        bg.paste(im, ((cell - 8 - im.width) // 2, (cell - 8 - im.height) // 2), im)
        sheet.paste(bg, (cx + 4, cy + 4))
        name = rel[len("Textures/"):] if rel.startswith("Textures/") else rel
        if len(name) > 27:
            name = "..." + name[-24:]
        d.text((cx + 4, cy + cell - 2), name, font=label_font, fill=(230, 230, 230))
        d.text((cx + 4, cy + cell + 11), size_text, font=label_font, fill=(150, 150, 160))
    sheet.save(os.path.join(out, "contact-sheet.png"), optimize=False)


SKIES = ["RedNebula", "PurpleNebulae", "GreenNebula"]
# Cross layout (column, row): the faces as seen from inside the cube.
NET = [("top3", 1, 0), ("left2", 0, 1), ("front5", 1, 1), ("right1", 2, 1), ("back6", 3, 1), ("bottom4", 1, 2)]


def sky_nets(root, out):
    """One unfolded cube per sky set, to check that the faces meet."""
    cell = 256
    sheet = Image.new("RGB", (4 * cell, 3 * cell * len(SKIES)), (20, 20, 24))
    found = False
    for k, sky in enumerate(SKIES):
        for face, col, row in NET:
            path = os.path.join(root, "Textures/SkyScapes/%s_%s.png" % (sky, face))
            if not os.path.exists(path):
                continue
            found = True
            im = Image.open(path).convert("RGB").resize((cell, cell), Image.LANCZOS)
            sheet.paste(im, (col * cell, (row + 3 * k) * cell))
    if found:
        sheet.save(os.path.join(out, "sky-nets.png"), optimize=False)


def crew_sheet(root, out):
    """The crew model at four points of its walk from two sides, then the
    hand weapons and the pickups."""
    hero = os.path.join(root, "Models/hero.md2")
    skin = os.path.join(root, "Models/texture.jpg")
    if not (os.path.exists(hero) and os.path.exists(skin)):
        return
    d = md2.read_md2(hero)
    tex = render.load_texture(skin)
    w, h = d["skin"]
    tris = d["triangles"].astype(int)[:, [0, 2, 1, 3, 5, 4]]  # back to counter-clockwise
    row = []
    count = len(d["frames"])
    for k in range(4):
        P = d["frames"][k * count // 4][1][tris[:, :3]]
        C = d["coords"][tris[:, 3:]].astype(np.float64)
        n = np.cross(P[:, 1] - P[:, 0], P[:, 2] - P[:, 0])
        n /= np.maximum(np.linalg.norm(n, axis=1, keepdims=True), 1e-9)
        model = {"P": P, "UV": np.stack([C[..., 0] / w, 1 - C[..., 1] / h], axis=-1),
                 "N": np.repeat(n[:, None, :], 3, axis=1), "mat": np.zeros(len(P), dtype=int),
                 "mats": [render.Material(tex, None, (1, 1, 1), (0.4, 0.4, 0.4), (0.2, 0.2, 0.2), 10)]}
        for yaw in (0.6, 2.0):
            row.append(np.asarray(render.render_model(model, size=(160, 240), yaw=yaw, pitch=0.15)))
    items = []
    for name in ("laserpistol", "plasmagun", "chaingun", "pickup_health", "pickup_ammo_plasma",
                 "pickup_ammo_chaingun", "pickup_plasmagun", "pickup_chaingun", "pickup_keycard"):
        path = os.path.join(root, "Models", name + ".obj")
        if os.path.exists(path):
            items.append(np.asarray(render.render_model(render.read_obj(path), size=(142, 120), yaw=2.3,
                                                        pitch=0.35)))
    sheet = np.concatenate(row, axis=1)
    if items:
        strip = np.concatenate(items, axis=1)
        pad = np.zeros((strip.shape[0], max(0, sheet.shape[1] - strip.shape[1]), 3), dtype=np.uint8)
        sheet = np.concatenate([sheet, np.concatenate([strip, pad], axis=1)[:, :sheet.shape[1]]], axis=0)
    Image.fromarray(sheet).save(os.path.join(out, "crew-sheet.png"), optimize=False)


def main():
    root = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(common.REPO, "data")
    out = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 else os.path.join(common.REPO, "docs", "content")
    os.makedirs(out, exist_ok=True)
    font_sheet(root, out)
    contact_sheet(root, out)
    sky_nets(root, out)
    crew_sheet(root, out)
    print("previews in", out)
    preview_scene.main_with(root, out)


if __name__ == "__main__":
    main()
