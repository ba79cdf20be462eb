"""Tileable surface textures for the ships: diffuse colour and the matching
tangent-space normal map (map_Kn) from one height field each.

Every texture tiles in both directions (panel grids are laid out on the
torus, noise is periodic), so box-projected and lofted texture coordinates
can run past 1.  Arrays are HxWx3 floats with row 0 at the top of the
picture; the game's loader flips rows, so +t (green) points up the picture.
"""
import numpy as np

import common


def periodic_noise(n, seed_name, beta=2.0):
    r = common.rng(seed_name)
    spectrum = np.fft.fft2(r.standard_normal((n, n)))
    f = np.sqrt(np.fft.fftfreq(n)[None, :] ** 2 + np.fft.fftfreq(n)[:, None] ** 2) * n
    f[0, 0] = 1.0
    spectrum = spectrum / f ** (beta / 2.0)
    spectrum[0, 0] = 0.0
    out = np.real(np.fft.ifft2(spectrum))
    out -= out.min()
    return out / max(out.max(), 1e-9)


def blur(a, passes=1):
    for _ in range(passes):
        a = (a + np.roll(a, 1, 0) + np.roll(a, -1, 0) + np.roll(a, 1, 1) + np.roll(a, -1, 1)) / 5.0
    return a


def normal_map(height, strength):
    """Tangent-space normals from a height field (wraps at the edges)."""
    dx = (np.roll(height, -1, axis=1) - np.roll(height, 1, axis=1)) * 0.5
    dy_rows = (np.roll(height, -1, axis=0) - np.roll(height, 1, axis=0)) * 0.5
    # Rows run down the picture while t runs up it.
    nx = -dx * strength
    ny = dy_rows * strength
    nz = np.ones_like(height)
    n = np.stack([nx, ny, nz], axis=-1)
    n /= np.linalg.norm(n, axis=-1, keepdims=True)
    return n * 0.5 + 0.5


def panel_layout(n, seed_name, min_size, max_depth=5):
    """Rectangles splitting the n x n torus: list of (x0, y0, w, h)."""
    r = common.rng(seed_name)
    out = []

    def split(x, y, w, h, depth):
        if depth >= max_depth or (w < 2 * min_size and h < 2 * min_size) or (depth >= 2 and r.random() < 0.18):
            out.append((x, y, w, h))
            return
        if (w >= h and w >= 2 * min_size) or h < 2 * min_size:
            cut = int(r.integers(min_size, w - min_size + 1)) if w > 2 * min_size else w // 2
            split(x, y, cut, h, depth + 1)
            split(x + cut, y, w - cut, h, depth + 1)
        else:
            cut = int(r.integers(min_size, h - min_size + 1)) if h > 2 * min_size else h // 2
            split(x, y, w, cut, depth + 1)
            split(x, y + cut, w, h - cut, depth + 1)

    # Fixed quarters first so seams of the tile always carry a panel line.
    q = n // 2
    for qx in (0, q):
        for qy in (0, q):
            split(qx, qy, q, q, 1)
    return out


def panels(n, seed_name, base, accent=None, min_size=24, grime=0.35, vents=0.12, stripes=0.08,
           tone=0.10, lights=0.0, light_colour=(1.0, 0.85, 0.55), groove=1.0):
    """Hull plating: panels of slightly different tone separated by grooves,
    with rivet rows, vent grilles, accent stripes, lit windows and grime."""
    r = common.rng(seed_name + "-detail")
    base = np.asarray(base, dtype=np.float64)
    col = np.zeros((n, n, 3))
    height = np.zeros((n, n))
    glow = np.zeros((n, n))
    yy, xx = np.mgrid[0:n, 0:n]
    for (x0, y0, w, h) in panel_layout(n, seed_name, min_size):
        sl = (slice(y0, y0 + h), slice(x0, x0 + w))
        t = 1.0 + (r.random() - 0.5) * 2 * tone
        c = base * t
        kind = r.random()
        lift = (r.random() - 0.5) * 0.6
        height[sl] += lift
        if accent is not None and kind < stripes:
            c = np.asarray(accent, dtype=np.float64) * (0.9 + 0.2 * r.random())
        col[sl] = c
        ly, lx = yy[sl] - y0, xx[sl] - x0
        if stripes * 1.0 <= kind < stripes + vents and w > 12 and h > 12:
            # A grille of slots across the panel.
            horiz = w > h
            pitch = int(r.integers(3, 6))
            coord = ly if horiz else lx
            other = lx if horiz else ly
            span = w if horiz else h
            slot = (coord % pitch < pitch // 2 + 0.5) & (coord > 2) & (coord < (h if horiz else w) - 3) & \
                   (other > span * 0.12) & (other < span * 0.88)
            height[sl] -= slot * 0.8
            col[sl] *= np.where(slot, 0.55, 1.0)[..., None]
        elif kind > 1.0 - lights and w > 10 and h > 6:
            # A row of lit windows.
            pitch = int(r.integers(6, 11))
            wy = h // 2
            win = (np.abs(ly - wy) <= 1 + (h > 20)) & (lx % pitch < pitch * 0.55) & (lx > 2) & (lx < w - 3)
            lit = r.random() < 0.8
            height[sl] -= win * 0.3
            if lit:
                glow[sl] = np.maximum(glow[sl], win * (0.75 + 0.25 * r.random()))
            else:
                col[sl] *= np.where(win, 0.25, 1.0)[..., None]
        elif kind > 0.72 and w > 16 and h > 16:
            # Rivets along the edges of the panel.
            step = int(r.integers(5, 9))
            edge = (((ly == 3) | (ly == h - 4)) & (lx % step == 2)) | (((lx == 3) | (lx == w - 4)) & (ly % step == 2))
            height[sl] += edge * 0.6
    # Grooves between panels: every panel's border.
    line = np.zeros((n, n))
    for (x0, y0, w, h) in panel_layout(n, seed_name, min_size):
        line[y0 % n, x0:x0 + w] = 1
        line[(y0 + h - 1) % n, x0:x0 + w] = 0.5
        line[y0:y0 + h, x0 % n] = 1
        line[y0:y0 + h, (x0 + w - 1) % n] = 0.5
    height -= line * 1.2 * groove
    height = blur(height, 1)
    dirt = periodic_noise(n, seed_name + "-dirt", 2.2)
    streak = periodic_noise(n, seed_name + "-streak", 1.6)
    streak = np.roll(blur(np.repeat(streak[::8], 8, axis=0), 2), 3, axis=0)
    ao = np.clip(1.0 + np.minimum(height, 0) * 0.35, 0.35, 1.0)
    shade = ao * (1 - grime * (0.6 * dirt + 0.4 * streak) ** 2)
    col = col * shade[..., None]
    col = col * (1 - glow[..., None]) + glow[..., None] * np.asarray(light_colour)
    return np.clip(col, 0, 1), normal_map(height, 2.0 * groove)


def organic(n, seed_name, base, vein, glow_colour=None, cells=10):
    """Chitin plates of a grown hull: Voronoi cells with ridged rims and
    veins, optionally with glowing pores."""
    r = common.rng(seed_name)
    pts = r.random((cells * cells // 2 + 8, 2)) * n
    yy, xx = np.mgrid[0:n, 0:n].astype(np.float64)
    d1 = np.full((n, n), 1e9)
    d2 = np.full((n, n), 1e9)
    for px, py in pts:
        dx = np.abs(xx - px)
        dx = np.minimum(dx, n - dx)
        dy = np.abs(yy - py)
        dy = np.minimum(dy, n - dy)
        d = np.sqrt(dx * dx + dy * dy)
        d2 = np.where(d < d1, d1, np.minimum(d2, d))
        d1 = np.minimum(d1, d)
    rim = np.clip((d2 - d1) / 6.0, 0, 1)
    noise = periodic_noise(n, seed_name + "-n", 2.0)
    fine = periodic_noise(n, seed_name + "-f", 1.2)
    veins = 1 - np.abs(periodic_noise(n, seed_name + "-v", 2.4) * 2 - 1)
    veins = np.clip((veins - 0.88) * 9, 0, 1)
    height = rim ** 0.5 * 1.5 + noise * 0.8 + fine * 0.25 - veins * 0.6
    t = np.clip(rim ** 0.6 * 0.7 + noise * 0.4, 0, 1)
    col = np.asarray(base)[None, None, :] * (0.55 + 0.6 * t[..., None])
    col = col * (1 - veins[..., None]) + np.asarray(vein)[None, None, :] * veins[..., None]
    col = col * (0.85 + 0.3 * fine[..., None])
    if glow_colour is not None:
        pores = np.clip(1 - d1 / 3.5, 0, 1) * (r.random(1)[0] * 0 + 1)
        pores *= (periodic_noise(n, seed_name + "-p", 1.0) > 0.6)
        col = col + pores[..., None] * np.asarray(glow_colour)
    return np.clip(col, 0, 1), normal_map(blur(height, 1), 3.0)


def rock(n, seed_name, base, dark, craters=18):
    r = common.rng(seed_name)
    h = periodic_noise(n, seed_name + "-h", 2.2) * 1.5 + periodic_noise(n, seed_name + "-d", 1.4) * 0.4
    yy, xx = np.mgrid[0:n, 0:n].astype(np.float64)
    for _ in range(craters):
        cx, cy = r.random(2) * n
        rad = r.uniform(4, n / 9)
        dx = np.abs(xx - cx)
        dx = np.minimum(dx, n - dx)
        dy = np.abs(yy - cy)
        dy = np.minimum(dy, n - dy)
        d = np.sqrt(dx * dx + dy * dy) / rad
        bowl = np.where(d < 1, (d * d - 1) * 0.8, 0) + np.exp(-((d - 1) ** 2) / 0.02) * 0.25
        h += bowl * (rad / (n / 9)) * 0.6
    t = np.clip((h - h.min()) / (h.max() - h.min()), 0, 1)
    col = np.asarray(dark)[None, None, :] + (np.asarray(base) - np.asarray(dark))[None, None, :] * t[..., None]
    speck = periodic_noise(n, seed_name + "-s", 0.3)
    col *= (0.85 + 0.3 * speck[..., None])
    return np.clip(col, 0, 1), normal_map(blur(h, 2) * 3, 1.5)


def ice(n, seed_name):
    h = periodic_noise(n, seed_name + "-h", 1.8)
    cracks = 1 - np.abs(periodic_noise(n, seed_name + "-c", 2.0) * 2 - 1)
    cracks = np.clip((cracks - 0.9) * 10, 0, 1)
    frost = periodic_noise(n, seed_name + "-f", 0.8)
    col = np.stack([0.55 + 0.25 * h, 0.75 + 0.2 * h, 0.95 + 0.05 * h], axis=-1)
    col = col * (1 - 0.5 * cracks[..., None]) + cracks[..., None] * np.array([0.85, 0.95, 1.0]) * 0.5
    col = col * (0.9 + 0.15 * frost[..., None])
    return np.clip(col, 0, 1), normal_map(blur(h * 2 - cracks * 1.0, 1), 1.0)


def glass(n, seed_name):
    """Canopy: dark tinted glass with a soft sky reflection band and a frame grid."""
    yy, xx = np.mgrid[0:n, 0:n] / n
    refl = np.exp(-((yy - 0.3 - 0.1 * np.sin(xx * 2 * np.pi)) ** 2) / 0.01) * 0.5
    col = np.stack([0.05 + 0.25 * refl, 0.10 + 0.35 * refl, 0.18 + 0.45 * refl], axis=-1)
    frame = ((np.mod(xx * 4, 1) < 0.04) | (np.mod(yy * 4, 1) < 0.04)).astype(float)
    col = col * (1 - frame[..., None]) + frame[..., None] * np.array([0.22, 0.22, 0.25])
    return np.clip(col, 0, 1), normal_map(-frame * 2.0, 1.0)


def engine_glow(n, seed_name, hot=(1.0, 0.85, 0.6), cool=(0.9, 0.35, 0.1)):
    """Inside of a nozzle: hot core banded by the nozzle's rings."""
    noise = periodic_noise(n, seed_name, 1.5)
    yy = np.mgrid[0:n, 0:n][0] / n
    bands = 0.75 + 0.25 * np.cos(yy * 2 * np.pi * 8)
    t = np.clip(bands * (0.75 + 0.35 * noise), 0, 1)
    col = np.asarray(cool)[None, None] * (1 - t[..., None]) + np.asarray(hot)[None, None] * t[..., None]
    return np.clip(col, 0, 1)


def hangar_floor(n, seed_name):
    """Deck plates with landing marks: yellow guide lines, pad circles."""
    col, nm = panels(n, seed_name, (0.32, 0.33, 0.35), min_size=32, grime=0.5, vents=0.05, stripes=0.0, tone=0.06)
    yy, xx = (np.mgrid[0:n, 0:n] + 0.5) / n
    cx = np.abs(xx - 0.5)
    guide = (np.abs(cx - 0.32) < 0.008) | ((np.mod(yy * 8, 1) < 0.5) & (cx < 0.006))
    d = np.sqrt((xx - 0.5) ** 2 + (yy - 0.5) ** 2)
    pad = np.abs(d - 0.2) < 0.01
    paint = guide | pad
    col = np.where(paint[..., None], np.array([0.85, 0.68, 0.12]), col)
    # The hazard band's diagonal stripes, by their coverage of each texel
    # (8 x 8 samples): hard-edged stripes break into steps wherever the deck
    # is seen up close or at a slant.
    k = 8
    band = np.zeros((n, n))
    dark = np.zeros((n, n))
    for j in range(k):
        for i in range(k):
            sy, sx = (np.mgrid[0:n, 0:n] + (np.array([j, i])[:, None, None] + 0.5) / k) / n
            inside = np.abs(np.abs(sx - 0.5) - 0.45) < 0.03
            band += inside
            dark += inside & (np.mod((sx + sy) * 24, 1) < 0.5)
    band /= k * k
    dark /= k * k
    yellow = np.array([0.8, 0.62, 0.1])
    black = np.array([0.08, 0.08, 0.08])
    paint_band = dark[..., None] * black + (band - dark)[..., None] * yellow
    col = col * (1 - band[..., None]) + paint_band
    return np.clip(col, 0, 1), nm


def lights_strip(n):
    """Bright landing-light texture for emissive strips."""
    yy, xx = np.mgrid[0:n, 0:n] / n
    dots = (np.mod(xx * 8, 1) < 0.5).astype(float)
    col = np.stack([0.4 + 0.6 * dots, 0.6 + 0.4 * dots, 0.9 + 0.1 * dots], axis=-1)
    return np.clip(col, 0, 1)
