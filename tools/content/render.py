"""A small software renderer for reviewing the generated models and levels.

Not game code: it approximates what the game shows (textured, normal-mapped
triangles lit by one sun, additive sprites, the sky cube) closely enough to
judge silhouettes, panel detail and the composition of a level.  Triangles
are rasterised into an id buffer with perspective-correct barycentrics and
shaded afterwards in one vectorised pass.
"""
import math
import os

import numpy as np
from PIL import Image


def look_at(eye, target, up=(0, 1, 0)):
    eye = np.asarray(eye, dtype=np.float64)
    f = np.asarray(target, dtype=np.float64) - eye
    f /= np.linalg.norm(f)
    s = np.cross(f, up)
    if np.linalg.norm(s) < 1e-6:
        s = np.cross(f, (0, 0, 1))
    s /= np.linalg.norm(s)
    u = np.cross(s, f)
    M = np.eye(4)
    M[0, :3], M[1, :3], M[2, :3] = s, u, -f
    M[:3, 3] = -M[:3, :3] @ eye
    return M


def perspective(fovy_deg, aspect, near, far):
    f = 1.0 / math.tan(math.radians(fovy_deg) / 2)
    P = np.zeros((4, 4))
    P[0, 0] = f / aspect
    P[1, 1] = f
    P[2, 2] = (far + near) / (near - far)
    P[2, 3] = 2 * far * near / (near - far)
    P[3, 2] = -1
    return P


class Material:
    def __init__(self, tex=None, normal=None, kd=(1, 1, 1), ka=(0.3, 0.3, 0.3), ks=(0.3, 0.3, 0.3), ns=20.0,
                 emissive=0.0, alpha=None):
        self.tex = tex        # HxWx3 floats, row 0 = top of the picture
        self.normal = normal  # HxWx3 floats in 0..1, or None
        self.kd = np.asarray(kd, dtype=np.float64)
        self.ka = np.asarray(ka, dtype=np.float64)
        self.ks = np.asarray(ks, dtype=np.float64)
        self.ns = ns
        self.emissive = emissive
        self.alpha = alpha    # HxW coverage blended over what lies behind, or None


def load_texture(path):
    im = Image.open(path).convert("RGB")
    return np.asarray(im, dtype=np.float64) / 255.0


def pyramid(tex):
    """Box-filtered mip levels, as the game's mipmapped textures have."""
    levels = [tex]
    while min(levels[-1].shape[:2]) > 1:
        t = levels[-1]
        h, w = t.shape[:2]
        t = t[: h - h % 2 or 1, : w - w % 2 or 1]
        if t.shape[0] > 1:
            t = (t[0::2] + t[1::2]) / 2
        if t.shape[1] > 1:
            t = (t[:, 0::2] + t[:, 1::2]) / 2
        levels.append(t)
    return levels


def sample_mip(levels, u, v, lod):
    out = np.zeros(u.shape + (levels[0].shape[2],))
    lvl = np.clip(np.floor(lod), 0, len(levels) - 1).astype(int)
    for k in np.unique(lvl):
        m = lvl == k
        out[m] = sample(levels[k], u[m], v[m])
    return out


def sample(tex, u, v):
    h, w = tex.shape[:2]
    x = np.floor(np.mod(u, 1.0) * w).astype(int) % w
    y = np.floor((1.0 - np.mod(v, 1.0)) * h).astype(int) % h
    return tex[y, x]


class Frame:
    def __init__(self, w, h, fovy=45.0, near=1.0, far=5000.0):
        self.w, self.h = w, h
        self.P = perspective(fovy, w / h, near, far)
        self.color = np.zeros((h, w, 3))
        self.clear_depth()

    def clear_depth(self):
        self.depth = np.full((self.h, self.w), np.inf)
        self.fid = np.full((self.h, self.w), -1, dtype=np.int64)
        self.bary = np.zeros((self.h, self.w, 3))

    def project(self, pts, V):
        p = np.concatenate([pts, np.ones(pts.shape[:-1] + (1,))], axis=-1)
        clip = p @ (self.P @ V).T
        return clip

    def raster(self, tris, V, near_w=1.0):
        """Depth-tested coverage of triangles (n, 3, 3) in world space.
        Triangles with a corner in front of the near plane are dropped."""
        clip = self.project(tris, V)
        w = clip[..., 3]
        ok = np.all(w > near_w, axis=1)
        ndc = clip[..., :3] / np.where(w[..., None] > 1e-9, w[..., None], 1.0)
        sx = (ndc[..., 0] * 0.5 + 0.5) * self.w
        sy = (1 - (ndc[..., 1] * 0.5 + 0.5)) * self.h
        sz = ndc[..., 2]
        xmin = np.floor(sx.min(axis=1)).astype(int)
        xmax = np.ceil(sx.max(axis=1)).astype(int)
        ymin = np.floor(sy.min(axis=1)).astype(int)
        ymax = np.ceil(sy.max(axis=1)).astype(int)
        ok &= (xmax >= 0) & (xmin < self.w) & (ymax >= 0) & (ymin < self.h)
        ok &= np.all(np.abs(sz) <= 1.0, axis=1)
        base = getattr(self, "_fid_base", 0)
        for f in np.nonzero(ok)[0]:
            x0, x1 = max(xmin[f], 0), min(xmax[f], self.w - 1)
            y0, y1 = max(ymin[f], 0), min(ymax[f], self.h - 1)
            if x1 < x0 or y1 < y0:
                continue
            ax, bx, cx = sx[f]
            ay, by, cy = sy[f]
            area = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax)
            if abs(area) < 1e-12:
                continue
            px = np.arange(x0, x1 + 1) + 0.5
            py = np.arange(y0, y1 + 1)[:, None] + 0.5
            w0 = ((bx - px) * (cy - py) - (by - py) * (cx - px)) / area
            w1 = ((cx - px) * (ay - py) - (cy - py) * (ax - px)) / area
            w2 = 1.0 - w0 - w1
            inside = (w0 >= -1e-9) & (w1 >= -1e-9) & (w2 >= -1e-9)
            if not inside.any():
                continue
            z = w0 * sz[f, 0] + w1 * sz[f, 1] + w2 * sz[f, 2]
            region = self.depth[y0:y1 + 1, x0:x1 + 1]
            win = inside & (z < region)
            if not win.any():
                continue
            region[win] = z[win]
            self.fid[y0:y1 + 1, x0:x1 + 1][win] = base + f
            iw = 1.0 / w[f]
            b0, b1, b2 = w0 * iw[0], w1 * iw[1], w2 * iw[2]
            s = b0 + b1 + b2
            bb = np.stack([b0 / s, b1 / s, b2 / s], axis=-1)
            self.bary[y0:y1 + 1, x0:x1 + 1][win] = bb[win]

    def draw(self, model, V, eye, sun, ambient=0.18, sun_colour=(1.0, 1.0, 0.97), lights=(), M=None, t=None):
        """Rasterise and shade one model: model = dict with P, UV, N, mat
        (per-face index) and mats (list of Material)."""
        P, UV, N, mid = model["P"], model["UV"], model["N"], model["mat"]
        if M is not None:
            P = P @ np.asarray(M).T
            N = N @ np.asarray(M).T
        if t is not None:
            P = P + np.asarray(t)
        self._fid_base = 0
        self.fid[:] = -1
        self.raster(P, V)
        pix = self.fid >= 0
        if not pix.any():
            return
        f = self.fid[pix]
        b = self.bary[pix]
        pos = np.einsum("ni,nij->nj", b, P[f])
        nrm = np.einsum("ni,nij->nj", b, N[f])
        nrm /= np.maximum(np.linalg.norm(nrm, axis=1, keepdims=True), 1e-9)
        uv = np.einsum("ni,nij->nj", b, UV[f])
        # Texture footprint of a pixel from the uv differences to its neighbours.
        U = np.full((self.h, self.w, 2), np.nan)
        U[pix] = uv
        dx = np.abs(np.diff(U, axis=1, append=np.nan))
        dy = np.abs(np.diff(U, axis=0, append=np.nan))
        stack = np.stack([dx[..., 0], dx[..., 1], dy[..., 0], dy[..., 1]], axis=-1)
        foot = np.max(np.where(np.isfinite(stack), stack, -1.0), axis=-1)
        foot = np.maximum(foot, 0.0)[pix]
        foot = np.minimum(foot, np.percentile(foot, 90) * 2 + 1e-6)
        out = np.zeros((len(f), 3))
        view = np.asarray(eye) - pos
        view /= np.maximum(np.linalg.norm(view, axis=1, keepdims=True), 1e-9)
        sun = np.asarray(sun, dtype=np.float64)
        sun = sun / np.linalg.norm(sun)
        for k, mat in enumerate(model["mats"]):
            sel = mid[f] == k
            if not sel.any():
                continue
            n = nrm[sel]
            if mat.tex is not None:
                mat.mips = getattr(mat, "mips", None) or pyramid(mat.tex)
                lod = np.log2(np.maximum(foot[sel] * mat.tex.shape[1], 1e-6))
                tex = sample_mip(mat.mips, uv[sel, 0], uv[sel, 1], lod)
            else:
                tex = np.ones((sel.sum(), 3))
            if mat.normal is not None:
                T, B = face_tangents(P[f[sel]], UV[f[sel]])
                mat.nmips = getattr(mat, "nmips", None) or pyramid(mat.normal)
                lod = np.log2(np.maximum(foot[sel] * mat.normal.shape[1], 1e-6))
                m = sample_mip(mat.nmips, uv[sel, 0], uv[sel, 1], lod) * 2 - 1
                pn = T * m[:, :1] + B * m[:, 1:2] + n * m[:, 2:3]
                ln = np.linalg.norm(pn, axis=1, keepdims=True)
                n = np.where(ln > 1e-4, pn / np.maximum(ln, 1e-9), n)
            # Surfaces seen from behind are lit on their other side (two-sided).
            flip = np.einsum("ij,ij->i", n, view[sel]) < 0
            n = np.where(flip[:, None], -n, n)
            diff = np.clip(n @ sun, 0, 1)
            h = sun[None, :] + view[sel]
            h /= np.maximum(np.linalg.norm(h, axis=1, keepdims=True), 1e-9)
            specular = np.clip(np.einsum("ij,ij->i", n, h), 0, 1) ** max(mat.ns, 1.0)
            light = diff[:, None] * np.asarray(sun_colour) * mat.kd + ambient * mat.ka
            specular_c = specular[:, None] * mat.ks * (diff > 0)[:, None]
            for lp, lc, att in lights:
                d = np.asarray(lp) - pos[sel]
                dist2 = np.einsum("ij,ij->i", d, d)
                ld = d / np.sqrt(np.maximum(dist2, 1e-9))[:, None]
                a = 1.0 / (1.0 + att * dist2)
                light = light + (np.clip(np.einsum("ij,ij->i", n, ld), 0, 1) * a)[:, None] * np.asarray(lc) * mat.kd
            out[sel] = tex * light + specular_c + tex * mat.emissive
            if mat.alpha is not None:
                a = sample(mat.alpha[..., None], uv[sel, 0], uv[sel, 1])
                out[sel] = a * out[sel] + (1 - a) * self.color[pix][sel]
        self.color[pix] = out

    def add_sprite(self, tex, centre, half, V, colour=(1, 1, 1)):
        """Additive camera-facing square of half-size `half` at a world point."""
        c = self.project(np.asarray(centre, dtype=np.float64)[None], V)[0]
        if c[3] <= 1e-6:
            return
        ndc = c[:3] / c[3]
        sx = (ndc[0] * 0.5 + 0.5) * self.w
        sy = (1 - (ndc[1] * 0.5 + 0.5)) * self.h
        r = half * self.P[1, 1] / c[3] * self.h / 2
        x0, x1 = int(max(sx - r, 0)), int(min(sx + r, self.w - 1))
        y0, y1 = int(max(sy - r, 0)), int(min(sy + r, self.h - 1))
        if x1 <= x0 or y1 <= y0:
            return
        px = (np.arange(x0, x1 + 1) + 0.5 - sx) / (2 * r) + 0.5
        py = (np.arange(y0, y1 + 1) + 0.5 - sy) / (2 * r) + 0.5
        uu, vv = np.meshgrid(px, py)
        th, tw = tex.shape[:2]
        texel = tex[np.clip((vv * th).astype(int), 0, th - 1), np.clip((uu * tw).astype(int), 0, tw - 1)]
        self.color[y0:y1 + 1, x0:x1 + 1] += texel * np.asarray(colour)

    def sky(self, V, faces):
        """Sky cube at infinity from the six faces (right, left, top, bottom,
        front, back) laid out as the game's sky box does."""
        ys, xs = np.mgrid[0:self.h, 0:self.w]
        nx = (xs + 0.5) / self.w * 2 - 1
        ny = 1 - (ys + 0.5) / self.h * 2
        d_cam = np.stack([nx / self.P[0, 0], ny / self.P[1, 1], -np.ones_like(nx)], axis=-1)
        d = d_cam @ V[:3, :3]  # inverse rotation (orthonormal)
        ax = np.argmax(np.abs(d), axis=-1)
        out = np.zeros(d.shape)
        x, y, z = d[..., 0], d[..., 1], d[..., 2]
        with np.errstate(divide="ignore", invalid="ignore"):
            cases = [
                (ax == 0) & (x > 0), 0, lambda: ((z / x + 1) / 2, (y / x + 1) / 2),
                (ax == 0) & (x < 0), 1, lambda: ((z / x + 1) / 2, (-y / x + 1) / 2),
                (ax == 1) & (y > 0), 2, lambda: ((x / y + 1) / 2, (z / y + 1) / 2),
                (ax == 1) & (y < 0), 3, lambda: ((-x / y + 1) / 2, (z / y + 1) / 2),
                (ax == 2) & (z < 0), 4, lambda: ((-x / z + 1) / 2, (-y / z + 1) / 2),
                (ax == 2) & (z > 0), 5, lambda: ((-x / z + 1) / 2, (y / z + 1) / 2),
            ]
            for i in range(0, len(cases), 3):
                m, face, st = cases[i], cases[i + 1], cases[i + 2]
                s, t = st()
                tex = faces[face]
                th, tw = tex.shape[:2]
                xi = np.clip((s[m] * tw).astype(int), 0, tw - 1)
                yi = np.clip(((1 - t[m]) * th).astype(int), 0, th - 1)
                out[m] = tex[yi, xi]
        self.color = out

    def image(self, exposure=1.0):
        c = 1 - np.exp(-self.color * exposure * 1.6)  # soft tone map
        return Image.fromarray(np.clip(np.rint(c * 255), 0, 255).astype(np.uint8), "RGB")


def face_tangents(P, UV):
    e1 = P[:, 1] - P[:, 0]
    e2 = P[:, 2] - P[:, 0]
    d1 = UV[:, 1] - UV[:, 0]
    d2 = UV[:, 2] - UV[:, 0]
    r = d1[:, 0] * d2[:, 1] - d2[:, 0] * d1[:, 1]
    r = np.where(np.abs(r) < 1e-12, 1e-12, r)
    T = (e1 * d2[:, 1:2] - e2 * d1[:, 1:2]) / r[:, None]
    B = (e2 * d1[:, 0:1] - e1 * d2[:, 0:1]) / r[:, None]
    T /= np.maximum(np.linalg.norm(T, axis=1, keepdims=True), 1e-9)
    B /= np.maximum(np.linalg.norm(B, axis=1, keepdims=True), 1e-9)
    return T, B


# ---------------------------------------------------------------- OBJ reading

def read_obj(path):
    """Reads an OBJ/MTL pair as the game's subset defines it (v, vt, vn,
    v/t/n triangles, usemtl, newmtl, Ka, Kd, Ks, Ns, map_Kd, map_Kn)."""
    base = os.path.dirname(path)
    V, T, N, faces, fm = [], [], [], [], []
    mats = []
    names = {}
    mtllib = None
    current = 0
    with open(path) as f:
        for line in f:
            w = line.split()
            if not w:
                continue
            if w[0] == "v":
                V.append([float(c) for c in w[1:4]])
            elif w[0] == "vt":
                T.append([float(c) for c in w[1:3]])
            elif w[0] == "vn":
                N.append([float(c) for c in w[1:4]])
            elif w[0] == "f":
                faces.append([[int(i) - 1 for i in c.split("/")] for c in w[1:4]])
                fm.append(current)
            elif w[0] == "mtllib":
                mtllib = w[1]
            elif w[0] == "usemtl":
                if w[1] not in names:
                    names[w[1]] = len(names)
                current = names[w[1]]
    props = {}
    if mtllib:
        cur = None
        with open(os.path.join(base, mtllib)) as f:
            for line in f:
                w = line.split()
                if not w:
                    continue
                if w[0] == "newmtl":
                    cur = props.setdefault(w[1], {})
                elif cur is not None and w[0] in ("Ka", "Kd", "Ks"):
                    cur[w[0]] = [float(c) for c in w[1:4]]
                elif cur is not None and w[0] == "Ns":
                    cur["Ns"] = float(w[1])
                elif cur is not None and w[0] in ("map_Kd", "map_Kn"):
                    cur[w[0]] = os.path.join(base, w[-1])
    cache = {}

    def tex(p):
        if p is None or "panelScreen" in p:
            return None
        if p not in cache:
            cache[p] = load_texture(p)
        return cache[p]

    for name in sorted(names, key=lambda n: names[n]):
        pr = props.get(name, {})
        ka = np.asarray(pr.get("Ka", [0.2] * 3))
        mats.append(Material(tex(pr.get("map_Kd")), tex(pr.get("map_Kn")), pr.get("Kd", [1, 1, 1]), ka,
                             pr.get("Ks", [0, 0, 0]), pr.get("Ns", 1.0), emissive=max(0.0, float(ka.mean()) - 1.0)))
    F = np.array(faces)
    V, T, N = np.array(V), np.array(T), np.array(N)
    return {"P": V[F[:, :, 0]], "UV": T[F[:, :, 1]], "N": N[F[:, :, 2]], "mat": np.array(fm), "mats": mats}


def orbit_view(model, yaw, pitch, dist_factor=1.6, fovy=35.0, aspect=4 / 3):
    lo = model["P"].reshape(-1, 3).min(axis=0)
    hi = model["P"].reshape(-1, 3).max(axis=0)
    c = (lo + hi) / 2
    r = np.linalg.norm(hi - lo) / 2
    d = r / math.tan(math.radians(fovy) / 2) * 0.8 * dist_factor / 1.6
    eye = c + d * np.array([math.sin(yaw) * math.cos(pitch), math.sin(pitch), math.cos(yaw) * math.cos(pitch)])
    return eye, look_at(eye, c), d, r


def render_model(model, size=(480, 360), yaw=2.3, pitch=0.35, sun=(0.5, 0.8, 0.4), bg=(0.05, 0.06, 0.09),
                 lights=(), fovy=35.0):
    w, h = size
    eye, V, d, r = orbit_view(model, yaw, pitch, fovy=fovy, aspect=w / h)
    fr = Frame(w, h, fovy, near=max(d - 2 * r, 0.1), far=d + 2 * r)
    fr.color[:] = bg
    fr.draw(model, V, eye, sun, ambient=0.25, lights=lights)
    return fr.image()
