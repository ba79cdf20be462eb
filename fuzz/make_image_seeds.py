#!/usr/bin/python3
"""Writes the seed corpus of fuzz_image: small PNG, BMP and JPEG files in the
variants the loader accepts. File names end in _<width>x<height>; the unit
tests decode every seed and check those sizes.

Usage: fuzz/make_image_seeds.py [out_dir]   (default fuzz/corpus/image)
Needs python3-pil.
"""
import os
import struct
import sys

from PIL import Image


def pattern(mode, w, h):
    img = Image.new("RGBA", (w, h))
    for y in range(h):
        for x in range(w):
            img.putpixel((x, y), ((x * 40) & 255, (y * 60) & 255, ((x ^ y) * 30) & 255, 255 - x * 20))
    return img.convert(mode)


def bmp(w, h, bits, rows, header_size=40, compression=0, palette=b"", top_down=False, masks=b""):
    """A BMP from already packed pixel rows (bottom row first unless top_down)."""
    pixels = b"".join(rows)
    if header_size == 12:
        info = struct.pack("<IHHHH", 12, w, h, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header_size, w, -h if top_down else h, 1, bits, compression,
                           len(pixels), 2835, 2835, len(palette) // (3 if header_size == 12 else 4), 0)
        if header_size > 40:
            info += masks.ljust(header_size - 40, b"\0")
            masks = b""
    offset = 14 + len(info) + len(masks) + len(palette)
    head = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return head + info + masks + palette + pixels


def pad4(row):
    return row + b"\0" * (-len(row) % 4)


def rows24(w, h, top_down=False):
    order = range(h) if top_down else range(h - 1, -1, -1)
    return [pad4(b"".join(bytes((x * 40 & 255, y * 60 & 255, (x + y) * 20 & 255)) for x in range(w))) for y in order]


def write(out, name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


def save(out, name, img, fmt, **opts):
    img.save(os.path.join(out, name), fmt, **opts)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "corpus", "image")
    os.makedirs(out, exist_ok=True)

    save(out, "png_rgb_8x6.png", pattern("RGB", 8, 6), "PNG")
    save(out, "png_rgba_5x3.png", pattern("RGBA", 5, 3), "PNG")
    save(out, "png_gray_7x2.png", pattern("L", 7, 2), "PNG")
    save(out, "png_gray16_3x3.png", pattern("L", 3, 3).convert("I"), "PNG")
    save(out, "png_bilevel_9x4.png", pattern("1", 9, 4), "PNG")
    pal = pattern("RGB", 4, 4).convert("P", palette=Image.ADAPTIVE, colors=8)
    save(out, "png_palette_trns_4x4.png", pal, "PNG", transparency=0)

    save(out, "bmp_pil24_6x5.bmp", pattern("RGB", 6, 5), "BMP")
    save(out, "bmp_pil8_5x3.bmp", pattern("RGB", 5, 3).convert("P", palette=Image.ADAPTIVE, colors=16), "BMP")
    save(out, "bmp_pil1_10x2.bmp", pattern("1", 10, 2), "BMP")
    write(out, "bmp_topdown_3x4.bmp", bmp(3, 4, 24, rows24(3, 4, True), top_down=True))
    write(out, "bmp_core_3x2.bmp", bmp(3, 2, 24, rows24(3, 2), header_size=12))
    # 16 bits: plain 5-5-5, and 5-6-5 bit fields in a V3 header. (The
    # toolkit does not read bit fields placed after a plain info header.)
    rows555 = [pad4(b"".join(struct.pack("<H", (x << 10) | (y << 5) | (x + y)) for x in range(4))) for y in range(2)]
    write(out, "bmp_rgb555_4x2.bmp", bmp(4, 2, 16, rows555))
    masks565 = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    rows565 = [pad4(b"".join(struct.pack("<H", (x << 11) | (y << 5) | (x + y)) for x in range(3))) for y in range(2)]
    write(out, "bmp_bitfields_3x2.bmp", bmp(3, 2, 16, rows565, header_size=56, compression=3, masks=masks565))
    masks32 = struct.pack("<IIII", 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000)
    rows32 = [b"".join(bytes((x * 50, y * 80, 100, 255 - x)) for x in range(4)) for y in range(2)]
    write(out, "bmp_v5_4x2.bmp", bmp(4, 2, 32, rows32, header_size=124, compression=3, masks=masks32))
    write(out, "bmp_v4_4x2.bmp", bmp(4, 2, 32, rows32, header_size=108, compression=3, masks=masks32))
    # Run-length coded: runs, an absolute run, end of line, a delta, end of bitmap.
    palette = b"".join(bytes((i * 16, 255 - i * 16, i * 8, 0)) for i in range(16))
    rle8 = bytes([3, 1, 0, 3, 2, 3, 4, 0, 0, 0, 0, 2, 1, 1, 2, 6, 0, 1])
    write(out, "bmp_rle8_6x3.bmp", bmp(6, 3, 8, [rle8], compression=1, palette=palette))
    rle4 = bytes([4, 0x12, 0, 0, 0, 4, 0x34, 0x50, 1, 0x77, 0, 1])
    write(out, "bmp_rle4_5x2.bmp", bmp(5, 2, 4, [rle4], compression=2, palette=palette))

    save(out, "jpeg_baseline_16x8.jpg", pattern("RGB", 16, 8), "JPEG", quality=80)
    save(out, "jpeg_420_13x11.jpg", pattern("RGB", 13, 11), "JPEG", quality=50, subsampling=2)
    save(out, "jpeg_gray_9x9.jpg", pattern("L", 9, 9), "JPEG", quality=70)
    save(out, "jpeg_progressive_17x5.jpg", pattern("RGB", 17, 5), "JPEG", quality=60, progressive=True)
    save(out, "jpeg_optimized_8x8.jpg", pattern("RGB", 8, 8), "JPEG", quality=90, optimize=True)
    save(out, "jpeg_cmyk_6x4.jpg", pattern("RGB", 6, 4).convert("CMYK"), "JPEG", quality=75)


if __name__ == "__main__":
    main()
