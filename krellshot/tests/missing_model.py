#!/usr/bin/env python3
"""A game folder without the player's legs model: start-up ends with the
quoted message and a non-zero exit, before the game loop.

usage: missing_model.py KRELLSHOT OUTDIR"""
import os
import shutil
import subprocess
import sys


def main():
    exe, outdir = sys.argv[1:3]
    game_dir = os.path.dirname(os.path.abspath(exe))
    copy = os.path.join(outdir, "game")
    shutil.rmtree(copy, ignore_errors=True)
    shutil.copytree(game_dir, copy, ignore=shutil.ignore_patterns("krellshot"))
    os.remove(os.path.join(copy, "models", "players", "razor", "lower.md3"))
    trace = os.path.join(outdir, "trace.jsonl")
    if os.path.exists(trace):
        os.remove(trace)
    result = subprocess.run([exe, "--headless", "--frames", "5", "--data", copy, "--trace", trace],
                            capture_output=True, text=True, timeout=240)
    # The name as the game writes it, with its own separators.
    expected = ('File not found: "models\\players\\razor\\lower.md3"',
                'File not found: "models/players/razor/lower.md3"')
    ok = result.returncode != 0 and any(e in result.stdout and e in result.stderr for e in expected)
    ok = ok and not os.path.exists(trace)
    if not ok:
        print("exit", result.returncode, "\nstdout:", result.stdout, "\nstderr:", result.stderr)
        sys.exit(1)
    print("ok:", result.stderr.strip())


if __name__ == "__main__":
    main()
