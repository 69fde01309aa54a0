#!/usr/bin/env python3
"""Alt+Enter in krellshot under a window manager (as on a desktop), with the
mouse untouched: each switch between the window and the full screen moves
the window against the pointer, and the game takes none of that as the
player's motion. Over four switches the aim stays where it was.

Every wait is on the trace or the window's geometry, bounded by a deadline
that only limits how long a failure takes to show.

usage: display_switch_play.py KRELLSHOT OUTDIR"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "test_support"))
from window_harness import run_play  # noqa: E402

WINDOW_SIZE = (800, 600)
SCREEN_SIZE = (1280, 1024)
SWITCH_SECONDS = 60.0  # bounds a switch that never comes; a working one takes a moment
# After the window manager has changed the window, the steps in which the
# pointer's reports of it (and of the game's moves of the pointer) come in:
# the game's steps follow the real clock, 60 a second.
STEPS_AFTER_SWITCH = 30

PROBLEMS = []


def check(condition, message):
    if not condition:
        PROBLEMS.append(message)


def size_of(display, window):
    size = re.search(r"Geometry: (\d+)x(\d+)", display.xdo("getwindowgeometry", window))
    return (int(size[1]), int(size[2])) if size else None


def play(display, game):
    window = game.wait_window("^krellshot$")
    game.wait_for("the window at its size", lambda: game.steps and size_of(display, window) == WINDOW_SIZE)
    game.wait_steps("steps with the focus", STEPS_AFTER_SWITCH)
    aim = game.last["player"]["aim"]
    for switch, size in enumerate([SCREEN_SIZE, WINDOW_SIZE, SCREEN_SIZE, WINDOW_SIZE], 1):
        display.xdo("key", "alt+Return")
        game.wait_for(f"switch {switch} to {size[0]} x {size[1]}", lambda: size_of(display, window) == size,
                      SWITCH_SECONDS)
        game.wait_steps(f"steps after switch {switch}", STEPS_AFTER_SWITCH)
        aims = sorted({s["player"]["aim"] for s in game.steps})
        if aims != [aim]:
            check(False, f"after switch {switch} the aim, {aim} before, took the values {aims}")
            break
    display.xdo("key", "Escape")
    code = game.wait_exit()
    check(code == 0, f"krellshot exited with {code}")


def main():
    game = run_play(play, PROBLEMS, with_window_manager=True)
    print(f"ok: {len(game.steps)} steps over four switches, the aim held")


if __name__ == "__main__":
    main()
