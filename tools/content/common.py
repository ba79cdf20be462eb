"""Shared helpers of the content generators.

Every generator takes the data directory to write into as its only argument
(default: data/ at the repository root).  Output must be byte-stable for the
same inputs, so every random source here is seeded from the asset's path and
every encoder is run with fixed settings and no timestamps.
"""
import os
import subprocess
import sys
import tempfile
import wave
import zlib

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


def data_dir():
    """Output root from argv[1], else the repository's data/."""
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(REPO, "data")
    return os.path.abspath(out)


def seed_of(name):
    """Stable 32-bit seed from a string (Python's hash() is salted per run)."""
    return zlib.crc32(name.encode("utf-8")) & 0x7FFFFFFF


def rng(name):
    return np.random.default_rng(seed_of(name))


def out_path(root, rel):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    return path


# ---------------------------------------------------------------- images

def to_u8(a):
    return np.clip(np.rint(np.asarray(a, dtype=np.float64) * 255.0), 0, 255).astype(np.uint8)


def save_png(root, rel, rgb, alpha=None):
    """rgb: HxWx3 floats 0..1 (row 0 = top of the picture); alpha: HxW or None."""
    h, w = rgb.shape[:2]
    assert w & (w - 1) == 0 and h & (h - 1) == 0, rel + ": size must be a power of two"
    if alpha is None:
        img = Image.fromarray(to_u8(rgb), "RGB")
    else:
        img = Image.fromarray(np.dstack([to_u8(rgb), to_u8(alpha)]), "RGBA")
    # PIL writes no time or text chunks unless asked, so the bytes only
    # depend on the pixels and the zlib build.
    img.save(out_path(root, rel), format="PNG", optimize=False, compress_level=9)


def save_bmp(root, rel, rgb):
    h, w = rgb.shape[:2]
    assert w & (w - 1) == 0 and h & (h - 1) == 0, rel + ": size must be a power of two"
    Image.fromarray(to_u8(rgb), "RGB").save(out_path(root, rel), format="BMP")


def grid(w, h):
    """Pixel-centre coordinates in -1..1; y grows upwards (image top = +1)."""
    x = (np.arange(w) + 0.5) / w * 2.0 - 1.0
    y = 1.0 - (np.arange(h) + 0.5) / h * 2.0
    return np.meshgrid(x, y)


def smoothstep(e0, e1, x):
    t = np.clip((x - e0) / (e1 - e0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


class Noise3:
    """Seeded 3D value noise with smooth interpolation, vectorised over arrays."""

    def __init__(self, seed):
        r = np.random.default_rng(seed)
        self.perm = np.concatenate([r.permutation(256)] * 2).astype(np.int64)
        self.vals = r.random(256) * 2.0 - 1.0

    def _hash(self, xi, yi, zi):
        p = self.perm
        return p[p[p[xi & 255] + (yi & 255)] + (zi & 255)]

    def __call__(self, x, y, z):
        xf = np.floor(x)
        yf = np.floor(y)
        zf = np.floor(z)
        xi = xf.astype(np.int64)
        yi = yf.astype(np.int64)
        zi = zf.astype(np.int64)
        u = x - xf
        v = y - yf
        w = z - zf
        u = u * u * (3 - 2 * u)
        v = v * v * (3 - 2 * v)
        w = w * w * (3 - 2 * w)
        out = 0.0
        for dx in (0, 1):
            wx = u if dx else 1 - u
            for dy in (0, 1):
                wy = v if dy else 1 - v
                for dz in (0, 1):
                    wz = w if dz else 1 - w
                    out = out + wx * wy * wz * self.vals[self._hash(xi + dx, yi + dy, zi + dz)]
        return out

    def fbm(self, x, y, z, octaves=5, lac=2.0, gain=0.5):
        total = 0.0
        amp = 1.0
        norm = 0.0
        for i in range(octaves):
            # Offset each octave so the lattice planes do not line up.
            total = total + amp * self(x * lac ** i + 17.3 * i, y * lac ** i - 9.1 * i, z * lac ** i + 3.7 * i)
            norm += amp
            amp *= gain
        return total / norm


# ---------------------------------------------------------------- audio

def write_wav(path, samples, rate):
    """samples: float array (n,) or (n, 2) in -1..1 -> 16-bit PCM WAV."""
    s = np.asarray(samples, dtype=np.float64)
    ch = 1 if s.ndim == 1 else s.shape[1]
    pcm = np.clip(np.rint(s * 32767.0), -32768, 32767).astype("<i2")
    with wave.open(path, "wb") as wf:
        wf.setnchannels(ch)
        wf.setsampwidth(2)
        wf.setframerate(rate)
        wf.writeframes(pcm.tobytes())


def read_wav(path):
    """16-bit PCM WAV -> (float array, rate); stereo comes back as (n, 2)."""
    with wave.open(path, "rb") as wf:
        ch = wf.getnchannels()
        rate = wf.getframerate()
        assert wf.getsampwidth() == 2, path + ": expected 16-bit samples"
        data = np.frombuffer(wf.readframes(wf.getnframes()), dtype="<i2").astype(np.float64) / 32768.0
    if ch > 1:
        data = data.reshape(-1, ch)
    return data, rate


LOOP_TAIL = 4096  # samples of wrapped-around audio encoded past a loop's end


def encode_ogg(root, rel, samples, rate, quality=1, loop=False):
    """Encode float samples to Ogg Vorbis with a serial number fixed by the path.

    With loop set, the start of the sound is appended past its end before
    encoding and then cut off again through the last page's granule position
    (Vorbis end trimming): the encoder sees the sound continue as it will when
    it repeats, instead of padding a hard stop, so the seam stays clean.
    """
    path = out_path(root, rel)
    x = np.asarray(samples, dtype=np.float64)
    if loop:
        x = np.concatenate([x, x[:LOOP_TAIL]])
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        write_wav(wav, x, rate)
        encode_wav_file(wav, path, rel, quality)
    if loop:
        trim_ogg_end(path, len(samples), 1 if x.ndim == 1 else x.shape[1])


def _ogg_crc(data):
    crc = 0
    for byte in data:
        crc ^= byte << 24
        for _ in range(8):
            crc = ((crc << 1) ^ 0x04C11DB7) if crc & 0x80000000 else (crc << 1)
            crc &= 0xFFFFFFFF
    return crc


def decoded_frames(path, channels):
    """Sample frames that libvorbisfile hands out for a file (via oggdec)."""
    raw = subprocess.run(["oggdec", "-Q", "-R", "-b", "16", "-e", "0", "-s", "1", "-o", "-", path],
                         capture_output=True, check=True).stdout
    return len(raw) // (2 * channels)


def trim_ogg_end(path, frames, channels):
    """Cut the stream just after sample `frames`.

    The cut page becomes the last (end-of-stream flag, granule position =
    frames).  Decoders drop the excess only from the final packet, so the page
    keeps just as many packets as needed to pass `frames`; later packets and
    pages are removed, since no sample before the cut needs them.
    """
    with open(path, "rb") as f:
        data = bytes(f.read())
    pos = 0
    while pos + 27 <= len(data):
        if data[pos:pos + 4] != b"OggS":
            raise ValueError(path + ": not an Ogg page at %d" % pos)
        gp = int.from_bytes(data[pos + 6:pos + 14], "little", signed=True)
        nseg = data[pos + 26]
        lacing = list(data[pos + 27:pos + 27 + nseg])
        body = pos + 27 + nseg
        if gp >= frames and gp != -1:
            ends = [i + 1 for i, v in enumerate(lacing) if v < 255]  # segment count after each packet
            for keep in ends:
                header = bytearray(data[pos:pos + 27])
                header[5] |= 0x04
                header[6:14] = int(frames).to_bytes(8, "little", signed=True)
                header[22:26] = b"\0\0\0\0"
                header[26] = keep
                page = bytearray(header) + bytes(lacing[:keep]) + data[body:body + sum(lacing[:keep])]
                page[22:26] = _ogg_crc(bytes(page)).to_bytes(4, "little")
                with open(path, "wb") as f:
                    f.write(data[:pos] + bytes(page))
                got = decoded_frames(path, channels)
                if got == frames:
                    return
                if got > frames:
                    break
            raise ValueError(path + ": could not cut the stream at %d samples" % frames)
        pos = body + sum(lacing)
    raise ValueError(path + ": stream ends before the loop point")


def encode_wav_file(wav, path, rel, quality=1):
    subprocess.run(
        ["oggenc", "-Q", "-q", str(quality), "-s", str(seed_of(rel)),
         "--discard-comments", "-o", path, wav],
        check=True)


def normalise(x, peak=0.89):
    m = np.max(np.abs(x))
    return x if m <= 0 else x * (peak / m)


def fade_edges(x, rate, fin=0.003, fout=0.01):
    """Short fades so one-shot sounds start and end at zero (no click)."""
    x = np.array(x, dtype=np.float64)
    n_in = max(1, int(fin * rate))
    n_out = max(1, int(fout * rate))
    ramp_in = np.linspace(0.0, 1.0, n_in)
    ramp_out = np.linspace(1.0, 0.0, n_out)
    if x.ndim == 1:
        x[:n_in] *= ramp_in
        x[-n_out:] *= ramp_out
    else:
        x[:n_in] *= ramp_in[:, None]
        x[-n_out:] *= ramp_out[:, None]
    return x


def fft_filter(x, rate, lo=None, hi=None, order=2):
    """Circular band-limit in the frequency domain (keeps loops seamless)."""
    n = len(x)
    spectrum = np.fft.rfft(x, axis=0)
    f = np.fft.rfftfreq(n, 1.0 / rate)
    gain = np.ones_like(f)
    if hi is not None:
        gain = gain / np.sqrt(1.0 + (f / hi) ** (2 * order))
    if lo is not None:
        with np.errstate(divide="ignore"):
            gain = gain / np.sqrt(1.0 + (lo / np.maximum(f, 1e-9)) ** (2 * order))
    if spectrum.ndim > 1:
        gain = gain[:, None]
    return np.fft.irfft(spectrum * gain, n=n, axis=0)


def onepole_lp(x, rate, cutoff):
    """Time-varying one-pole low-pass; cutoff may be an array per sample."""
    cutoff = np.broadcast_to(np.asarray(cutoff, dtype=np.float64), x.shape)
    a = 1.0 - np.exp(-2.0 * np.pi * cutoff / rate)
    y = np.empty_like(x)
    s = 0.0
    for i in range(len(x)):
        s += a[i] * (x[i] - s)
        y[i] = s
    return y
