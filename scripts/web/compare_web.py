#!/usr/bin/env python3
"""The web games' scripted runs (browser_tests.mjs wrote their traces and
screenshots to OUTDIR/GAME/web/) against the Linux games' runs of the same
script, seed and step, with the Windows tests' comparisons: zeltiles' traces
equal tick for tick (the sounds in order) and its screenshots pixel for
pixel; the 3D games' traces within the Windows tests' tolerance and their
screenshots within the picture tolerance.

usage: compare_web.py NATIVE_DIST OUTDIR SOURCE_DIR GAME..."""
import os
import resource
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "windows"))
import play_windows  # noqa: E402
from play_windows import Display, Failure  # noqa: E402


def sound_runs(lines):
    """The sounds started, in order, a sound started again right after
    itself counted once."""
    runs = []
    for name in play_windows.sounds_played(lines):
        if not runs or runs[-1] != name:
            runs.append(name)
    return runs


def compare(native, outdir, source, game):
    args, shots = play_windows.runs(source)[game]
    web = os.path.join(outdir, game, "web")
    with open(os.path.join(web, "trace.jsonl")) as f:
        web_lines = [line for line in f.read().splitlines() if line]
    web_shots = sorted(os.path.join(web, "shots", name) for name in os.listdir(os.path.join(web, "shots")))
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with Display() as display:
        linux_lines, linux_shots = play_windows.play(display, [os.path.join(native, game, game), *args],
                                                     os.path.join(native, game), os.path.join(outdir, game, "linux"),
                                                     shots)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    # Every child's CPU time (the X server's too) over the run: an upper
    # bound of the Linux game's own time per step, for the web's figure.
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    if linux_lines:
        print(f"figures {game}: Linux run {cpu * 1000 / len(linux_lines):.3f} ms CPU per step with its picture "
              f"({len(linux_lines)} steps, the X server included)")
    problems = []
    if game == "zeltiles":
        # A repeated sound starts again once it has ended on the real clock;
        # the ticks are late by different amounts on a loaded machine, so how
        # often one repeats in a row follows the load (Linux against Linux as
        # well). The sounds are compared in order, each run of one sound as
        # one; every other field tick for tick.
        if sound_runs(linux_lines) != sound_runs(web_lines):
            problems.append(f"the sounds played differ:\n  linux: {sound_runs(linux_lines)}\n"
                            f"  web:   {sound_runs(web_lines)}")
        linux_lines = [play_windows.SOUNDS.sub('"Sounds":[]', line) for line in linux_lines]
        web_lines = [play_windows.SOUNDS.sub('"Sounds":[]', line) for line in web_lines]
    problems += [p.replace("under Wine", "on the web").replace("wine: ", "web:  ")
                 for p in play_windows.compare_traces(game, linux_lines, web_lines)]
    if len(linux_shots) != len(shots) or len(web_shots) != len(shots):
        problems.append(f"screenshots: {len(linux_shots)} on Linux, {len(web_shots)} on the web, {len(shots)} asked for")
    for a, b in zip(linux_shots, web_shots):
        problems += [p.replace("under Wine", "on the web") for p in
                     play_windows.compare_pictures(a, b, exact=(game == "zeltiles"))]
    return problems, f"{len(linux_lines)} trace lines"


def main():
    if len(sys.argv) < 5:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    native, outdir, source = (os.path.abspath(path) for path in sys.argv[1:4])
    failed = 0
    for game in sys.argv[4:]:
        try:
            problems, summary = compare(native, outdir, source, game)
        except (Failure, OSError) as failure:
            problems, summary = [str(failure)], ""
        if problems:
            failed += 1
            print(f"FAIL compare {game}:\n" + "\n".join(problems[:20]))
        else:
            print(f"ok compare {game}: {summary}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
