"""Writes the game's two music loops as scores the engine renders with its synth.

Run: python3 tools/music/compose.py   (rewrites assets/music/play.json and assets/music/menu.json)

A score is a tempo, a length in beats, named instruments (sound parameters, as in
assets/sounds) and notes [instrument, beat, MIDI key (0: the instrument's own pitch), length in
beats, velocity]. Both loops are our own: a driving one for the lane and a calm one for the
start screen, the shop and the panels.
"""
import json
import os

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "music")

A, C, D, E, F, G = 57, 60, 62, 64, 65, 67  # MIDI keys of the octave below and around middle C


def chord(root, kind):
    return [root + i for i in {"min": (0, 3, 7), "maj": (0, 4, 7), "maj7": (0, 4, 7, 11),
                               "min7": (0, 3, 7, 10), "6": (0, 4, 7, 9)}[kind]]


def play_loop():
    bpm, bars = 126, 8
    progression = [(A, "min"), (F - 12, "maj"), (C, "maj"), (G - 12, "maj"),
                   (A, "min"), (F - 12, "maj"), (G - 12, "maj"), (E - 12, "maj")]
    inst = {
        "bass": {"waveform": "triangle", "frequency": 110, "attack": 0.004, "decay": 0.08, "sustain": 0.6,
                 "release": 0.05, "volume": 0.75},
        "arp": {"waveform": "square", "frequency": 440, "attack": 0.002, "decay": 0.05, "sustain": 0.35,
                "release": 0.04, "volume": 0.16},
        "lead": {"waveform": "triangle", "frequency": 440, "attack": 0.01, "decay": 0.1, "sustain": 0.7,
                 "release": 0.1, "volume": 0.38, "vibrato": 0.15, "vibratoRate": 5.5},
        "kick": {"waveform": "sine", "frequency": 150, "frequencyEnd": 45, "attack": 0.001, "decay": 0.06,
                 "sustain": 0.4, "release": 0.06, "volume": 0.85, "noise": 0.05},
        "snare": {"waveform": "noise", "frequency": 3200, "frequencyEnd": 1500, "attack": 0.001, "decay": 0.05,
                  "sustain": 0.3, "release": 0.06, "volume": 0.32},
        "hat": {"waveform": "noise", "frequency": 9000, "attack": 0.001, "decay": 0.015, "sustain": 0.2,
                "release": 0.015, "volume": 0.12},
    }
    notes = []
    melody = {4: [(0, 76, 1.5), (1.5, 74, 0.5), (2, 72, 1), (3, 71, 1)],
              5: [(0, 72, 1.5), (1.5, 71, 0.5), (2, 69, 2)],
              6: [(0, 71, 1), (1, 72, 1), (2, 74, 1.5), (3.5, 76, 0.5)],
              7: [(0, 75, 2), (2, 71, 1), (3, 68, 1)]}
    for bar, (root, kind) in enumerate(progression):
        b0 = bar * 4
        tones = chord(root + 12, kind)
        for e in range(8):  # eighth-note bass, root and octave
            notes.append(["bass", b0 + e / 2, root - 12 + (12 if e % 4 == 3 else 0), 0.45, 0.9 if e % 2 == 0 else 0.7])
        for s in range(16):  # sixteenth-note arpeggio up and down the chord
            order = tones + tones[-2:0:-1]
            notes.append(["arp", b0 + s / 4, order[s % len(order)] + 12, 0.22, 1.0 if s % 4 == 0 else 0.6])
        for beat in range(4):
            notes.append(["kick", b0 + beat, 0, 0.3, 1.0])
            if beat % 2 == 1:
                notes.append(["snare", b0 + beat, 0, 0.25, 1.0])
            notes.append(["hat", b0 + beat + 0.5, 0, 0.1, 1.0])
        for at, key, length in melody.get(bar, []):
            notes.append(["lead", b0 + at, key, length, 1.0])
    return {"bpm": bpm, "beats": bars * 4, "instruments": inst, "notes": notes}


def menu_loop():
    bpm, bars = 88, 8
    progression = [(C, "maj7"), (A, "min7"), (F, "maj7"), (G, "6"),
                   (C, "maj7"), (A, "min7"), (D, "min7"), (G, "6")]
    inst = {
        "pad": {"waveform": "triangle", "frequency": 440, "attack": 0.35, "decay": 0.5, "sustain": 0.7,
                "release": 0.6, "volume": 0.13, "vibrato": 0.08, "vibratoRate": 4},
        "bell": {"waveform": "sine", "frequency": 440, "attack": 0.002, "decay": 0.35, "sustain": 0.15,
                 "release": 0.3, "volume": 0.3},
        "bass": {"waveform": "sine", "frequency": 110, "attack": 0.01, "decay": 0.2, "sustain": 0.6,
                 "release": 0.2, "volume": 0.5},
        "tick": {"waveform": "noise", "frequency": 7000, "attack": 0.001, "decay": 0.01, "sustain": 0.1,
                 "release": 0.01, "volume": 0.05},
    }
    notes = []
    bells = [[0, 2, 3], [0.5, 2, 3.5], [1, 2.5], [0, 1.5, 3]]
    for bar, (root, kind) in enumerate(progression):
        b0 = bar * 4
        tones = chord(root, kind)
        for t in tones:
            notes.append(["pad", b0, t, 4.0, 0.8])
        notes.append(["bass", b0, root - 24, 1.8, 1.0])
        notes.append(["bass", b0 + 2.5, root - 24 + 7, 1.4, 0.7])
        for i, at in enumerate(bells[bar % 4]):
            notes.append(["bell", b0 + at, tones[(bar + i * 2) % len(tones)] + 12, 1.0, 0.9 - 0.15 * i])
        for beat in range(4):
            notes.append(["tick", b0 + beat + 0.5, 0, 0.1, 1.0])
    return {"bpm": bpm, "beats": bars * 4, "instruments": inst, "notes": notes}


def write(name, score):
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, name + ".json"), "w", encoding="utf-8") as f:
        json.dump(score, f, separators=(",", ":"))
        f.write("\n")


if __name__ == "__main__":
    write("play", play_loop())
    write("menu", menu_loop())
