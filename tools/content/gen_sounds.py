#!/usr/bin/python3
"""Sound effects (the effect table of the audio service), synthesised with numpy.

Mono, 22050 Hz, 16-bit, Ogg Vorbis.  One-shots start and end at silence;
loops (engine, drone, void hum) are built circularly -- every partial fits a
whole number of periods into the loop and noise is shaped in the frequency
domain -- and are then rotated to start on a rising zero crossing, so playing
them end to start leaves no click.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
from common import fade_edges, fft_filter, normalise, onepole_lp  # noqa: E402

RATE = 22050
QUALITY = 2
LOOP_QUALITY = 4


def tvec(seconds):
    return np.arange(int(seconds * RATE)) / RATE


def sweep(f0, f1, seconds, curve=1.0):
    """Phase of a sine gliding from f0 to f1 (curve > 1 lingers near f0)."""
    t = tvec(seconds)
    f = f0 + (f1 - f0) * (t / seconds) ** curve
    return 2 * np.pi * np.cumsum(f) / RATE


def env_exp(seconds, decay, attack=0.002):
    t = tvec(seconds)
    return np.minimum(t / attack, 1.0) * np.exp(-t / decay)


def noise(seconds, name):
    return common.rng(name).standard_normal(int(seconds * RATE))


def loop_partials(seconds, partials):
    """Sum of sines whose frequencies are rounded to whole cycles per loop."""
    t = tvec(seconds)
    out = np.zeros_like(t)
    for f, a, ph in partials:
        cycles = max(1, int(round(f * seconds)))
        out += a * np.sin(2 * np.pi * cycles * t / seconds + ph)
    return out


def start_at_zero(x):
    """Rotate a circular loop so it begins on a rising zero crossing."""
    idx = np.where((x[:-1] < 0) & (x[1:] >= 0))[0]
    if len(idx) == 0:
        return x
    return np.roll(x, -(idx[0] + 1))


# ------------------------------------------------------------ effects

def rollover(up):
    secs = 0.14
    ph = sweep(1300, 1900, secs) if up else sweep(1700, 1050, secs)
    e = env_exp(secs, 0.035, 0.003)
    x = (np.sin(ph) + 0.3 * np.sin(2 * ph) + 0.15 * np.sin(3.01 * ph)) * e
    return x * (0.7 if up else 0.5)


def engine_loop():
    secs = 2.0
    # The game plays this at pitch 0.3..1+, so keep it rich in low harmonics.
    parts = []
    base = 55.0
    for k in range(1, 14):
        parts.append((base * k, 0.6 / k ** 0.9, k * 0.7))
    parts.append((base * 1.5 + 0.5, 0.2, 0.3))   # slight beat against the 3rd harmonic
    tone = loop_partials(secs, parts)
    wobble = loop_partials(secs, [(3.0, 1.0, 0.0)])
    rumble = fft_filter(noise(secs, "engine"), RATE, lo=40, hi=500, order=2)
    rumble = rumble / np.max(np.abs(rumble))
    hiss = fft_filter(noise(secs, "engine-hiss"), RATE, lo=1500, hi=5000, order=1)
    hiss = hiss / np.max(np.abs(hiss))
    x = tone * (1 + 0.15 * wobble) + 0.5 * rumble + 0.08 * hiss
    return start_at_zero(normalise(x, 0.8))


def laser(f0, f1, secs, square, name):
    ph = sweep(f0, f1, secs, curve=0.6)
    e = env_exp(secs, secs / 3.5, 0.001)
    if square:
        wave = np.tanh(4 * np.sin(ph)) * 0.7 + 0.3 * np.sin(2 * ph + 1)
    else:
        wave = np.sin(ph + 1.5 * np.sin(ph * 0.5)) + 0.35 * np.sin(3 * ph)
    zap = fft_filter(noise(secs, name), RATE, lo=2000, hi=8000) * env_exp(secs, 0.02, 0.0005)
    return wave * e + 0.4 * zap / np.max(np.abs(zap))


def cannon():
    secs = 0.5
    ph = sweep(520, 70, secs, curve=0.5)
    e = env_exp(secs, 0.12, 0.001)
    body = np.tanh(3 * np.sin(ph)) * e
    crack = onepole_lp(noise(secs, "cannon"), RATE, 5000 * np.exp(-tvec(secs) / 0.05) + 200) * env_exp(secs, 0.08)
    return body + 1.5 * crack


def laser_explosion():
    secs = 0.8
    t = tvec(secs)
    n = onepole_lp(noise(secs, "laser-explosion"), RATE, 6000 * np.exp(-t / 0.12) + 150)
    thump = np.sin(sweep(140, 40, secs)) * env_exp(secs, 0.12)
    return normalise(n * env_exp(secs, 0.22)) + 0.8 * thump


def shield_hit():
    secs = 0.6
    t = tvec(secs)
    ring = np.zeros_like(t)
    for f, a, d in ((620, 1.0, 0.18), (1033, 0.7, 0.12), (1561, 0.5, 0.09), (2417, 0.35, 0.06)):
        ring += a * np.sin(2 * np.pi * f * t + 6 * np.sin(2 * np.pi * 37 * t)) * np.exp(-t / d)
    crackle = noise(secs, "shield") * (common.rng("shield-gate").random(len(t)) < 0.08)
    crackle = fft_filter(crackle, RATE, lo=1500) * env_exp(secs, 0.15)
    return normalise(ring) * 0.8 + 0.6 * normalise(crackle)


def void_hum():
    secs = 4.0
    parts = [(55.0, 1.0, 0.0), (55.5, 0.8, 1.0), (82.5, 0.5, 2.0), (110.25, 0.35, 0.5),
             (165.0, 0.2, 1.3), (220.5, 0.12, 2.2)]
    tone = loop_partials(secs, parts)
    air = fft_filter(noise(secs, "voidhum"), RATE, lo=300, hi=900, order=2)
    air = air / np.max(np.abs(air))
    swell = 1 + 0.3 * loop_partials(secs, [(0.5, 1.0, 0.0)])
    return start_at_zero(normalise(tone * swell + 0.25 * air * swell, 0.8))


def drone_loop():
    secs = 4.0
    parts = []
    for k, base in enumerate((73.5, 110.0, 147.0)):
        for h in range(1, 6):
            parts.append((base * h + 0.25 * k, 0.5 / h ** 1.3, k + h))
    tone = loop_partials(secs, parts)
    lfo = loop_partials(secs, [(0.75, 1.0, 0.0)])
    band = fft_filter(noise(secs, "drone"), RATE, lo=100, hi=400, order=2)
    band = band / np.max(np.abs(band))
    return start_at_zero(normalise(tone * (1 + 0.25 * lfo) + 0.3 * band, 0.8))


def metal_impact():
    secs = 1.4
    t = tvec(secs)
    r = common.rng("metal-impact")
    clang = np.zeros_like(t)
    for k in range(12):
        f = 140 * (1 + k * 1.37 + r.random() * 0.6)
        clang += (0.9 ** k) * np.sin(2 * np.pi * f * t + r.random() * 6) * np.exp(-t / (0.08 + 0.5 * r.random()))
    hit = onepole_lp(noise(secs, "metal-hit"), RATE, 3000) * env_exp(secs, 0.03)
    thud = np.sin(sweep(90, 45, secs)) * env_exp(secs, 0.15)
    return normalise(clang) * 0.7 + 0.8 * normalise(hit) + 0.7 * thud


def explosion(secs, name, boom_decay, cutoff, bursts):
    t = tvec(secs)
    n = noise(secs, name)
    lp = onepole_lp(n, RATE, cutoff * np.exp(-t / (secs * 0.35)) + 80)
    body = normalise(lp) * np.minimum(t / 0.005, 1) * np.exp(-t / boom_decay)
    r = common.rng(name + "-bursts")
    for k in range(bursts):
        start = r.random() * secs * 0.5
        b = np.clip(t - start, 0, None)
        body += 0.5 * normalise(onepole_lp(noise(secs, name + str(k)), RATE, 1500)) * (t >= start) * np.exp(-b / 0.08)
    rumble = np.sin(sweep(60, 25, secs)) * env_exp(secs, boom_decay * 0.8, 0.01)
    return body + 0.7 * rumble


def bullet_gun():
    secs = 0.45
    t = tvec(secs)
    crack = fft_filter(noise(secs, "gun-crack"), RATE, lo=800) * env_exp(secs, 0.006, 0.0003)
    body = onepole_lp(noise(secs, "gun-body"), RATE, 2500 * np.exp(-t / 0.04) + 300) * env_exp(secs, 0.07)
    thump = np.sin(sweep(160, 50, secs)) * env_exp(secs, 0.05)
    return normalise(crack) + 0.8 * normalise(body) + 0.6 * thump


def plasma_gun():
    secs = 0.4
    ph = sweep(300, 1500, secs, curve=0.4)
    mod = np.sin(sweep(90, 30, secs)) * 4
    e = env_exp(secs, 0.1, 0.003)
    x = np.sin(ph + mod) * e + 0.4 * np.sin(2 * ph) * e
    fizz = fft_filter(noise(secs, "plasma"), RATE, lo=3000) * env_exp(secs, 0.05)
    return x + 0.3 * normalise(fizz)


def tone(freq, secs, harmonics=(1.0, 0.0, 0.25), attack=0.004, release=0.02, warble=0.0):
    t = tvec(secs)
    ph = 2 * np.pi * freq * t + warble * np.sin(2 * np.pi * 12 * t)
    x = sum(a * np.sin((k + 1) * ph) for k, a in enumerate(harmonics))
    env = np.minimum(t / attack, 1) * np.minimum((secs - t) / release, 1)
    return x * np.clip(env, 0, 1)


def concat(*parts):
    return np.concatenate(parts)


def silence(secs):
    return np.zeros(int(secs * RATE))


def missile_warning():
    a = tone(1320, 0.09)
    b = tone(990, 0.09)
    return concat(a, silence(0.02), b, silence(0.02), a)


def missile_launch():
    secs = 1.6
    t = tvec(secs)
    n = noise(secs, "missile")
    cutoff = 400 + 3500 * np.exp(-((t - 0.25) ** 2) / 0.05)
    roar = onepole_lp(n, RATE, cutoff)
    env = np.minimum(t / 0.04, 1) * np.exp(-np.maximum(t - 0.3, 0) / 0.45)
    ignite = np.sin(sweep(120, 50, secs)) * env_exp(secs, 0.1)
    hiss = fft_filter(n, RATE, lo=2500) * env * 0.15
    return normalise(roar * env) + 0.6 * ignite + hiss


def pickup():
    notes = (880, 1108.7, 1318.5, 1760)
    parts = []
    for i, f in enumerate(notes):
        secs = 0.07 if i < 3 else 0.25
        t = tvec(secs)
        parts.append((np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t)) * np.exp(-t / (0.05 if i < 3 else 0.1)))
    return concat(*parts)


EFFECTS = [
    ("Sounds/subtle_tech_rollover_07.ogg", lambda: rollover(True)),
    ("Sounds/subtle_tech_rollover_08.ogg", lambda: rollover(False)),
    ("Sounds/Vexdu Engine Loop.ogg", engine_loop),
    ("Sounds/Vexdu Ship laser Blue 2.ogg", lambda: laser(2400, 380, 0.28, False, "laser-blue")),
    ("Sounds/Vexdu Ship Laser Red 2.ogg", lambda: laser(1500, 220, 0.32, True, "laser-red")),
    ("Sounds/Vexdu Talvok Cannon Yellow.ogg", cannon),
    ("Sounds/laser_explosion.ogg", laser_explosion),
    ("Sounds/Vexdu Laser Colide Shield.ogg", shield_hit),
    ("Sounds/voidhum2.ogg", void_hum),
    ("Sounds/drone09.ogg", drone_loop),
    ("Sounds/metal_big_impact_10.ogg", metal_impact),
    ("Sounds/Vexdu Small Ship Explosion.ogg", lambda: explosion(1.8, "small-explosion", 0.35, 5000, 3)),
    ("Sounds/Vexdu Capitol Explosion 1.ogg", lambda: explosion(4.5, "capital-explosion", 1.2, 3000, 9)),
    ("Sounds/gun_38special_01.ogg", bullet_gun),
    ("Sounds/plasmaGun.ogg", plasma_gun),
    ("Sounds/LockingOn.ogg", lambda: tone(1000, 0.08, harmonics=(1.0, 0.0, 0.3))),
    ("Sounds/Locking_Locked.ogg", lambda: tone(1500, 0.6, harmonics=(1.0, 0.2, 0.15))),
    ("Sounds/beep_simple_10.ogg", lambda: tone(880, 0.1)),
    ("Sounds/LockingLocked.ogg", lambda: tone(1200, 0.6, warble=0.8)),
    ("Sounds/MissileLock.ogg", missile_warning),
    ("Sounds/missile_launch.ogg", missile_launch),
    ("Sounds/pickup_01.ogg", pickup),
]
LOOPS = {"Sounds/Vexdu Engine Loop.ogg", "Sounds/voidhum2.ogg", "Sounds/drone09.ogg"}


def main():
    root = common.data_dir()
    for rel, make in EFFECTS:
        x = make()
        if rel in LOOPS:
            x = normalise(x, 0.8)
        else:
            x = fade_edges(normalise(x, 0.8), RATE)
        # Loops get a higher quality: codec error is what is left at the seam.
        quality = LOOP_QUALITY if rel in LOOPS else QUALITY
        common.encode_ogg(root, rel, x, RATE, quality, loop=rel in LOOPS)
    print("effects: %d" % len(EFFECTS))


if __name__ == "__main__":
    main()
