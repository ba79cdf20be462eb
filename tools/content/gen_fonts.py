#!/usr/bin/python3
"""Bitmap fonts in the game's .glf layout, rendered from Debian's DejaVu fonts.

Layout (little-endian): 24-byte header (int32 texture name, ignored by the
game; texWidth; texHeight; firstChar; lastChar; unused), then one record of six
float32 per character (width, height, s1, t1, s2, t2 -- top-left and
bottom-right texture coordinates, t = 0 at the first sheet row), then
texWidth x texHeight (luminance, alpha) byte pairs, first row first.

Every glyph cell spans the font's whole line (ascent + descent), so all quads
share one height (1.0 font unit) and the baselines line up when the game draws
the quads edge to edge; the width is the advance in the same units.
"""
import os
import struct
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFont

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FIRST_CHAR = 32
LAST_CHAR = 126
PAD = 3  # empty texels around each cell so linear filtering never bleeds

# (file under data/, TrueType face, pixel size, sheet size)
FONTS = [
    ("Textures/Promethian.glf", "DejaVuSansCondensed-Bold.ttf", 40, 512),
    ("Textures/whiterabbit", "DejaVuSansMono-Bold.ttf", 40, 512),
]


def render_font(face_file, px, sheet):
    font = ImageFont.truetype(os.path.join(FONT_DIR, face_file), px)
    ascent, descent = font.getmetrics()
    cell_h = ascent + descent
    img = Image.new("L", (sheet, sheet), 0)
    draw = ImageDraw.Draw(img)
    glyphs = []
    x = PAD
    y = PAD
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        ch = chr(code)
        adv = int(round(font.getlength(ch)))
        if x + adv + PAD > sheet:
            x = PAD
            y += cell_h + 2 * PAD
        if y + cell_h + PAD > sheet:
            raise SystemExit("glyph sheet too small for %s at %d px" % (face_file, px))
        # Anchor "la" puts the ascender line at y, so the baseline sits at
        # y + ascent in every cell.
        draw.text((x, y), ch, font=font, fill=255, anchor="la")
        glyphs.append((adv / cell_h, 1.0,
                       x / sheet, y / sheet,
                       (x + adv) / sheet, (y + cell_h) / sheet))
        x += adv + 2 * PAD
    return np.array(img), glyphs


def write_glf(path, cover, glyphs, sheet):
    header = struct.pack("<6i", 0, sheet, sheet, FIRST_CHAR, LAST_CHAR, 0)
    records = b"".join(struct.pack("<6f", *g) for g in glyphs)
    # Luminance stays full white; coverage goes to alpha so the caller's
    # colour tints the text and blending cuts out the glyph shapes.
    pairs = np.empty((sheet, sheet, 2), dtype=np.uint8)
    pairs[:, :, 0] = 255
    pairs[:, :, 1] = cover
    with open(path, "wb") as f:
        f.write(header)
        f.write(records)
        f.write(pairs.tobytes())


def main():
    root = common.data_dir()
    for rel, face, px, sheet in FONTS:
        cover, glyphs = render_font(face, px, sheet)
        write_glf(common.out_path(root, rel), cover, glyphs, sheet)
        print("font", rel)


if __name__ == "__main__":
    main()
