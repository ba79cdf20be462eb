#!/usr/bin/python3
"""Procedural music tracks: pads, arpeggios, bass, drums and a simple lead.

Each track is rendered into a circular buffer exactly a whole number of bars
long: note tails that run past the end wrap to the start, and the reverb and
echo are circular convolutions, so the file loops seamlessly.  Stereo
44100 Hz, low Vorbis quality to keep each file small.

Adding a track is one more entry in TRACKS.
"""
import os
import sys

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402

RATE = 44100
QUALITY = 0

MAJOR = "M"
MINOR = "m"

# name, key (MIDI note of the tonic near the middle), bpm, bars, chords (root
# semitones above the key, quality), arpeggio step pattern, step length in
# beats, bass rhythm (8th notes, one bar), drum patterns (16ths, one bar:
# kick, snare, hat; empty string = none), lead on/off, pad brightness, seed.
TRACKS = [
    dict(path="Music/Space Journey.ogg", key=50, bpm=84, bars=24,
         chords=[(0, MINOR), (-4, MAJOR), (3, MAJOR), (-2, MAJOR)],
         arp=[0, 1, 2, 3, 2, 1], arp_step=0.5, bass="x.......", drums=("x.......x.......", "", ""),
         lead=False, bright=900, mood=0.6),
    dict(path="Music/overworld.ogg", key=48, bpm=96, bars=28,
         chords=[(0, MAJOR), (2, MAJOR), (-3, MINOR), (5, MAJOR)],
         arp=[0, 2, 1, 3, 2, 1, 3, 2], arp_step=0.5, bass="x...x...", drums=("x.......x.......", "", "..x...x...x...x."),
         lead=False, bright=1400, mood=0.7),
    dict(path="Music/Interstellar Conflict.ogg", key=52, bpm=136, bars=40,
         chords=[(0, MINOR), (-4, MAJOR), (-2, MAJOR), (-5, MINOR)],
         arp=[0, 1, 2, 1, 3, 1, 2, 1], arp_step=0.25, bass="xxxxxxxx", drums=("x.....x.x.......", "....x.......x...", "x.x.x.x.x.x.x.x."),
         lead=True, bright=2200, mood=1.0),
    dict(path="Music/Safeguard to Liberty.ogg", key=55, bpm=120, bars=36,
         chords=[(0, MAJOR), (-2, MAJOR), (-7, MAJOR), (0, MAJOR), (-5, MINOR), (-2, MAJOR), (-7, MAJOR), (2, MAJOR)],
         arp=[0, 1, 2, 3], arp_step=0.25, bass="x..x..x.", drums=("x.......x.x.....", "....x.......x...", "x.xxx.xxx.xxx.xx"),
         lead=True, bright=2000, mood=0.9),
    dict(path="Music/Soar Among The Stars.ogg", key=53, bpm=128, bars=36,
         chords=[(0, MAJOR), (7, MAJOR), (2, MINOR), (-2, MAJOR)],
         arp=[0, 2, 3, 2, 1, 2, 3, 2], arp_step=0.25, bass="x.xx.xx.", drums=("x...x...x...x...", "....x.......x...", "..x...x...x...x."),
         lead=True, bright=2600, mood=1.0),
    dict(path="Music/Space Station.ogg", key=45, bpm=100, bars=28,
         chords=[(0, MINOR), (-4, MAJOR), (5, MINOR), (7, MAJOR)],
         arp=[0, 2, 0, 3, 0, 2, 0, 1], arp_step=0.5, bass="x.....x.", drums=("x.........x.....", "", "....x.......x..."),
         lead=False, bright=1100, mood=0.7),
    dict(path="Music/The Odyssey.ogg", key=46, bpm=70, bars=20,
         chords=[(0, MAJOR), (2, MAJOR), (-3, MINOR), (-7, MAJOR)],
         arp=[0, 1, 2, 3, 4, 3, 2, 1], arp_step=0.5, bass="x.......", drums=("", "", ""),
         lead=False, bright=800, mood=0.5),
]


def freq(midi):
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


def chord_notes(key, root, quality):
    third = 4 if quality == MAJOR else 3
    base = key + root
    return [base, base + third, base + 7, base + 12, base + 12 + third]


class Mix:
    """Stereo circular buffer of a whole loop."""

    def __init__(self, seconds):
        self.n = int(round(seconds * RATE))
        self.buf = np.zeros((self.n, 2))

    def add(self, start_s, sig, pan=0.0, gain=1.0):
        start = int(round(start_s * RATE)) % self.n
        idx = (start + np.arange(len(sig))) % self.n
        left = gain * np.sqrt(0.5 * (1 - pan))
        right = gain * np.sqrt(0.5 * (1 + pan))
        np.add.at(self.buf[:, 0], idx, sig * left)
        np.add.at(self.buf[:, 1], idx, sig * right)


def adsr(n, a, d, s, r):
    t = np.arange(n) / RATE
    dur = n / RATE
    env = np.where(t < a, t / max(a, 1e-6), s + (1 - s) * np.exp(-(t - a) / max(d, 1e-6)))
    rel = np.clip((dur - t) / max(r, 1e-6), 0, 1)
    return env * rel


def pad_voice(f, seconds, bright, rnd):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    out = np.zeros(n)
    for detune in (-0.12, 0.0, 0.13):
        ff = f * 2 ** (detune / 12)
        ph = rnd.random() * 6.28
        k = 1
        while ff * k < bright * 1.8 and k <= 12:
            roll = 1.0 / (1.0 + (ff * k / bright) ** 2)
            out += roll / k * np.sin(2 * np.pi * ff * k * t + ph * k)
            k += 1
    return out * adsr(n, min(1.2, seconds * 0.3), 1.0, 0.8, min(1.5, seconds * 0.4)) / 3


def pluck(f, seconds, decay):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    x = np.sin(2 * np.pi * f * t) + 0.35 * np.sin(4 * np.pi * f * t) * np.exp(-t / (decay * 0.5)) \
        + 0.15 * np.sin(6 * np.pi * f * t) * np.exp(-t / (decay * 0.3))
    return x * np.minimum(t / 0.004, 1) * np.exp(-t / decay) * np.clip((seconds - t) / 0.02, 0, 1)


def bass_note(f, seconds):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    x = np.tanh(1.8 * (np.sin(2 * np.pi * f * t) + 0.3 * np.sin(4 * np.pi * f * t)))
    return x * adsr(n, 0.005, 0.15, 0.6, 0.03)


def lead_note(f, seconds):
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    vib = 0.004 * np.sin(2 * np.pi * 5.5 * t) * np.clip((t - 0.15) / 0.2, 0, 1)
    ph = 2 * np.pi * f * np.cumsum(1 + vib) / RATE
    x = np.sin(ph) + 0.5 * np.sin(2 * ph) + 0.25 * np.sin(3 * ph) + 0.12 * np.sin(4 * ph)
    return x * adsr(n, 0.02, 0.3, 0.7, 0.08)


def kick():
    secs = 0.35
    t = np.arange(int(secs * RATE)) / RATE
    f = 45 + 90 * np.exp(-t / 0.03)
    return np.sin(2 * np.pi * np.cumsum(f) / RATE) * np.exp(-t / 0.12)


def snare(rnd):
    secs = 0.25
    n = int(secs * RATE)
    t = np.arange(n) / RATE
    nz = common.fft_filter(rnd.standard_normal(n), RATE, lo=1200, hi=7000)
    nz /= np.max(np.abs(nz))
    return (0.8 * nz * np.exp(-t / 0.06) + 0.5 * np.sin(2 * np.pi * 190 * t) * np.exp(-t / 0.04))


def hat(rnd):
    secs = 0.08
    n = int(secs * RATE)
    t = np.arange(n) / RATE
    nz = common.fft_filter(rnd.standard_normal(n), RATE, lo=7000)
    nz /= np.max(np.abs(nz))
    return nz * np.exp(-t / 0.015)


def reverb(x, seconds, name, wet):
    """Circular convolution with a decaying noise tail: seamless at the loop point."""
    rnd = common.rng(name + "-reverb")
    n = len(x)
    m = int(2.5 * RATE)
    t = np.arange(m) / RATE
    out = np.empty_like(x)
    for ch in range(2):
        ir = np.zeros(n)
        tail = rnd.standard_normal(m) * np.exp(-t / (seconds / 3.0))
        tail = common.fft_filter(tail, RATE, hi=5000)
        ir[:m] = tail / np.sqrt(np.sum(tail ** 2))
        out[:, ch] = np.fft.irfft(np.fft.rfft(x[:, ch]) * np.fft.rfft(ir), n=n)
    return x + wet * out


def echo(x, delay_s, feedback, taps=4):
    out = x.copy()
    d = int(round(delay_s * RATE))
    g = 1.0
    for k in range(1, taps + 1):
        g *= feedback
        shifted = np.roll(x, d * k, axis=0)
        if k % 2:
            shifted = shifted[:, ::-1]  # ping-pong
        out += g * shifted
    return out


def make_lead_phrase(rnd, chords, key, bars_per_phrase, steps_per_bar):
    """A repeating melody: chord tones on strong steps, scale steps between."""
    notes = []
    prev = key + 12
    for bar in range(bars_per_phrase):
        root, quality = chords[bar % len(chords)]
        tones = chord_notes(key + 12, root, quality)[:4]
        for step in range(steps_per_bar):
            if rnd.random() < (0.25 if step % 2 else 0.1):
                notes.append(None)
                continue
            if step % 4 == 0:
                target = tones[int(rnd.integers(0, len(tones)))]
            else:
                target = prev + int(rnd.choice([-2, -1, 1, 2, 3]))
            target = int(np.clip(target, key + 7, key + 24))
            notes.append(target)
            prev = target
    return notes


def render(track):
    name = track["path"]
    rnd = common.rng(name)
    beat = 60.0 / track["bpm"]
    bar = 4 * beat
    bars = track["bars"]
    mix = Mix(bars * bar)
    pads = Mix(bars * bar)
    chords = track["chords"]
    key = track["key"]
    intro = 4  # bars before drums and lead come in (and again after the loop point)

    for b in range(bars):
        root, quality = chords[b % len(chords)]
        tones = chord_notes(key, root, quality)
        t0 = b * bar
        # Pad: three chord tones, held just over the bar so chords overlap.
        for k, m in enumerate(tones[:3]):
            pads.add(t0, pad_voice(freq(m), bar * 1.15, track["bright"], rnd), pan=(k - 1) * 0.5, gain=0.22)
        pads.add(t0, pad_voice(freq(tones[0] - 12), bar * 1.1, track["bright"] * 0.6, rnd), gain=0.16)
        # Arpeggio.
        step = track["arp_step"] * beat
        steps = int(round(bar / step))
        for s in range(steps):
            idx = track["arp"][s % len(track["arp"])]
            m = tones[idx % len(tones)] + 12
            mix.add(t0 + s * step, pluck(freq(m), min(step * 3, 0.8), 0.18 + 0.1 * track["mood"]),
                    pan=0.35 * np.sin(s * 0.9), gain=0.10)
        # Bass on 8th notes.
        for s, c in enumerate(track["bass"]):
            if c == "x":
                m = tones[0] - 12 if s % 4 != 3 else tones[2] - 12
                if m > key - 2:
                    m -= 12
                mix.add(t0 + s * beat / 2, bass_note(freq(m), beat / 2 * 0.95), gain=0.22 * track["mood"])
        # Drums after the intro.
        if b >= intro or track["mood"] < 0.8:
            kick_p, snare_p, hat_p = track["drums"]
            for s in range(16):
                ts = t0 + s * beat / 4
                if kick_p and kick_p[s] == "x":
                    mix.add(ts, kick(), gain=0.45 * track["mood"])
                if snare_p and snare_p[s] == "x" and b >= intro:
                    mix.add(ts, snare(rnd), pan=0.05, gain=0.25)
                if hat_p and hat_p[s] == "x" and b >= 2:
                    mix.add(ts, hat(rnd), pan=0.3, gain=0.06 + 0.02 * (s % 4 == 2))

    if track["lead"]:
        steps_per_bar = 8
        step = bar / steps_per_bar
        phrase_a = make_lead_phrase(rnd, chords, key, 4, steps_per_bar)
        phrase_b = make_lead_phrase(rnd, chords, key, 4, steps_per_bar)
        order = [phrase_a, phrase_a, phrase_b, phrase_a]
        b = intro
        k = 0
        while b + 4 <= bars - 4:
            phrase = order[k % len(order)]
            for i, m in enumerate(phrase):
                if m is None:
                    continue
                # Hold until the next note (up to a beat and a half).
                hold = 1
                while i + hold < len(phrase) and phrase[i + hold] is None and hold < 3:
                    hold += 1
                mix.add(b * bar + i * step, lead_note(freq(m), hold * step * 0.95), pan=-0.1, gain=0.09)
            b += 4
            k += 1

    pad_bus = common.fft_filter(pads.buf, RATE, lo=60, hi=track["bright"] * 2)
    out = echo(mix.buf, beat * 0.75, 0.35) + pad_bus
    out = reverb(out, 2.2 - 0.8 * track["mood"], name, 0.35)
    out = common.fft_filter(out, RATE, lo=30)
    out = np.tanh(1.2 * out / np.max(np.abs(out))) / np.tanh(1.2) * 0.85
    return start_quiet(out)


def start_quiet(x):
    """Rotate the loop (by at most 50 ms) to where both channels are near zero,
    so the seam the player hears on each repeat falls on a quiet sample."""
    window = int(0.05 * RATE)
    score = np.abs(x[:window, 0]) + np.abs(x[:window, 1]) + np.abs(x[1:window + 1] - x[:window]).sum(axis=1)
    return np.roll(x, -int(np.argmin(score)), axis=0)


def main():
    root = common.data_dir()
    for track in TRACKS:
        common.encode_ogg(root, track["path"], render(track), RATE, QUALITY, loop=True)
        print("music", track["path"])


if __name__ == "__main__":
    main()
