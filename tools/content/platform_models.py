#!/usr/bin/python3
"""Platform models a designer can import with the editor's "Add Platform":
a crate, a floor tile, a wall with a door frame and a stair.

They are written the way modelling tools export them (quads, "v//vn" and
"v/vt" corners, object, group and smoothing lines, comments, an MTL with a
texture beside it), not in the game's own dialect: the import converts them.
Usage: platform_models.py [out dir]  (default: tools/content/platforms/)
"""
import os
import struct
import sys
import zlib


class Mesh:
    def __init__(self, name):
        self.name = name
        self.v, self.vt, self.vn = [], [], []
        self.faces = []  # (material, [(v, vt or None, vn or None)])

    def vert(self, p):
        self.v.append(p)
        return len(self.v)

    def box(self, lo, hi, material, uv=True):
        """Six outward quads; texture coordinates in units of 2."""
        (x0, y0, z0), (x1, y1, z1) = lo, hi
        sides = [
            ((0, 0, -1), [(x0, y0, z0), (x0, y1, z0), (x1, y1, z0), (x1, y0, z0)]),
            ((0, 0, 1), [(x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)]),
            ((-1, 0, 0), [(x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)]),
            ((1, 0, 0), [(x1, y0, z0), (x1, y1, z0), (x1, y1, z1), (x1, y0, z1)]),
            ((0, -1, 0), [(x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)]),
            ((0, 1, 0), [(x0, y1, z0), (x0, y1, z1), (x1, y1, z1), (x1, y1, z0)]),
        ]
        for n, quad in sides:
            self.vn.append(n)
            ni = len(self.vn)
            corners = []
            for p in quad:
                vi = self.vert(p)
                ti = None
                if uv:
                    a = [i for i in range(3) if n[i] == 0]
                    self.vt.append((p[a[0]] / 2.0, p[a[1]] / 2.0))
                    ti = len(self.vt)
                corners.append((vi, ti, ni))
            self.faces.append((material, corners))

    def write(self, path, mtl):
        with open(path, "w") as f:
            f.write("# %s, exported for Talvok-1 interiors\n" % self.name)
            f.write("mtllib %s\n" % mtl)
            f.write("o %s\n" % self.name)
            for p in self.v:
                f.write("v %.4f %.4f %.4f\n" % p)
            for t in self.vt:
                f.write("vt %.4f %.4f\n" % t)
            for n in self.vn:
                f.write("vn %.4f %.4f %.4f\n" % n)
            f.write("g %s\ns 1\n" % self.name)
            current = None
            for material, corners in self.faces:
                if material != current:
                    f.write("usemtl %s\n" % material)
                    current = material
                words = []
                for v, t, n in corners:
                    words.append("%d/%d/%d" % (v, t, n) if t else "%d//%d" % (v, n))
                f.write("f %s\n" % " ".join(words))


def png(path, w, h, pixel):
    rows = b"".join(b"\0" + bytes(c for x in range(w) for c in pixel(x, y)) for y in range(h))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
        f.write(chunk(b"IEND", b""))


def planks(x, y):
    """Wood planks: four boards with seams and a slow grain."""
    board = y // 16
    seam = y % 16 in (0, 15)
    grain = ((x * 3 + board * 37) % 23) / 23.0
    base = 0.55 + 0.15 * grain - (0.25 if seam else 0.0)
    return (int(200 * base), int(140 * base), int(80 * base))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(here, "platforms")
    os.makedirs(out, exist_ok=True)

    crate = Mesh("Crate")
    crate.box((-1, 0, -1), (1, 2, 1), "planks")
    crate.write(os.path.join(out, "crate.obj"), "crate.mtl")
    with open(os.path.join(out, "crate.mtl"), "w") as f:
        f.write("# crate\nnewmtl planks\nKa 0.2 0.2 0.2\nKd 1 1 1\nKs 0.1 0.1 0.1\nmap_Kd textures/crate_planks.png\n")
    os.makedirs(os.path.join(out, "textures"), exist_ok=True)
    png(os.path.join(out, "textures", "crate_planks.png"), 64, 64, planks)

    tile = Mesh("FloorTile")
    tile.box((-2, -0.1, -2), (2, 0, 2), "deck", uv=False)
    tile.write(os.path.join(out, "floor_tile.obj"), "floor_tile.mtl")
    with open(os.path.join(out, "floor_tile.mtl"), "w") as f:
        f.write("newmtl deck\nKa 0.2 0.2 0.2\nKd 0.45 0.5 0.55\nKs 0.3 0.3 0.3\n")

    wall = Mesh("DoorWall")
    # A wall 6 wide and 4 high with a door 2 wide and 3 high in its middle,
    # and a frame around the opening.
    wall.box((-3, 0, -0.2), (-1, 4, 0.2), "panel")
    wall.box((1, 0, -0.2), (3, 4, 0.2), "panel")
    wall.box((-1, 3, -0.2), (1, 4, 0.2), "panel")
    wall.box((-1.2, 0, -0.3), (-1, 3.2, 0.3), "frame", uv=False)
    wall.box((1, 0, -0.3), (1.2, 3.2, 0.3), "frame", uv=False)
    wall.box((-1.2, 3, -0.3), (1.2, 3.2, 0.3), "frame", uv=False)
    wall.write(os.path.join(out, "door_wall.obj"), "door_wall.mtl")
    with open(os.path.join(out, "door_wall.mtl"), "w") as f:
        f.write("newmtl panel\nKa 0.2 0.2 0.2\nKd 0.6 0.62 0.65\n\nnewmtl frame\nKa 0.1 0.1 0.1\nKd 0.9 0.55 0.1\n")

    stair = Mesh("Stair")
    for i in range(6):
        stair.box((-1, 0, i * 0.5), (1, (i + 1) * 0.4, (i + 1) * 0.5), "steps", uv=False)
    stair.write(os.path.join(out, "stair.obj"), "stair.mtl")
    with open(os.path.join(out, "stair.mtl"), "w") as f:
        f.write("newmtl steps\nKa 0.2 0.2 0.2\nKd 0.35 0.37 0.4\n")


if __name__ == "__main__":
    main()
