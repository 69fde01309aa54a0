#!/usr/bin/env python3
"""zeltiles as a player meets it: the built game started from its folder with
--window on an X server of its own and driven by real key events through the
X test extension (xdotool). A tap of Space shorter than a tick starts the game
from the title, a held Right arrow walks the hero 3 pixels a tick, and a tap
of Escape ends the program with its music player. Every wait polls the trace
(or the process) until its condition holds.

usage: real_window.py ZELTILES GAME_FOLDER OUTDIR"""
import os
import re
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "test_support"))
from window_harness import Display, Failure  # noqa: E402

TICKS_FOR_AN_EFFECT = 30  # a tap that changed nothing in this many ticks was lost


def number(line, name):
    """The number after "name": in a trace line (its first occurrence)."""
    found = re.search('"' + name + '":(-?[0-9]+)', line)
    if not found:
        raise Failure(f"no {name} in {line[:200]}")
    return int(found.group(1))


def children_named(parent, comm):
    """The pids of the running (or unreaped) children of a process named comm."""
    pids = []
    for name in os.listdir("/proc"):
        if not name.isdigit():
            continue
        try:
            with open(f"/proc/{name}/stat") as stat:
                text = stat.read()
        except OSError:
            continue
        open_at, close_at = text.find("("), text.rfind(")")
        fields = text[close_at + 1:].split()
        if text[open_at + 1:close_at] == comm and int(fields[1]) == parent:
            pids.append(int(name))
    return pids


def process_exists(pid):
    return os.path.exists(f"/proc/{pid}")


def play(display, game):
    def last_holds(name, value):
        return lambda: game.lines and number(game.lines[-1], name) == value

    def tap(key, what, done):
        """A tap well inside one 30 ms tick; it must take effect within 30 ticks."""
        before = len(game.read())
        display.xdo("keydown", "--delay", "0", key, "keyup", "--delay", "0", key)
        game.wait_for(what, lambda: done() or len(game.steps) >= before + TICKS_FOR_AN_EFFECT)
        if not done():
            game.fail(f"the tap of {key} was lost")

    game.wait_window()

    # The splash lasts 250 ticks; the title plays its music.
    game.wait_for("title screen", last_holds("ScreenState", 1))
    title_players = game.wait_for("music player on the title", lambda: children_named(game.pid, "tfmxplay"))
    if len(title_players) != 1:
        game.fail(f"{len(title_players)} music players on the title")

    # A tap shorter than a tick starts the game.
    tap("space", "game screen", last_holds("ScreenState", 2))
    # The title's player is ended and reaped while the game runs on (a
    # zombie would still be listed).
    game.wait_for("the title's music player reaped", lambda: not process_exists(title_players[0]))

    # The curtain opens; a held Right walks the hero 3 pixels a tick.
    game.wait_for("open curtain", last_holds("CurtainState", 2))
    held_from = len(game.read())
    start_x = number(game.lines[-1], "X")
    display.xdo("keydown", "--delay", "0", "Right")
    game.wait_for("the hero walking right", lambda: number(game.lines[-1], "X") >= start_x + 60)
    display.xdo("keyup", "--delay", "0", "Right")
    problems = []
    for i in range(held_from, len(game.lines)):
        step = number(game.lines[i], "X") - number(game.lines[i - 1], "X")
        if step not in (0, 3):
            problems.append(f"tick {i + 1} moved {step}")
    level_players = children_named(game.pid, "tfmxplay")
    if len(level_players) != 1:
        problems.append(f"{len(level_players)} music players in the level")

    # A tap of Escape ends the program with 0 and leaves no player.
    before = len(game.read())
    display.xdo("keydown", "--delay", "0", "Escape", "keyup", "--delay", "0", "Escape")
    game.wait_for("the end of the program",
                  lambda: not game.running() or len(game.steps) >= before + TICKS_FOR_AN_EFFECT, trace_grows=False)
    if game.running():
        game.fail("the tap of Escape was lost")
    code = game.wait_exit()
    if code != 0:
        problems.append(f"zeltiles exited with {code}\n{game.output()}")
    if '"QuitRequested":1' not in game.lines[-1]:
        problems.append("the last tick did not request the quit")
    problems += [f"player {pid} left behind" for pid in level_players if process_exists(pid)]
    return problems


def main():
    exe, folder, outdir = sys.argv[1:4]
    os.makedirs(outdir, exist_ok=True)
    try:
        with Display() as display:
            game = display.start_game([exe, "--window", "--trace", os.path.join(outdir, "t.jsonl"), "--seed", "5"],
                                      trace=os.path.join(outdir, "t.jsonl"), cwd=folder)
            problems = play(display, game)
    except Failure as failure:
        problems = [str(failure)]
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print(f"ok: {len(game.steps)} ticks")


if __name__ == "__main__":
    main()
