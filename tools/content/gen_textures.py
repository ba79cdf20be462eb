#!/usr/bin/python3
"""2D textures: splash, menu and HUD images, glows, flares, sprites, bolts.

All sizes are powers of two.  Images are built as float arrays with row 0 at
the top of the picture (the loader flips them for GL).  Sprites that the game
blends by alpha carry an alpha channel; the glow .bmp files are RGB on black
because they are blended additively.  The sky-box faces live in gen_skyboxes.py.
"""
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import grid, save_bmp, save_png, smoothstep  # noqa: E402

FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
FONT_COND_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSansCondensed-Bold.ttf"


def colour(rgb, intensity):
    """Tint an intensity map (HxW) with an RGB triple -> HxWx3."""
    return intensity[:, :, None] * np.asarray(rgb, dtype=np.float64)[None, None, :]


def white(intensity):
    return colour((1, 1, 1), intensity)


def periodic_noise(n, seed_name, beta=2.0, m=None):
    """Tileable fractal noise (FFT-shaped white noise), normalised to 0..1."""
    m = m or n
    r = common.rng(seed_name)
    spectrum = np.fft.fft2(r.standard_normal((m, n)))
    fy = np.fft.fftfreq(m)[:, None] * m
    fx = np.fft.fftfreq(n)[None, :] * n
    f = np.sqrt(fx * fx + fy * fy)
    f[0, 0] = 1.0
    spectrum = spectrum / f ** (beta / 2.0)
    spectrum[0, 0] = 0.0
    out = np.real(np.fft.ifft2(spectrum))
    out -= out.min()
    return out / max(out.max(), 1e-9)


def text_mask(size, text, font_file, px, xy=None, anchor="mm", blur=0):
    """Coverage mask (0..1, HxW) of text drawn with a DejaVu face."""
    w, h = size
    img = Image.new("L", (w, h), 0)
    d = ImageDraw.Draw(img)
    font = ImageFont.truetype(font_file, px)
    d.text(xy or (w / 2, h / 2), text, font=font, fill=255, anchor=anchor)
    if blur:
        img = img.filter(ImageFilter.GaussianBlur(blur))
    return np.asarray(img, dtype=np.float64) / 255.0


def rounded_rect_sdf(x, y, hw, hh, r):
    """Signed distance to a rounded rectangle (negative inside)."""
    qx = np.abs(x) - (hw - r)
    qy = np.abs(y) - (hh - r)
    outside = np.sqrt(np.maximum(qx, 0) ** 2 + np.maximum(qy, 0) ** 2)
    inside = np.minimum(np.maximum(qx, qy), 0)
    return outside + inside - r


def star_field(w, h, seed_name, count, max_bright=1.0):
    """Scattered stars with soft one-texel falloff, tinted white to blue/yellow."""
    r = common.rng(seed_name)
    img = np.zeros((h, w, 3))
    xs = r.random(count) * w
    ys = r.random(count) * h
    mag = r.random(count) ** 6 * max_bright
    tint = np.stack([1 - 0.25 * r.random(count), np.ones(count) * 0.95, 1 - 0.25 * r.random(count)], axis=1)
    for dy in (-1, 0, 1):
        for dx in (-1, 0, 1):
            px = np.floor(xs).astype(int) + dx
            py = np.floor(ys).astype(int) + dy
            d2 = (px + 0.5 - xs) ** 2 + (py + 0.5 - ys) ** 2
            wgt = np.exp(-d2 * 2.5) * mag
            ok = (px >= 0) & (px < w) & (py >= 0) & (py < h)
            np.add.at(img, (py[ok], px[ok]), tint[ok] * wgt[ok, None])
    return img


# ------------------------------------------------------------ screens

def splash(root):
    n = 512
    x, y = grid(n, n)
    noise = common.Noise3(common.seed_of("splash"))
    neb = noise.fbm(x * 2.2, y * 2.2, 0.3, octaves=6)
    neb2 = noise.fbm(x * 3.1 + 5, y * 3.1, 1.7, octaves=5)
    band = np.exp(-((y - 0.35 * x - 0.1) ** 2) / 0.18)
    cloud = np.clip(neb * 1.6 + 0.35, 0, 1) * band
    img = colour((0.55, 0.12, 0.30), cloud) + colour((0.10, 0.25, 0.60), np.clip(neb2 + 0.3, 0, 1) * band * 0.8)
    img += colour((0.02, 0.02, 0.05), np.ones_like(x))
    img += star_field(n, n, "splash-stars", 1800, 1.4)
    # A planet's lit limb along the bottom.
    px, py, pr = 0.15, -2.05, 1.55
    d = np.sqrt((x - px) ** 2 + (y - py) ** 2)
    disk = smoothstep(pr + 0.004, pr - 0.004, d)
    lit = np.clip((y - py) / pr, 0, 1) ** 3
    surf = noise.fbm(x * 6, y * 14, 4.0, octaves=5) * 0.5 + 0.5
    planet = colour((0.25, 0.45, 0.75), lit * (0.55 + 0.45 * surf)) * disk[:, :, None]
    img = img * (1 - disk[:, :, None]) + planet
    atmo = np.exp(-np.abs(d - pr) * 40.0) * (0.4 + 0.6 * lit)
    img += colour((0.35, 0.6, 1.0), atmo * 0.9)
    # A distant sun.
    sd = np.sqrt((x + 0.62) ** 2 + (y - 0.55) ** 2)
    img += colour((1.0, 0.85, 0.6), np.exp(-sd * 18) * 1.5 + np.exp(-sd * 4) * 0.25)
    # Title.
    glow = text_mask((n, n), "TALVOK-1", FONT_COND_BOLD, 88, (n / 2, n * 0.36), blur=9)
    title = text_mask((n, n), "TALVOK-1", FONT_COND_BOLD, 88, (n / 2, n * 0.36))
    vgrad = np.clip(0.75 + 0.45 * y[:, :, None], 0, 1.2)
    img += colour((0.3, 0.6, 1.0), glow * 1.3)
    img = img * (1 - title[:, :, None]) + title[:, :, None] * vgrad * np.array([0.92, 0.96, 1.0])
    sub = text_mask((n, n), "A   S P A C E   A C T I O N   G A M E", FONT_BOLD, 15, (n / 2, n * 0.47))
    img = img * (1 - sub[:, :, None]) + colour((0.7, 0.8, 0.9), sub)
    save_png(root, "Textures/splashScreen.png", np.clip(img, 0, 1))


def plain(root):
    save_png(root, "Textures/whiteBox.png", np.ones((64, 64, 3)))
    normal = np.zeros((64, 64, 3))
    normal[:] = (128 / 255.0, 128 / 255.0, 1.0)
    save_png(root, "Textures/defaultNormal.png", normal)


def menubar(root):
    w, h = 256, 64
    x, y = grid(w, h)
    sd = rounded_rect_sdf(x * w / 2, y * h / 2, w / 2 - 2, h / 2 - 3, 10)
    inside = smoothstep(0.8, -0.8, sd)
    rim = np.exp(-np.abs(sd + 2.0) * 0.9)
    # The game tints this face (white, grey, yellow), so keep it neutral.
    shade = 0.30 + 0.18 * y + 0.10 * np.exp(-((y - 0.55) ** 2) / 0.02)
    rgb = white(np.clip(shade * inside + rim, 0, 1))
    alpha = np.clip(inside * 0.62 + rim, 0, 1)
    save_png(root, "Textures/menubar.png", rgb, alpha)


def border(root):
    n = 512
    x, y = grid(n, n)
    ax = np.abs(x)
    ay = np.abs(y)
    edge = np.maximum(ax, ay)
    frame_d = np.minimum(0.955 - ax, 0.94 - ay)  # distance inside the frame line
    line = np.exp(-np.abs(frame_d) * 320.0)
    inner = np.exp(-np.abs(frame_d - 0.03) * 500.0) * 0.5
    shadow = smoothstep(0.70, 1.0, edge) * 0.85
    # Corner brackets.
    cx = (ax > 0.72) & (ax < 0.97)
    cy = (ay > 0.70) & (ay < 0.96)
    bracket = np.where(cx & (np.abs(ay - 0.91) < 0.008), 1.0, 0.0) + np.where(cy & (np.abs(ax - 0.925) < 0.008), 1.0, 0.0)
    bracket = np.clip(bracket, 0, 1) * ((ax > 0.72) & (ay > 0.70))
    # Tick marks along the top and bottom edges.
    ticks = ((np.abs(ay - 0.965) < 0.012) & (np.mod((x + 1) * 40, 1.0) < 0.12) & (ax < 0.6)) * 0.6
    light = np.clip(line + inner + bracket + ticks, 0, 1)
    rgb = colour((0.55, 0.9, 0.65), light) + colour((0.02, 0.04, 0.05), shadow)
    alpha = np.clip(shadow + light, 0, 1)
    alpha[edge > 0.985] = 1.0
    save_png(root, "Textures/border1.png", np.clip(rgb, 0, 1), alpha)


def logo(root):
    w, h = 512, 128
    x, y = grid(w, h)
    mask = text_mask((w, h), "TALVOK-1", FONT_COND_BOLD, 104, (w / 2, h / 2 + 4))
    glow = text_mask((w, h), "TALVOK-1", FONT_COND_BOLD, 104, (w / 2, h / 2 + 4), blur=7)
    metal = 0.65 + 0.35 * y + 0.25 * np.exp(-((y - 0.1) ** 2) / 0.01)
    rgb = colour((0.85, 0.92, 1.0), np.clip(metal, 0, 1.2)) * mask[:, :, None]
    rgb += colour((0.2, 0.5, 1.0), glow) * (1 - mask[:, :, None])
    line = np.exp(-((y + 0.86) ** 2) / 0.0004) * smoothstep(0.95, 0.3, np.abs(x))
    rgb += colour((0.4, 0.75, 1.0), line) * (1 - mask[:, :, None])
    alpha = np.clip(mask + glow * 0.9 + line, 0, 1)
    save_png(root, "Textures/logoTex.png", np.clip(rgb, 0, 1), alpha)


def key_cap(root, rel, label):
    w, h = 128, 64
    x, y = grid(w, h)
    sd = rounded_rect_sdf(x * w / 2, y * h / 2, w / 2 - 3, h / 2 - 3, 9)
    inside = smoothstep(0.8, -0.8, sd)
    bevel = np.clip(-sd / 6.0, 0, 1)
    face = 0.55 + 0.25 * y * (1 - bevel) + 0.2 * bevel
    txt = text_mask((w, h), label, FONT_BOLD, 26, (w / 2, h / 2 + 1))
    outline = np.exp(-np.abs(sd + 1.0) * 1.2)
    rgb = white(np.clip(face, 0, 1)) * inside[:, :, None]
    rgb = rgb * (1 - txt[:, :, None]) + colour((0.05, 0.08, 0.1), txt)
    rgb = rgb * (1 - outline[:, :, None]) + white(outline)
    save_png(root, rel, np.clip(rgb, 0, 1), np.clip(inside * 0.92 + outline, 0, 1))


def hud_bar(root, rel, tint):
    w, h = 64, 256
    x, y = grid(w, h)
    body = smoothstep(0.98, 0.8, np.abs(x))
    shade = 0.55 + 0.45 * np.cos(x * 1.4)
    core = np.exp(-(x ** 2) / 0.04)
    segments = 0.7 + 0.3 * (np.mod((y + 1) * 16, 1.0) > 0.2)
    rim = np.exp(-((np.abs(x) - 0.86) ** 2) / 0.002) * 0.6
    inten = np.clip((body * shade + rim) * segments, 0, 1)
    rgb = colour(tint, inten) + white(core * 0.3 * segments)
    save_png(root, rel, np.clip(rgb, 0, 1), np.clip(inten * 0.95, 0, 1))


# ------------------------------------------------------------ glows (additive, RGB)

def glows(root):
    n = 128
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    hard = np.clip(1.0 - r, 0, 1) ** 6 + smoothstep(0.16, 0.1, r) * 0.7
    save_bmp(root, "Textures/HardGlow2.bmp", white(np.clip(hard, 0, 1) * smoothstep(1.0, 0.9, r)))

    n = 256
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    big = (np.exp(-r * 5.0) * 0.8 + np.exp(-r * r * 12) * 0.5) * smoothstep(1.0, 0.75, r)
    save_bmp(root, "Textures/BigGlow3.bmp", colour((1.0, 0.95, 0.85), np.clip(big, 0, 1)))

    halo = np.exp(-((r - 0.62) ** 2) / 0.0025) * 0.8 + np.exp(-((r - 0.62) ** 2) / 0.03) * 0.25
    halo *= smoothstep(1.0, 0.9, r)
    hue = np.stack([0.9 + 0.1 * np.cos(r * 20), 0.85 + 0.1 * np.cos(r * 20 + 2), 1.0 + 0 * r], axis=2)
    save_bmp(root, "Textures/Halo3.bmp", np.clip(hue * halo[:, :, None], 0, 1))

    ang = np.arctan2(y, x)
    rr = common.rng("streaks")
    streak = np.zeros_like(r)
    for k in range(14):
        a0 = rr.random() * np.pi
        width = 0.004 + rr.random() * 0.01
        length = 0.4 + rr.random() * 0.6
        da = np.abs(np.mod(ang - a0 + np.pi / 2, np.pi) - np.pi / 2)
        streak += np.exp(-(da * r) ** 2 / (width ** 2 * 4)) * np.exp(-r / length * 2.5) * (0.4 + 0.6 * rr.random())
    streak += np.exp(-(np.abs(y) ** 2) / 0.0002) * np.exp(-np.abs(x) * 2.2) * 1.2  # anamorphic line
    streak *= smoothstep(1.0, 0.85, r)
    streak += np.exp(-r * 14)
    save_bmp(root, "Textures/Streaks4.bmp", colour((1.0, 0.97, 0.9), np.clip(streak, 0, 1)))

    # Panel-screen placeholder: overwritten every frame by the cockpit screens.
    n = 128
    x, y = grid(n, n)
    scan = 0.85 + 0.15 * (np.mod((y + 1) * n / 2, 2.0) < 1.0)
    screen = (0.08 + 0.1 * (1 - np.abs(y))) * scan
    save_bmp(root, "Textures/Envroll.bmp", colour((0.2, 0.6, 0.7), screen))


# ------------------------------------------------------------ sprites

def fireball(n, seed_name, hot, mid, cool, ring=False):
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    noise = common.Noise3(common.seed_of(seed_name))
    turb = noise.fbm(x * 4, y * 4, 0.5, octaves=5) * 0.5 + 0.5
    ang = np.arctan2(y, x)
    petals = noise.fbm(np.cos(ang) * 3, np.sin(ang) * 3, r * 2, octaves=4) * 0.5 + 0.5
    edge = 0.55 + 0.35 * petals
    body = smoothstep(edge, edge * 0.35, r)
    if ring:
        body = body * smoothstep(0.05, 0.45, r) + np.exp(-((r - 0.75 * edge) ** 2) / 0.004) * 0.8
    heat = np.clip(body * (0.6 + 0.6 * turb) * (1.2 - r), 0, 1)
    rgb = (colour(cool, smoothstep(0.0, 0.35, heat)) + colour(np.subtract(mid, cool), smoothstep(0.25, 0.65, heat))
           + colour(np.subtract(hot, mid), smoothstep(0.55, 0.95, heat)))
    alpha = np.clip(body * (0.5 + 0.7 * turb), 0, 1) * smoothstep(1.0, 0.85, r)
    return np.clip(rgb, 0, 1), alpha


def explosions(root):
    rgb, a = fireball(128, "explosion1", (1, 1, 0.85), (1, 0.6, 0.15), (0.5, 0.12, 0.05))
    save_png(root, "Textures/explosion1.png", rgb, a)
    rgb, a = fireball(256, "explosion2", (1, 0.98, 0.9), (1, 0.55, 0.2), (0.35, 0.1, 0.08))
    save_png(root, "Textures/explosion2.png", rgb, a)
    rgb, a = fireball(256, "explosion3", (0.9, 0.95, 1), (0.45, 0.65, 1.0), (0.25, 0.15, 0.6), ring=True)
    save_png(root, "Textures/explosion3.png", rgb, a)


def bolt(w, h, core_rgb, glow_rgb, length=0.85):
    """Streak along the image's vertical axis (the flight line), fading at the ends."""
    x, y = grid(w, h)
    along = smoothstep(1.0, length, np.abs(y))
    core = np.exp(-(x ** 2) / 0.012) * along
    glow = np.exp(-(x ** 2) / 0.12) * along
    rgb = colour(glow_rgb, glow) + colour(core_rgb, core)
    return np.clip(rgb, 0, 1), np.clip(glow * 0.8 + core, 0, 1)


def burst(n, seed_name, rgb_hot, rgb_edge, spikes=9):
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    ang = np.arctan2(y, x)
    rr = common.rng(seed_name)
    phase = rr.random(3) * 6.283
    star = (0.5 + 0.5 * np.cos(ang * spikes + phase[0])) * (0.5 + 0.5 * np.cos(ang * (spikes + 4) + phase[1]))
    rays = np.exp(-r * (2.4 - 1.6 * star))
    core = np.exp(-r * r * 10)
    ring = np.exp(-((r - 0.55) ** 2) / 0.01) * 0.5
    inten = np.clip(rays * 0.8 + core + ring, 0, 1) * smoothstep(1.0, 0.8, r)
    rgb = colour(rgb_edge, inten) + colour(np.subtract(rgb_hot, rgb_edge), core + ring * 0.3)
    return np.clip(rgb, 0, 1), inten


def soft_dot(n, falloff=2.0):
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    return np.clip(1 - r, 0, 1) ** falloff


# Bolt texture name (under Textures/), core colour, glow colour.  "laser" is
# the default gun of every ship; the others are for ship files to choose.
BOLT_COLOURS = [
    ("laser", (0.9, 0.97, 1.0), (0.15, 0.45, 1.0)),
    ("laserRed", (1.0, 0.9, 0.85), (1.0, 0.15, 0.1)),
    ("laserGreen", (0.9, 1.0, 0.9), (0.2, 1.0, 0.3)),
    ("laserYellow", (1.0, 1.0, 0.85), (1.0, 0.8, 0.1)),
]


def sprites(root):
    # Ship gun bolts; the cannon derives "<name>Explosion.png" from each
    # bolt name, so every bolt colour ships with its impact sprite.
    for name, core, glow in BOLT_COLOURS:
        rgb, a = bolt(32, 128, core, glow)
        save_png(root, "Textures/%s.png" % name, rgb, a)
        rgb, a = burst(64, name + "Explosion", (1, 1, 1), glow)
        save_png(root, "Textures/%sExplosion.png" % name, rgb, a)

    d = soft_dot(32, 2.5)
    save_png(root, "Textures/spaceDust.png", white(np.ones_like(d)), d)

    n = 128
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    noise = common.Noise3(common.seed_of("cloudWhite"))
    puff = noise.fbm(x * 3, y * 3, 0.2, octaves=5) * 0.5 + 0.5
    cloud = np.clip(smoothstep(1.0, 0.1, r) * (0.35 + 0.9 * puff) - 0.1, 0, 1)
    save_png(root, "Textures/cloudWhite.png", white(0.85 + 0.15 * puff), cloud)

    n = 64
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    noise = common.Noise3(common.seed_of("FireWhite"))
    flick = noise.fbm(x * 5, y * 5, 1.0, octaves=4) * 0.5 + 0.5
    fire = np.clip(smoothstep(1.0, 0.0, r) * (0.5 + 0.8 * flick), 0, 1)
    save_png(root, "Textures/FireWhite.png", white(np.clip(0.8 + 0.4 * fire, 0, 1)), fire)

    # Editor icon of a light: a bulb with rays.
    n = 64
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((20, 12, 44, 38), fill=(255, 236, 140, 255), outline=(255, 255, 255, 255), width=2)
    d.rectangle((25, 37, 39, 46), fill=(200, 200, 210, 255))
    d.line((25, 41, 39, 41), fill=(120, 120, 130, 255), width=1)
    d.rectangle((28, 46, 36, 50), fill=(150, 150, 160, 255))
    for k in range(8):
        ang = k * np.pi / 4 + np.pi / 8
        cx, cy = 32, 25
        d.line((cx + 16 * np.cos(ang), cy + 16 * np.sin(ang), cx + 24 * np.cos(ang), cy + 24 * np.sin(ang)),
               fill=(255, 230, 120, 255), width=2)
    arr = np.asarray(img, dtype=np.float64) / 255.0
    save_png(root, "Textures/fxlighticon.png", arr[:, :, :3], arr[:, :, 3])

    # Shield surface: tileable energy cells, additive so black is clear.
    n = 128
    cells = periodic_noise(n, "ether-a", beta=2.6)
    veins = 1.0 - np.abs(periodic_noise(n, "ether-b", beta=2.2) * 2 - 1)
    ether = np.clip(0.25 * cells + 0.75 * veins ** 6, 0, 1)
    save_bmp(root, "Textures/ether.bmp", colour((0.35, 0.7, 1.0), ether))

    # Docking-bay fire ray: a soft vertical beam fading towards its far end.
    w, h = 64, 128
    x, y = grid(w, h)
    beam = np.exp(-(x ** 2) / 0.15) * smoothstep(1.0, 0.6, np.abs(x)) * (0.35 + 0.65 * (y + 1) / 2)
    save_png(root, "Textures/ray.png", colour((0.8, 0.9, 1.0), np.ones_like(beam)) + white(beam * 0.2), beam)

    # Mission-map edge ribbon: t runs along the edge, s across it.
    w, h = 64, 64
    x, y = grid(w, h)
    rib = np.exp(-(x ** 2) / 0.01) + 0.35 * np.exp(-(x ** 2) / 0.12)
    dashes = 0.65 + 0.35 * (np.mod((y + 1) * 2, 1.0) < 0.5)
    save_png(root, "Textures/edge.png", white(np.ones_like(x)), np.clip(rib * dashes, 0, 1))

    # Mission node marker: ring with a bright centre; the game tints it.
    n = 64
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    ring = np.exp(-((r - 0.62) ** 2) / 0.004) + np.exp(-r * r * 25) + 0.25 * np.exp(-r * 2.5)
    ring *= smoothstep(1.0, 0.9, r)
    save_png(root, "Textures/missionMarker.png", white(np.ones_like(r)), np.clip(ring, 0, 1))

    # Flashlight cone along its length (the cone's apex is at the bottom).
    w, h = 64, 256
    x, y = grid(w, h)
    g = np.clip((1 - y) / 2, 0, 1) ** 1.5
    save_png(root, "Textures/gradient.png", white(np.ones_like(g)), g)


def hand_weapons(root):
    # Chain-gun tracer, drawn as a beam along its flight (t axis).
    rgb, a = bolt(16, 128, (1, 1, 0.9), (1.0, 0.7, 0.25), length=0.6)
    save_png(root, "Textures/bullet.png", rgb, a)
    # Impact burst and muzzle flashes (additive).
    rgb, a = burst(64, "muzzleflashblend", (1, 1, 0.9), (1.0, 0.6, 0.2), spikes=7)
    save_png(root, "Textures/muzzleflashblend.png", rgb, a)
    rgb, a = burst(64, "muzzleflashblend2", (1, 1, 0.85), (1.0, 0.75, 0.3), spikes=5)
    save_png(root, "Textures/muzzleflashblend2.png", rgb, a)
    rgb, a = burst(64, "plasmamuzzleflashblend2", (0.9, 1, 1), (0.3, 1.0, 0.6), spikes=6)
    save_png(root, "Textures/plasmamuzzleflashblend2.png", rgb, a)
    rgb, a = burst(64, "pistolflashblend2", (1, 0.9, 0.9), (1.0, 0.25, 0.2), spikes=4)
    save_png(root, "Textures/pistolflashblend2.png", rgb, a)
    # Plasma balls cross-fade between two phases (blended by colour).
    n = 64
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    noise = common.Noise3(common.seed_of("plball"))
    for k, rel in enumerate(("Textures/plball_01.png", "Textures/plball_02.png")):
        swirl = noise.fbm(x * 4, y * 4, 2.0 * k, octaves=4) * 0.5 + 0.5
        ball = np.exp(-r * r * 3.5) * (0.6 + 0.6 * swirl) + np.exp(-r * r * 20)
        ball *= smoothstep(1.0, 0.8, r)
        tint = (0.35, 1.0, 0.55) if k == 0 else (0.3, 0.85, 1.0)
        rgb = colour(tint, np.clip(ball, 0, 1)) + white(np.clip(np.exp(-r * r * 20), 0, 1) * 0.6)
        save_png(root, rel, np.clip(rgb, 0, 1), np.clip(ball, 0, 1))
    # Laser-pistol bolt sprite.
    x, y = grid(n, n)
    r = np.sqrt(x * x + y * y)
    core = np.exp(-r * r * 18)
    glow = np.exp(-r * r * 3.5) * smoothstep(1.0, 0.8, r)
    save_png(root, "Textures/laserbolts.png", np.clip(colour((1.0, 0.25, 0.2), glow) + white(core), 0, 1),
             np.clip(glow + core, 0, 1))


def main():
    root = common.data_dir()
    splash(root)
    plain(root)
    menubar(root)
    border(root)
    logo(root)
    key_cap(root, "Textures/tabkey.png", "TAB")
    key_cap(root, "Textures/shiftkey.png", "SHIFT")
    hud_bar(root, "Textures/healthBar.png", (1.0, 0.25, 0.2))
    hud_bar(root, "Textures/shieldBar.png", (0.25, 0.55, 1.0))
    hud_bar(root, "Textures/ammoBar.png", (1.0, 0.8, 0.2))
    glows(root)
    explosions(root)
    sprites(root)
    hand_weapons(root)
    print("textures written")


if __name__ == "__main__":
    main()
