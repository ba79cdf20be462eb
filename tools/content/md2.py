"""Our MD2 writer (and a reader for checking what it wrote).

An MD2 file ("IDP2", version 8) holds one skin size, texture coordinates in
skin pixels, triangles of vertex and texture-coordinate indices, and frames
of vertices packed into bytes with a per-frame scale and offset.  The game
reads it with file axes (X, Y, Z), Z up, turned into its own (X, Z, -Y);
the writer takes positions in the game's axes (y up, the figure facing +x)
and turns them back.  Triangles are given counter-clockwise seen from
outside and written the other way round: the game takes the normal of a
file triangle (c0, c1, c2) as (c2 - c0) x (c1 - c0).

Skins and GL command lists are left out (counts 0): the game loads the
skin from its own path and draws triangles only.  The light-normal byte of
each vertex is written 0; the game computes its own normals.
"""
import struct

import numpy as np

MAGIC = 0x32504449  # "IDP2"
VERSION = 8
HEADER_SIZE = 68
NAME_SIZE = 16


def to_file_axes(p):
    """Game (x, y, z) -> file (X, Y, Z) = (x, -z, y)."""
    p = np.asarray(p, dtype=np.float64)
    return np.stack([p[..., 0], -p[..., 2], p[..., 1]], axis=-1)


def to_game_axes(p):
    p = np.asarray(p, dtype=np.float64)
    return np.stack([p[..., 0], p[..., 2], -p[..., 1]], axis=-1)


def pack_frame(positions):
    """Positions (n, 3) in game axes -> (scale, translate, bytes (n, 3))."""
    f = to_file_axes(positions)
    lo = f.min(axis=0)
    hi = f.max(axis=0)
    scale = np.maximum(hi - lo, 1e-6) / 255.0
    packed = np.clip(np.rint((f - lo) / scale), 0, 255).astype(np.uint8)
    return scale.astype(np.float32), lo.astype(np.float32), packed


def write_md2(path, skin_size, coords, triangles, frames):
    """coords: (m, 2) ints, s and t in skin pixels (t from the top row);
    triangles: (k, 6) ints, three vertex then three coordinate indices,
    counter-clockwise seen from outside; frames: [(name, positions (n, 3))]."""
    coords = np.asarray(coords, dtype=np.int64)
    tris = np.asarray(triangles, dtype=np.int64)
    nverts = len(frames[0][1])
    assert all(len(p) == nverts for _, p in frames), "every frame needs every vertex"
    assert tris[:, :3].max() < nverts and tris[:, 3:].max() < len(coords)
    assert nverts <= 65535 and len(frames) <= 65535
    frame_size = 40 + 4 * nverts
    ofs_st = HEADER_SIZE
    ofs_tris = ofs_st + 4 * len(coords)
    ofs_frames = ofs_tris + 12 * len(tris)
    ofs_end = ofs_frames + frame_size * len(frames)
    out = bytearray()
    out += struct.pack("<17i", MAGIC, VERSION, skin_size[0], skin_size[1], frame_size, 0, nverts, len(coords),
                       len(tris), 0, len(frames), HEADER_SIZE, ofs_st, ofs_tris, ofs_frames, ofs_end, ofs_end)
    for s, t in coords:
        out += struct.pack("<hh", int(s), int(t))
    for t in tris:
        # Reversed corner order: clockwise seen from outside.
        out += struct.pack("<6H", int(t[0]), int(t[2]), int(t[1]), int(t[3]), int(t[5]), int(t[4]))
    for name, positions in frames:
        scale, translate, packed = pack_frame(positions)
        raw = name.encode("ascii")
        assert len(raw) <= NAME_SIZE, name
        out += struct.pack("<3f", *scale) + struct.pack("<3f", *translate)
        out += raw + b"\0" * (NAME_SIZE - len(raw))
        verts = np.zeros((nverts, 4), dtype=np.uint8)
        verts[:, :3] = packed
        out += verts.tobytes()
    assert len(out) == ofs_end
    with open(path, "wb") as f:
        f.write(bytes(out))


def read_md2(path):
    """-> dict: skin size, coords (m, 2), triangles (k, 6) as stored,
    frames [(name, positions (n, 3) in game axes)]."""
    with open(path, "rb") as f:
        data = f.read()
    h = struct.unpack_from("<17i", data, 0)
    assert h[0] == MAGIC and h[1] == VERSION
    skin = (h[2], h[3])
    frame_size, nverts, nst, ntris, nframes = h[4], h[6], h[7], h[8], h[10]
    ofs_st, ofs_tris, ofs_frames = h[12], h[13], h[14]
    coords = np.frombuffer(data, dtype="<i2", count=2 * nst, offset=ofs_st).reshape(-1, 2)
    tris = np.frombuffer(data, dtype="<u2", count=6 * ntris, offset=ofs_tris).reshape(-1, 6)
    frames = []
    for i in range(nframes):
        base = ofs_frames + i * frame_size
        scale = np.array(struct.unpack_from("<3f", data, base))
        translate = np.array(struct.unpack_from("<3f", data, base + 12))
        name = data[base + 24:base + 40].split(b"\0")[0].decode("ascii")
        v = np.frombuffer(data, dtype=np.uint8, count=4 * nverts, offset=base + 40).reshape(-1, 4)
        frames.append((name, to_game_axes(v[:, :3] * scale + translate)))
    return {"skin": skin, "coords": coords, "triangles": tris, "frames": frames}


def front_triangle(positions, triangles):
    """The game's weapon-attach search on one frame: the triangle holding
    the corner with the largest x (above 0) among corners higher than a
    quarter of the figure's height (as stored: reversed corner order)."""
    ys = positions[triangles[:, :3], 1]
    lowest = min(100.0, ys.min())
    highest = max(0.0, ys.max())
    best, found = 0.0, 0
    for i, t in enumerate(triangles):
        for k in range(3):
            p = positions[t[k]]
            if p[1] > 0.25 * (highest - lowest) and p[0] > best:
                best, found = p[0], i
    return found
