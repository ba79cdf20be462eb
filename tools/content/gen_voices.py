#!/usr/bin/python3
"""Voice lines: espeak-ng speech through a radio-style sox chain.

Adding a line is one row of VOICES: (path, text, voice, words per minute,
pitch 0-99, style).  Styles:
  radio     band-pass 300-3400 Hz, compand, light overdrive, hiss, squelch clicks
  computer  the ship's computer: narrower band, flanged, no hiss
  body      grunts of the on-foot body: plain, slightly compressed
Output: mono 22050 Hz Ogg Vorbis.
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import common  # noqa: E402
import gen_missions  # noqa: E402

RATE = 22050
QUALITY = 1

VESSA = "en-us+f3"          # mission control
COMPUTER = "en-us+robosoft"  # the ship's computer
WING_A = "en-us+m3"
WING_B = "en-gb+m1"
WING_C = "en-us+m7"
WING_D = "en-gb-scotland+m2"
COMMANDER = "en-gb+m4"

VOICES = [
    # Mission success and failure (channel 0).
    ("Sounds/vessa_success1.ogg", "Mission accomplished. Good work out there, pilot.", VESSA, 160, 62, "radio"),
    ("Sounds/vessa_success2.ogg", "All objectives complete. Bring it home.", VESSA, 160, 58, "radio"),
    ("Sounds/vessa_success3.ogg", "Outstanding flying. Command sends its thanks.", VESSA, 155, 64, "radio"),
    ("Sounds/vessa_fail1.ogg", "Mission failed. Pull back, pilot.", VESSA, 150, 55, "radio"),
    ("Sounds/vessa_fail2.ogg", "We have lost this one. Return to base.", VESSA, 150, 52, "radio"),
    ("Sounds/vessa_fail3.ogg", "Objective lost. Abort the mission.", VESSA, 155, 56, "radio"),
    # Ship computer (channel 1).
    ("Sounds/computer_warning1.ogg", "Warning. Hostile contact detected.", COMPUTER, 150, 40, "computer"),
    ("Sounds/computer_warning2.ogg", "Warning. Shields down. Hull damage.", COMPUTER, 150, 40, "computer"),
    ("Sounds/computer_warning3.ogg", "Warning. System failure imminent.", COMPUTER, 150, 40, "computer"),
    ("Sounds/computer_warning4.ogg", "Warning. Incoming fire.", COMPUTER, 150, 40, "computer"),
    # Kill chatter (channel 2).
    ("Sounds/blewaway1.ogg", "Ha! You blew him away!", WING_A, 175, 45, "radio"),
    ("Sounds/blewaway2.ogg", "Blew him away!", WING_B, 170, 50, "radio"),
    ("Sounds/niceshot1.ogg", "Nice shot!", WING_A, 170, 48, "radio"),
    ("Sounds/niceshot2.ogg", "Nice shot, pilot!", WING_C, 170, 40, "radio"),
    ("Sounds/niceshot3.ogg", "Oh, nice shooting!", WING_D, 165, 52, "radio"),
    ("Sounds/toast1.ogg", "He's toast!", WING_B, 175, 46, "radio"),
    ("Sounds/toast2.ogg", "That one's toast.", WING_C, 170, 42, "radio"),
    ("Sounds/greatshot1.ogg", "Great shot!", WING_A, 170, 50, "radio"),
    ("Sounds/greatshot2.ogg", "Great shot! Scratch one.", WING_D, 170, 46, "radio"),
    ("Sounds/greatshot3.ogg", "Great shooting!", WING_B, 170, 54, "radio"),
    ("Sounds/greatshot5.ogg", "What a great shot!", WING_C, 170, 44, "radio"),
    ("Sounds/spacetrash1.ogg", "Now he's just space trash.", WING_A, 165, 42, "radio"),
    ("Sounds/wasted1.ogg", "Wasted!", WING_D, 170, 48, "radio"),
    ("Sounds/wasted2.ogg", "You wasted him!", WING_B, 170, 44, "radio"),
    ("Sounds/wasted3.ogg", "He's wasted. Next target.", WING_C, 170, 40, "radio"),
    # Contacts ahead.
    ("Sounds/enemyahead1.ogg", "Enemy ahead!", WING_A, 170, 46, "radio"),
    ("Sounds/enemyahead2.ogg", "Enemy fighters dead ahead.", WING_B, 165, 48, "radio"),
    ("Sounds/upahead1.ogg", "Bandits up ahead.", WING_C, 165, 42, "radio"),
    ("Sounds/upahead2.ogg", "Contacts up ahead, look sharp.", WING_D, 165, 50, "radio"),
    ("Sounds/upahead3.ogg", "Heads up, hostiles ahead.", WING_A, 170, 44, "radio"),
    ("Sounds/inrange1.ogg", "Target in range.", WING_B, 165, 50, "radio"),
    ("Sounds/inrange2.ogg", "You're in range. Take the shot!", WING_C, 170, 42, "radio"),
    ("Sounds/onsix.ogg", "Check six! He's on your six!", WING_A, 180, 50, "radio"),
    ("Sounds/ontail.ogg", "Bandit on your tail!", WING_D, 180, 52, "radio"),
    ("Sounds/onleft1.ogg", "On your left!", WING_A, 175, 48, "radio"),
    ("Sounds/onleft2.ogg", "Bandit, left side!", WING_B, 175, 50, "radio"),
    ("Sounds/onleft3.ogg", "Break left!", WING_C, 180, 44, "radio"),
    ("Sounds/onleft4.ogg", "Watch your left!", WING_D, 175, 50, "radio"),
    ("Sounds/onright1.ogg", "On your right!", WING_A, 175, 48, "radio"),
    ("Sounds/onright2.ogg", "Bandit, right side!", WING_B, 175, 50, "radio"),
    ("Sounds/onright3.ogg", "Break right!", WING_C, 180, 44, "radio"),
    ("Sounds/itmissed1.ogg", "It missed!", WING_A, 175, 50, "radio"),
    ("Sounds/itmissed2.ogg", "Phew, it missed you.", WING_D, 165, 48, "radio"),
    ("Sounds/missilemiss1.ogg", "Missile missed!", WING_B, 175, 50, "radio"),
    ("Sounds/missilemiss2.ogg", "The missile went wide.", WING_C, 170, 44, "radio"),
    ("Sounds/missilelock1.ogg", "Missile lock! Evade!", VESSA, 180, 60, "radio"),
    # The on-foot body (channel 3): deaths, jumps and pains.
    ("Sounds/DEATH1.ogg", "aaaaaargh", "en-us+m3", 110, 30, "body"),
    ("Sounds/DEATH2.ogg", "uuuuaagh", "en-us+m1", 100, 25, "body"),
    ("Sounds/DEATH3.ogg", "nooo", "en-gb+m2", 100, 35, "body"),
    ("Sounds/DEATH4.ogg", "gaaaah", "en-us+m7", 110, 20, "body"),
    ("Sounds/jump1.ogg", "hup", "en-us+m3", 200, 45, "body"),
    ("Sounds/jump2.ogg", "hah", "en-us+m1", 200, 40, "body"),
    ("Sounds/jump3.ogg", "hmm", "en-gb+m2", 200, 42, "body"),
    ("Sounds/jump4.ogg", "yah", "en-us+m7", 200, 38, "body"),
    ("Sounds/PAIN1.ogg", "ugh", "en-us+m3", 180, 40, "body"),
    ("Sounds/PAIN2.ogg", "ow", "en-us+m1", 180, 50, "body"),
    ("Sounds/PAIN3.ogg", "argh", "en-gb+m2", 170, 35, "body"),
    ("Sounds/PAIN4.ogg", "oof", "en-us+m7", 180, 30, "body"),
    ("Sounds/PAIN5.ogg", "unh", "en-us+m3", 170, 45, "body"),
    ("Sounds/PAIN6.ogg", "aah", "en-us+m1", 180, 55, "body"),
    # Campaign radio: the commander's briefing and trigger lines of the levels.
    ("Sounds/commander_intro.ogg",
     "This is Commander Hale. Pirates have cut the supply lane to Talvok station. "
     "Clear the lane and escort the convoy home. Good hunting, pilot.", COMMANDER, 150, 35, "radio"),
    ("Sounds/trigger_01.ogg", "Convoy is on approach. Keep them covered.", VESSA, 160, 58, "radio"),
    ("Sounds/trigger_02.ogg", "Pirate fighters inbound from the asteroid field.", WING_B, 165, 48, "radio"),
    ("Sounds/trigger_03.ogg", "The freighter is taking fire. Get over there!", COMMANDER, 165, 38, "radio"),
    ("Sounds/trigger_04.ogg", "Nav point reached. Scanning the area.", VESSA, 160, 60, "radio"),
    ("Sounds/trigger_05.ogg", "Capital ship detected. Target its engines.", COMMANDER, 155, 36, "radio"),
    ("Sounds/trigger_06.ogg", "Jump gate is open. All ships, fall back.", VESSA, 160, 56, "radio"),
]

# The campaign's lines: each mission's commander briefing and its radio
# triggers, texts and speakers from the mission table.
SPEED = {gen_missions.HALE: (150, 35), gen_missions.VESSA: (160, 58), gen_missions.WING: (165, 48),
         gen_missions.SCOUT: (165, 42)}
VOICES += [(path, text, voice) + SPEED[voice] + ("radio",) for path, text, voice in gen_missions.voice_lines()]

SOX_CHAIN = {
    "radio": ["highpass", "-2", "300", "highpass", "-2", "300", "lowpass", "-2", "3400", "lowpass", "-2", "3400",
              "compand", "0.005,0.15", "6:-60,-50,-30,-15,0,-6", "-3", "-40", "0.05",
              "overdrive", "6", "20"],
    "computer": ["highpass", "-2", "400", "lowpass", "-2", "3000", "flanger", "2", "1", "0", "60", "2", "sine",
                 "compand", "0.01,0.2", "6:-60,-50,-30,-15,0,-6", "-3"],
    "body": ["highpass", "-2", "80", "compand", "0.01,0.2", "6:-60,-50,-30,-12,0,-6", "-3",
             "reverb", "15", "50", "30"],
}


def speak(text, voice, wpm, pitch, wav):
    subprocess.run(["espeak-ng", "-v", voice, "-s", str(wpm), "-p", str(pitch), "-w", wav, text],
                   check=True, stdout=subprocess.DEVNULL)


def process(raw, out, style):
    # -R: sox's repeatable mode (any dither/random effect uses fixed seeds).
    subprocess.run(["sox", "-R", "-V1", raw, "-r", str(RATE), "-c", "1", "-b", "16", out] + SOX_CHAIN[style] +
                   ["rate", str(RATE), "norm", "-1"],
                   check=True)


def squelch(rel, n):
    """Short band-limited noise burst of a radio key-up."""
    burst = common.rng(rel + "-squelch").standard_normal(n)
    burst = common.fft_filter(burst, RATE, lo=1500, hi=4000)
    burst *= np.hanning(n)
    return 0.25 * burst / max(np.max(np.abs(burst)), 1e-9)


def finish(rel, x, style):
    """Trim silence, add radio dressing, fade both ends."""
    loud = np.where(np.abs(x) > 0.02)[0]
    if len(loud):
        x = x[max(0, loud[0] - int(0.02 * RATE)):loud[-1] + int(0.08 * RATE)]
    if style == "radio":
        n_pre = int(0.06 * RATE)
        pad = np.zeros(int(0.03 * RATE))
        x = np.concatenate([squelch(rel + "a", n_pre), pad, x, pad, squelch(rel + "b", int(0.05 * RATE))])
        hiss = common.rng(rel + "-hiss").standard_normal(len(x))
        hiss = common.fft_filter(hiss, RATE, lo=400, hi=3400)
        x = x + 0.025 * hiss / max(np.max(np.abs(hiss)), 1e-9)
    return common.fade_edges(common.normalise(x, 0.85), RATE, 0.003, 0.02)


def main():
    root = common.data_dir()
    done = set()
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        mid = os.path.join(tmp, "mid.wav")
        for rel, text, voice, wpm, pitch, style in VOICES:
            if rel in done:
                continue
            done.add(rel)
            speak(text, voice, wpm, pitch, raw)
            process(raw, mid, style)
            x, rate = common.read_wav(mid)
            assert rate == RATE and x.ndim == 1, rel
            common.encode_ogg(root, rel, finish(rel, x, style), RATE, QUALITY)
    print("voices: %d" % len(done))


if __name__ == "__main__":
    main()
