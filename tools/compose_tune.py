#!/usr/bin/env python3
"""Writes tune/notes.txt from tune/score.txt and checks the table's facts.

The program never runs this: notes.txt is what is built in. Run it after
changing the score:  python3 tools/compose_tune.py
"""
import pathlib
import sys

here = pathlib.Path(__file__).parent.parent / "tune"
NAMES = {'C': 0, 'C#': 1, 'D': 2, 'Eb': 3, 'E': 4, 'F': 5, 'F#': 6, 'G': 7, 'G#': 8, 'A': 9, 'Bb': 10, 'B': 11}
TICK, UNIT = 65536, 2048


def read_codes():
    """The score's marks and each code's tone length in units (32 a tick), from codes.txt, as the player reads it."""
    marks, units = {}, {}
    for line in (here / 'codes.txt').read_text().splitlines():
        if not line.strip() or line.startswith('#'):
            continue
        code, ticks, _, mark = line.split()
        units[int(code)] = round(float(ticks) * 32)
        if mark != '-':
            marks[mark] = int(code)
    return marks, units


CODES, UNITS = read_codes()


def frequency(name):
    split = 2 if len(name) > 2 and name[1] in '#b' else 1
    key = 12 * (int(name[split:]) + 1) + NAMES[name[:split]]
    return round(439 * 2 ** ((key - 69) / 12))  # equal temperament, A4 = 439 Hz


def parse(score):
    pairs = []
    for line in score.splitlines():
        if line.lstrip().startswith('#'):
            continue
        for token in line.split():
            if token == '|':
                continue
            if token in '-.':
                pairs.append((0, 6 if token == '-' else 3))
            elif token[-1] in CODES:
                pairs.append((frequency(token[:-1]), CODES[token[-1]]))
            else:
                pairs.append((frequency(token), 6))
    return pairs


def next_boundary(t):
    return (t // TICK + 1) * TICK


def play(pairs, phase):
    """The tune's length in seconds and its most waiting tones, timed as the program times it."""
    t = start = phase
    schedule = []
    most_waiting = 0
    for f, code in pairs:
        t = next_boundary(t)
        if f == 0:
            t = next_boundary(t)
            continue
        if schedule:
            last_end = sum(schedule[-1]) * UNIT
            off = next_boundary(last_end) + TICK
        if not schedule or t >= off:
            t = next_boundary(t)
            begin = t // UNIT + 1
        elif t >= last_end:
            begin = t // UNIT + 1
        else:
            begin = sum(schedule[-1])
        schedule.append((begin, UNITS[code]))
        most_waiting = max(most_waiting, sum(1 for s, _ in schedule[-40:] if s * UNIT > t))
    return (sum(schedule[-1]) * UNIT - start) / 1193182, most_waiting


def main():
    pairs = parse((here / 'score.txt').read_text())
    tones = [p for p in pairs if p[0]]
    longest = run = 0
    for f, _ in pairs:
        run = run + 1 if f else 0
        longest = max(longest, run)
    timings = [play(pairs, phase) for phase in range(0, TICK, 512)]
    print(f'{len(pairs)} pairs, {len(tones)} tones, {len(set(f for f, _ in tones))} frequencies, '
          f'longest run {longest}, {min(t for t, _ in timings):.3f} to {max(t for t, _ in timings):.3f} s, '
          f'at most {max(w for _, w in timings)} waiting')
    (here / 'notes.txt').write_text(''.join(f'{f},{c}\n' for f, c in pairs) + '-1,-1\n')


if __name__ == '__main__':
    sys.exit(main())
