#!/usr/bin/python3
"""Writes the seed corpus of fuzz_md2: small MD2 files from our writer
(tools/content/md2.py): a tetrahedron with two animations, one frame, and
frame names at the 16-byte limit.

Usage: fuzz/make_md2_seeds.py [out_dir]   (default fuzz/corpus/md2)
Needs python3-numpy.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tools", "content"))
import md2  # noqa: E402

TETRA = np.array([[0, 0, 0], [4, 0, 0], [0, 4, 0], [0, 0, 4]], dtype=np.float64)
TRIS = [(0, 2, 1, 0, 2, 1), (0, 1, 3, 0, 1, 3), (0, 3, 2, 0, 3, 2), (1, 2, 3, 1, 2, 3)]
COORDS = [(0, 0), (31, 0), (0, 15), (31, 15)]


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                             "corpus", "md2")
    os.makedirs(out, exist_ok=True)
    frames = [("stand%02d" % (k + 1), TETRA * (1 + 0.1 * k)) for k in range(3)]
    frames += [("run%d" % (k + 1), TETRA + (k, 0, 0)) for k in range(2)]
    md2.write_md2(os.path.join(out, "two_anims.md2"), (32, 16), COORDS, TRIS, frames)
    md2.write_md2(os.path.join(out, "one_frame.md2"), (32, 16), COORDS, TRIS, [("idle", TETRA)])
    long_names = [("abcdefghijklmnop", TETRA), ("abcdefghijklmnoq", TETRA * 2)]
    md2.write_md2(os.path.join(out, "long_names.md2"), (32, 16), COORDS, TRIS, long_names)


if __name__ == "__main__":
    main()
