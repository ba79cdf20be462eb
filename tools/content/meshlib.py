"""Procedural triangle meshes for the ship, station and rock models.

Shapes are built as triangle soups: arrays of shape (n, 3, 3) holding the
three corners of n triangles, counter-clockwise seen from outside.  Soups
are cheap to transform, mirror and join; only the writer turns them into
indexed OBJ data (shared positions, texture coordinates and normals).

Normals are computed per part with a crease angle: corners at the same
position are averaged over the faces of the part whose plane lies within
the angle, so lofted hulls stay smooth along their curves and keep hard
chines where the profile turns sharply.  Texture coordinates come from the
primitive (lofts, lathes) or from a box projection in world units, so panel
textures keep one scale over a whole ship.
"""
import math

import numpy as np


# ---------------------------------------------------------------- helpers

def rot_x(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[1, 0, 0], [0, c, -s], [0, s, c]], dtype=np.float64)


def rot_y(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, 0, s], [0, 1, 0], [-s, 0, c]], dtype=np.float64)


def rot_z(a):
    c, s = math.cos(a), math.sin(a)
    return np.array([[c, -s, 0], [s, c, 0], [0, 0, 1]], dtype=np.float64)


def frame_from_axis(axis):
    """Rotation matrix taking +z onto the given direction."""
    z = np.asarray(axis, dtype=np.float64)
    z = z / np.linalg.norm(z)
    helper = np.array([0.0, 1.0, 0.0]) if abs(z[1]) < 0.9 else np.array([1.0, 0.0, 0.0])
    x = np.cross(helper, z)
    x /= np.linalg.norm(x)
    y = np.cross(z, x)
    return np.stack([x, y, z], axis=1)


def normalize(v):
    n = np.linalg.norm(v, axis=-1, keepdims=True)
    return v / np.maximum(n, 1e-12)


def grid_tris(P, UV=None, wrap=False, flip=False):
    """Quad grid (rows, cols, 3) -> triangles. Rows run along the surface's
    length, cols around it; with wrap the last column joins the first."""
    if wrap:
        P = np.concatenate([P, P[:, :1]], axis=1)
        if UV is not None:
            extra = UV[:, :1].copy()
            # The seam column continues the u coordinate past the last one.
            if UV.shape[1] > 1:
                extra[..., 0] = (UV[:, -1, 0] + (UV[:, -1, 0] - UV[:, -2, 0]))[:, None]
            UV = np.concatenate([UV, extra], axis=1)
    a, b = P[:-1, :-1], P[:-1, 1:]
    c, d = P[1:, 1:], P[1:, :-1]
    if flip:
        t1 = np.stack([a, d, c], axis=2)
        t2 = np.stack([a, c, b], axis=2)
    else:
        t1 = np.stack([a, b, c], axis=2)
        t2 = np.stack([a, c, d], axis=2)
    tris = np.concatenate([t1.reshape(-1, 3, 3), t2.reshape(-1, 3, 3)])
    if UV is None:
        return tris, None
    ua, ub = UV[:-1, :-1], UV[:-1, 1:]
    uc, ud = UV[1:, 1:], UV[1:, :-1]
    if flip:
        u1 = np.stack([ua, ud, uc], axis=2)
        u2 = np.stack([ua, uc, ub], axis=2)
    else:
        u1 = np.stack([ua, ub, uc], axis=2)
        u2 = np.stack([ua, uc, ud], axis=2)
    uvs = np.concatenate([u1.reshape(-1, 3, 2), u2.reshape(-1, 3, 2)])
    return tris, uvs


def fan(ring, centre=None, flip=False):
    """Cap a closed ring (m, 3) with a fan around its centroid."""
    c = ring.mean(axis=0) if centre is None else np.asarray(centre, dtype=np.float64)
    nxt = np.roll(ring, -1, axis=0)
    cs = np.broadcast_to(c, ring.shape)
    if flip:
        return np.stack([cs, nxt, ring], axis=1)
    return np.stack([cs, ring, nxt], axis=1)


def tri_normals(T):
    n = np.cross(T[:, 1] - T[:, 0], T[:, 2] - T[:, 0])
    return n


# ---------------------------------------------------------------- mesh

class Part:
    def __init__(self, tris, uvs, mat, crease, uv_scale=None):
        self.tris = np.asarray(tris, dtype=np.float64).reshape(-1, 3, 3)
        self.uvs = None if uvs is None else np.asarray(uvs, dtype=np.float64).reshape(-1, 3, 2)
        self.mat = mat
        self.crease = crease
        self.uv_scale = uv_scale  # None: the mesh's scale


class Mesh:
    """A model under construction: parts grouped by material."""

    def __init__(self, uv_scale=0.05):
        self.parts = []
        self.uv_scale = uv_scale  # texture repeats per world unit for box-projected parts

    def add(self, tris, mat, uvs=None, crease=35.0, uv_scale=None):
        """Texture coordinates are in world units (times the scale at the
        end); without them the faces are box-projected."""
        if isinstance(tris, tuple):
            tris, uvs = tris
        if tris is None or len(tris) == 0:
            return
        self.parts.append(Part(tris, uvs, mat, crease, uv_scale))

    def extend(self, other, M=None, t=None):
        for p in other.parts:
            tris = p.tris
            if M is not None:
                tris = tris @ np.asarray(M).T
            if t is not None:
                tris = tris + np.asarray(t)
            self.parts.append(Part(tris, p.uvs, p.mat, p.crease, p.uv_scale))

    def transformed(self, M=None, t=None):
        out = Mesh(self.uv_scale)
        out.extend(self, M, t)
        return out

    def mirrored_x(self):
        """Mirror image across x = 0 with the winding restored."""
        out = Mesh(self.uv_scale)
        for p in self.parts:
            tris = p.tris * np.array([-1.0, 1.0, 1.0])
            tris = tris[:, [0, 2, 1]]
            uvs = None if p.uvs is None else p.uvs[:, [0, 2, 1]]
            out.parts.append(Part(tris, uvs, p.mat, p.crease, p.uv_scale))
        return out

    def with_mirror_x(self):
        out = Mesh(self.uv_scale)
        out.extend(self)
        out.extend(self.mirrored_x())
        return out

    def triangle_count(self):
        return sum(len(p.tris) for p in self.parts)

    def bounds(self):
        allp = np.concatenate([p.tris.reshape(-1, 3) for p in self.parts])
        return allp.min(axis=0), allp.max(axis=0)

    # ------------------------------------------------------------ export

    def finish(self):
        """Per-corner arrays: positions, uvs, normals, material index; faces
        ordered by material (the order of first use)."""
        mats = []
        for p in self.parts:
            if p.mat not in mats:
                mats.append(p.mat)
        P, UV, N, M = [], [], [], []
        for mi, m in enumerate(mats):
            for p in self.parts:
                if p.mat != m:
                    continue
                tris = p.tris
                fn = tri_normals(tris)
                area = np.linalg.norm(fn, axis=1)
                keep = area > 1e-9
                tris = tris[keep]
                fn = fn[keep]
                scale = self.uv_scale if p.uv_scale is None else p.uv_scale
                uvs = p.uvs[keep] * scale if p.uvs is not None else box_uvs(tris, fn, scale)
                normals = smooth_normals(tris, fn, p.crease)
                P.append(tris)
                UV.append(uvs)
                N.append(normals)
                M.append(np.full(len(tris), mi))
        return mats, np.concatenate(P), np.concatenate(UV), np.concatenate(N), np.concatenate(M)

    def write_obj(self, path, mtllib, name, generator, digits=3):
        """digits: decimals of positions; texture coordinates get one more
        (at most 3), normals two."""
        mats, P, UV, N, M = self.finish()
        td = min(digits + 1, 3)
        N = normalize(np.round(N, 2) + 1e-9 * N)
        vp, vi = _index(np.round(P.reshape(-1, 3), digits))
        tp, ti = _index(np.round(UV.reshape(-1, 2), td))
        np_, ni = _index(np.round(N.reshape(-1, 3), 2))
        lines = ["# %s: generated by tools/content/%s" % (name, generator), "mtllib %s" % mtllib, "o %s" % name]
        lines += ["v %s %s %s" % tuple(_fmt(c, digits) for c in row) for row in vp]
        lines += ["vt %s %s" % tuple(_fmt(c, td) for c in row) for row in tp]
        lines += ["vn %s %s %s" % tuple(_fmt(c, 2) for c in row) for row in np_]
        vi = vi.reshape(-1, 3) + 1
        ti = ti.reshape(-1, 3) + 1
        ni = ni.reshape(-1, 3) + 1
        current = -1
        for f in range(len(vi)):
            if M[f] != current:
                current = M[f]
                lines.append("usemtl %s" % mats[current])
            a, b, c = vi[f]
            lines.append("f %d/%d/%d %d/%d/%d %d/%d/%d" % (a, ti[f, 0], ni[f, 0], b, ti[f, 1], ni[f, 1],
                                                          c, ti[f, 2], ni[f, 2]))
        with open(path, "w", newline="\n") as out:
            out.write("\n".join(lines) + "\n")
        return len(vi), P, UV, N, M, mats


def _fmt(x, digits):
    s = "%.*f" % (digits, x)
    if "." in s:
        s = s.rstrip("0").rstrip(".")
    if s in ("-0", ""):
        s = "0"
    return s


def _index(a):
    """Unique rows in first-use order and the index of every input row."""
    uniq, first, inv = np.unique(a, axis=0, return_index=True, return_inverse=True)
    order = np.argsort(first, kind="stable")
    rank = np.empty_like(order)
    rank[order] = np.arange(len(order))
    return uniq[order], rank[inv.reshape(-1)]


def box_uvs(tris, fn, scale):
    """Texture coordinates by projecting each face onto the plane of its
    dominant normal axis, in world units times scale."""
    ax = np.argmax(np.abs(fn), axis=1)
    uv = np.empty(tris.shape[:2] + (2,))
    x, y, z = tris[..., 0], tris[..., 1], tris[..., 2]
    sgn = np.sign(fn[np.arange(len(fn)), ax])
    sgn[sgn == 0] = 1
    # x-dominant faces: (z, y); y-dominant: (x, z); z-dominant: (x, y).
    # The u axis is flipped on the negative side so the image is not mirrored.
    m = ax == 0
    uv[m, :, 0] = -z[m] * sgn[m, None]
    uv[m, :, 1] = y[m]
    m = ax == 1
    uv[m, :, 0] = x[m]
    uv[m, :, 1] = -z[m] * sgn[m, None]
    m = ax == 2
    uv[m, :, 0] = x[m] * sgn[m, None]
    uv[m, :, 1] = y[m]
    return uv * scale


def smooth_normals(tris, fn, crease_deg):
    """Corner normals: area-weighted face normals of the faces that share the
    corner's position and lie within the crease angle of the corner's face."""
    unit = normalize(fn)
    n = len(tris)
    if crease_deg <= 0:
        return np.repeat(unit[:, None, :], 3, axis=1)
    cos_lim = math.cos(math.radians(crease_deg))
    corners = np.round(tris.reshape(-1, 3), 4)
    _, key = np.unique(corners, axis=0, return_inverse=True)
    key = key.reshape(-1)
    face_of = np.repeat(np.arange(n), 3)
    order = np.argsort(key, kind="stable")
    skey = key[order]
    starts = np.searchsorted(skey, np.arange(skey.max() + 2))
    count = starts[key + 1] - starts[key]
    acc = np.zeros((3 * n, 3))
    own = unit[face_of]
    for k in range(int(count.max())):
        has = count > k
        idx = np.nonzero(has)[0]
        partner = face_of[order[starts[key[idx]] + k]]
        pn = unit[partner]
        ok = np.einsum("ij,ij->i", pn, own[idx]) >= cos_lim
        acc[idx[ok]] += fn[partner[ok]]
    acc = np.where(np.linalg.norm(acc, axis=1, keepdims=True) > 1e-12, acc, own)
    return normalize(acc).reshape(n, 3, 3)


# ---------------------------------------------------------------- primitives

def loft(rings, close_start=True, close_end=True, u_len=None, v_pos=None, wrap=True):
    """Surface through a list of rings (each (m, 3), same m, CCW around the
    loft direction seen from its end).  UVs: u = arc length around the ring
    (or u_len), v = distance along the loft (or v_pos); both in world units."""
    R = np.asarray(rings, dtype=np.float64)
    nr, m = R.shape[:2]
    closed = np.concatenate([R, R[:, :1]], axis=1) if wrap else R
    seg = np.linalg.norm(np.diff(closed, axis=1), axis=2)
    u = np.concatenate([np.zeros((nr, 1)), np.cumsum(seg, axis=1)], axis=1)
    u = u.mean(axis=0)  # one u per column, so texture rows line up along the loft
    if v_pos is None:
        centres = R.mean(axis=1)
        v = np.concatenate([[0.0], np.cumsum(np.linalg.norm(np.diff(centres, axis=0), axis=1))])
    else:
        v = np.asarray(v_pos, dtype=np.float64)
    ncol = u.shape[0]
    UV = np.stack(np.meshgrid(u, v), axis=2)  # (nr, ncol, 2)
    if wrap:
        tris, uvs = grid_tris(closed, UV, wrap=False)
    else:
        tris, uvs = grid_tris(R, UV[:, :m], wrap=False)
    out_t = [tris]
    out_u = [uvs]
    if close_start:
        f = fan(R[0], flip=True)
        out_t.append(f)
        out_u.append(_planar_uv(f))
    if close_end:
        f = fan(R[-1])
        out_t.append(f)
        out_u.append(_planar_uv(f))
    return np.concatenate(out_t), np.concatenate(out_u)


def _planar_uv(tris):
    fn = tri_normals(tris)
    return box_uvs(tris, fn, 1.0)


def superellipse(w, h, n=16, power=2.5, bottom=None, z=0.0, x0=0.0, y0=0.0):
    """Closed cross-section in the xy plane, CCW seen from +z: half-width w,
    half-height h above the centre and `bottom` below it.  power 2 is an
    ellipse; larger values square it off."""
    bottom = h if bottom is None else bottom
    t = np.linspace(0, 2 * np.pi, n, endpoint=False) + np.pi / n
    c, s = np.cos(t), np.sin(t)
    e = 2.0 / power
    x = w * np.sign(c) * np.abs(c) ** e
    y = np.sign(s) * np.abs(s) ** e
    y = np.where(y > 0, y * h, y * bottom)
    return np.stack([x + x0, y + y0, np.full(n, z)], axis=1)


def refine(stations, steps):
    """Stations with `steps` - 1 linearly interpolated ones between each pair."""
    out = []
    for a, b in zip(stations[:-1], stations[1:]):
        for k in range(steps):
            f = k / steps
            s = {}
            for key in set(a) | set(b):
                va = a.get(key, b.get(key))
                vb = b.get(key, a.get(key))
                if key == "bottom":
                    va = a.get("bottom", a["h"])
                    vb = b.get("bottom", b["h"])
                s[key] = va + (vb - va) * f
            out.append(s)
    out.append(dict(stations[-1]))
    return out


def hull(stations, n=16, power=2.5, close_start=True, close_end=True, steps=1):
    """Lofted hull along +z.  stations: list of dicts with z, w, h and
    optional bottom, power, y and x (centre offsets); steps > 1 adds
    interpolated rings for a finer surface."""
    if steps > 1:
        stations = refine(stations, steps)
    rings = []
    for s in stations:
        rings.append(superellipse(s["w"], s["h"], n, s.get("power", power), s.get("bottom"), s["z"],
                                  s.get("x", 0.0), s.get("y", 0.0)))
    return loft(rings, close_start, close_end)


def airfoil(chord, thickness, n=10):
    """Symmetric wing section in the (y, z) plane, chord along z from 0
    (leading edge, +z end) to -chord; CCW seen from +x."""
    t = np.linspace(0, np.pi, n // 2 + 1)
    zc = -chord * (1 - np.cos(t)) / 2  # 0 .. -chord
    yt = thickness * chord * 2.6 * (np.sqrt(np.maximum(-zc / chord, 0)) * 0.3 + 0.7 * np.sin(t) * 0.5) * np.sin(t) ** 0.3
    yt = np.maximum(yt, 0.0)
    yt[-1] = max(yt[-1], 0.01 * chord)  # blunt trailing edge keeps the loft valid
    upper = np.stack([np.zeros_like(zc), yt, zc], axis=1)
    lower = np.stack([np.zeros_like(zc), -yt, zc], axis=1)[::-1][1:-1]
    ring = np.concatenate([upper, lower])
    return ring


def wing(root, tip, span, sweep, chord_root, chord_tip, thick=0.06, dihedral=0.0, n=12, steps=4):
    """Wing from root point (x, y, z of the leading edge) outwards along +x.
    sweep: z shift of the tip leading edge; the sections are airfoils."""
    rings = []
    for i in range(steps + 1):
        f = i / steps
        chord = chord_root + (chord_tip - chord_root) * f
        ring = airfoil(chord, thick, n)
        # Loft direction is +x: the ring must be CCW seen from +x.
        ring = ring[:, [0, 1, 2]]
        off = np.array([root[0] + span * f, root[1] + dihedral * span * f, root[2] + sweep * f])
        rings.append(ring + off)
    rings = [r[::-1] for r in rings]
    return loft(rings)


def box(lo, hi):
    lo = np.asarray(lo, dtype=np.float64)
    hi = np.asarray(hi, dtype=np.float64)
    x0, y0, z0 = lo
    x1, y1, z1 = hi
    q = [
        ((x0, y0, z1), (x1, y0, z1), (x1, y1, z1), (x0, y1, z1)),
        ((x1, y0, z0), (x0, y0, z0), (x0, y1, z0), (x1, y1, z0)),
        ((x1, y0, z1), (x1, y0, z0), (x1, y1, z0), (x1, y1, z1)),
        ((x0, y0, z0), (x0, y0, z1), (x0, y1, z1), (x0, y1, z0)),
        ((x0, y1, z1), (x1, y1, z1), (x1, y1, z0), (x0, y1, z0)),
        ((x0, y0, z0), (x1, y0, z0), (x1, y0, z1), (x0, y0, z1)),
    ]
    out = []
    for a, b, c, d in q:
        out.append((a, b, c))
        out.append((a, c, d))
    return np.array(out, dtype=np.float64)


def oriented_box(centre, size, R):
    t = box(-np.asarray(size) / 2.0, np.asarray(size) / 2.0)
    return t @ np.asarray(R).T + np.asarray(centre)


def lathe(profile, segs, p0=(0, 0, 0), axis=(0, 0, 1), close_start=False, close_end=False, phase=0.0):
    """Surface of revolution: profile [(along, radius)] around the axis
    through p0; rings CCW seen from the axis end."""
    rings = []
    t = np.linspace(0, 2 * np.pi, segs, endpoint=False) + phase
    for a, r in profile:
        rings.append(np.stack([r * np.cos(t), r * np.sin(t), np.full(segs, a)], axis=1))
    tris, uvs = loft(rings, close_start, close_end)
    R = frame_from_axis(axis)
    return tris @ R.T + np.asarray(p0, dtype=np.float64), uvs


def cylinder(p0, p1, r, segs=12, caps=True, r1=None):
    p0 = np.asarray(p0, dtype=np.float64)
    p1 = np.asarray(p1, dtype=np.float64)
    length = np.linalg.norm(p1 - p0)
    r1 = r if r1 is None else r1
    return lathe([(0.0, r), (length, r1)], segs, p0, p1 - p0, caps, caps)


def nozzle(exit_pt, direction, length, r_base, r_exit, r_in, depth, segs=16):
    """Engine nozzle opening along `direction` at exit_pt: returns the shell
    (outer wall and lip) and the inside (inner wall and bottom), which
    carries the glow material."""
    shell = lathe([(-length, r_base), (0.0, r_exit), (0.0, r_in)], segs, exit_pt, direction)
    inside = lathe([(0.0, r_in), (-depth, r_in * 0.85)], segs, exit_pt, direction, close_end=True)
    return shell, inside


def icosphere(subdiv):
    t = (1.0 + 5 ** 0.5) / 2.0
    v = np.array([[-1, t, 0], [1, t, 0], [-1, -t, 0], [1, -t, 0], [0, -1, t], [0, 1, t], [0, -1, -t], [0, 1, -t],
                  [t, 0, -1], [t, 0, 1], [-t, 0, -1], [-t, 0, 1]], dtype=np.float64)
    f = np.array([[0, 11, 5], [0, 5, 1], [0, 1, 7], [0, 7, 10], [0, 10, 11], [1, 5, 9], [5, 11, 4], [11, 10, 2],
                  [10, 7, 6], [7, 1, 8], [3, 9, 4], [3, 4, 2], [3, 2, 6], [3, 6, 8], [3, 8, 9], [4, 9, 5], [2, 4, 11],
                  [6, 2, 10], [8, 6, 7], [9, 8, 1]])
    v = normalize(v)
    for _ in range(subdiv):
        verts = list(v)
        cache = {}

        def mid(a, b):
            k = (min(a, b), max(a, b))
            if k not in cache:
                m = (verts[a] + verts[b]) / 2.0
                verts.append(m / np.linalg.norm(m))
                cache[k] = len(verts) - 1
            return cache[k]

        nf = []
        for a, b, c in f:
            ab, bc, ca = mid(a, b), mid(b, c), mid(c, a)
            nf += [[a, ab, ca], [b, bc, ab], [c, ca, bc], [ab, bc, ca]]
        v = np.array(verts)
        f = np.array(nf)
    return v, f


def uv_sphere_grid(slices, stacks):
    """(stacks + 1, slices, 3) unit sphere rings from the south pole up, CCW
    seen from +y (the loft runs along +y)."""
    phi = np.linspace(-np.pi / 2, np.pi / 2, stacks + 1)
    th = np.linspace(0, 2 * np.pi, slices, endpoint=False)
    x = np.cos(phi)[:, None] * np.cos(th)[None, :]
    z = -np.cos(phi)[:, None] * np.sin(th)[None, :]
    y = np.sin(phi)[:, None] * np.ones_like(th)[None, :]
    return np.stack([x, y, z], axis=2)


def scatter_on(tris, count, rng, normal_min=None):
    """Random points on a triangle soup (area weighted) with face normals."""
    fn = tri_normals(tris)
    area = np.linalg.norm(fn, axis=1)
    unit = fn / np.maximum(area[:, None], 1e-12)
    ok = np.ones(len(tris), dtype=bool)
    if normal_min is not None:
        ok = unit @ np.asarray(normal_min[0]) > normal_min[1]
    w = area * ok
    if w.sum() <= 0:
        return np.zeros((0, 3)), np.zeros((0, 3))
    idx = rng.choice(len(tris), size=count, p=w / w.sum())
    r1 = np.sqrt(rng.random(count))
    r2 = rng.random(count)
    T = tris[idx]
    p = T[:, 0] * (1 - r1)[:, None] + T[:, 1] * (r1 * (1 - r2))[:, None] + T[:, 2] * (r1 * r2)[:, None]
    return p, unit[idx]


def greebles(tris, count, rng, size=(0.5, 1.5), height=(0.1, 0.5), normal_min=None, align_z=True, clusters=0,
             cluster_radius=0.0):
    """Small boxes standing on random points of a surface; with clusters,
    only near that many random centres (machinery in patches, not a rash)."""
    if clusters:
        centres, _ = scatter_on(tris, clusters, rng, normal_min)
        pts, nrm = scatter_on(tris, count * 12, rng, normal_min)
        d = np.min(np.linalg.norm(pts[:, None, :] - centres[None, :, :], axis=2), axis=1)
        sel = np.nonzero(d < cluster_radius)[0][:count]
        pts, nrm = pts[sel], nrm[sel]
    else:
        pts, nrm = scatter_on(tris, count, rng, normal_min)
    out = []
    uvs = []
    face_uv = np.array([[(0, 0), (1, 0), (1, 1)], [(0, 0), (1, 1), (0, 1)]] * 6, dtype=np.float64) * 0.125
    for p, n in zip(pts, nrm):
        zaxis = np.array([0.0, 0.0, 1.0])
        t = zaxis - n * np.dot(zaxis, n) if align_z else rng.standard_normal(3)
        if np.linalg.norm(t) < 1e-3:
            t = np.array([1.0, 0.0, 0.0]) - n * n[0]
        t /= np.linalg.norm(t)
        b = np.cross(n, t)
        R = np.stack([b, n, t], axis=1)  # box x along b, y along the normal, z along t
        sx = rng.uniform(*size)
        sz = rng.uniform(*size) * rng.uniform(1.0, 2.5)
        sy = rng.uniform(*height)
        out.append(oriented_box(p + n * (sy / 2 - 0.02), (sx, sy, sz), R))
        uvs.append(face_uv + rng.integers(0, 8, size=2) * 0.125)
    if not out:
        return np.zeros((0, 3, 3)), np.zeros((0, 3, 2))
    return np.concatenate(out), np.concatenate(uvs)
