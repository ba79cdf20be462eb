#!/usr/bin/python3
"""Listens to what the game played through openal-soft's wave output.
  sound.py loud WAV SECS        exit status 0 when WAV holds a stretch of
                                SECS seconds in which no tenth of a second
                                is silent
  sound.py match WAV OGG PITCH  prints how well the effect OGG, played at
                                PITCH, matches somewhere in WAV: the best
                                normalised cross-correlation (0..1) of the
                                effect's first quarter second with the
                                output, other sounds mixed in or not
  sound.py once WAV OGG PITCH     prints how far the effect OGG, played once,
                                stands out in WAV: the best normalised
                                cross-correlation of its first second with
                                the output over the best anywhere else
                                (more than 0.1 s away). Loud sounds mixed
                                in lower both alike; an effect played once
                                scores 2.5 to 3, one not played 1.0 to 1.1
The effect is decoded with oggdec (vorbis-tools). The output is mixed to
mono; the effect is resampled to the output's rate and stretched by the
pitch (OpenAL plays a source at pitch 0.4 two and a half times as long)."""
import os
import struct
import subprocess
import sys
import tempfile

import numpy as np


def read_wave(path):
    data = open(path, "rb").read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError("not a wave file")
    pos, fmt, samples = 12, None, None
    while pos + 8 <= len(data):
        cid = data[pos:pos + 4]
        n = struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if cid == b"fmt " and pos + 24 <= len(data):
            tag, channels, rate, _, _, bits = struct.unpack("<HHIIHH", data[pos + 8:pos + 24])
            # WAVE_FORMAT_EXTENSIBLE keeps the real format in its sub-format.
            if tag == 0xFFFE and pos + 34 <= len(data):
                tag = struct.unpack("<H", data[pos + 32:pos + 34])[0]
            fmt = (tag, channels, rate, bits)
        if cid == b"data":
            # A writer that died leaves the size unset: take what is there.
            end = pos + 8 + n if 0 < n <= len(data) - pos - 8 else len(data)
            samples = data[pos + 8:end]
            break
        pos += 8 + n + (n & 1)
    if not fmt or samples is None or fmt[1] < 1:
        raise ValueError("no format or no data")
    tag, channels, rate, bits = fmt
    if bits == 16:
        a = np.frombuffer(samples[:len(samples) // 2 * 2], "<i2") / 32768.0
    elif bits == 32 and tag == 3:
        a = np.frombuffer(samples[:len(samples) // 4 * 4], "<f4").astype(np.float64)
    else:
        raise ValueError("format %d with %d bits" % (tag, bits))
    a = a[:len(a) // channels * channels].reshape(-1, channels).mean(axis=1)
    return a, rate


def loud_stretch(path, seconds):
    a, rate = read_wave(path)
    step = rate // 10
    n = len(a) // step
    if n == 0:
        return False
    rms = np.sqrt((a[:n * step].reshape(n, step) ** 2).mean(axis=1))
    run = best = 0
    for v in rms:
        run = run + 1 if v > 0.003 else 0
        best = max(best, run)
    return best >= seconds * 10


def decode(ogg):
    fd, tmp = tempfile.mkstemp(suffix=".wav")
    os.close(fd)
    try:
        subprocess.run(["oggdec", "-Q", "-o", tmp, ogg], check=True)
        return read_wave(tmp)
    finally:
        os.unlink(tmp)


def effect(path, ogg, pitch):
    """The output and the effect resampled to its rate and pitch."""
    x, rate = read_wave(path)
    e, erate = decode(ogg)
    n = int(len(e) * rate / erate / pitch)
    t = np.interp(np.arange(n) * (erate * pitch / rate), np.arange(len(e)), e)
    return x, rate, t


def correlate(x, t):
    """Normalised cross-correlation of t at every place in x."""
    if len(x) < len(t) or not np.any(t):
        return None
    size = 1 << (len(x) + len(t) - 1).bit_length()
    c = np.fft.irfft(np.fft.rfft(x, size) * np.conj(np.fft.rfft(t, size)), size)[:len(x) - len(t) + 1]
    s = np.concatenate(([0.0], np.cumsum(x * x)))
    energy = s[len(t):] - s[:len(x) - len(t) + 1]
    # Near silence the quotient is noise: only places with some sound count.
    quiet = energy < len(t) * 1e-6
    v = c / (np.linalg.norm(t) * np.sqrt(np.maximum(energy, 1e-12)))
    v[quiet] = 0.0
    return v


def match(path, ogg, pitch):
    x, rate, t = effect(path, ogg, pitch)
    v = correlate(x, t[:rate // 4])
    return 0.0 if v is None else float(v.max())


def once(path, ogg, pitch):
    x, rate, t = effect(path, ogg, pitch)
    v = correlate(x, t[:rate])
    if v is None:
        return 0.0
    i = int(v.argmax())
    elsewhere = np.concatenate((v[:max(0, i - rate // 10)], v[i + rate // 10:]))
    return float(v[i] / max(np.abs(elsewhere).max(initial=0.0), 1e-3))


if __name__ == "__main__":
    try:
        if len(sys.argv) == 4 and sys.argv[1] == "loud":
            sys.exit(0 if loud_stretch(sys.argv[2], float(sys.argv[3])) else 1)
        if len(sys.argv) == 5 and sys.argv[1] == "match":
            print("%.3f" % match(sys.argv[2], sys.argv[3], float(sys.argv[4])))
            sys.exit(0)
        if len(sys.argv) == 5 and sys.argv[1] == "once":
            print("%.2f" % once(sys.argv[2], sys.argv[3], float(sys.argv[4])))
            sys.exit(0)
    except (OSError, ValueError, subprocess.CalledProcessError) as e:
        print("sound.py: %s" % e, file=sys.stderr)
        sys.exit(1)
    sys.exit(2)
