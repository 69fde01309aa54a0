#!/usr/bin/env python3
"""The program in a real window on an X server of its own, driven by real key
events (XTEST, through xdotool) and checked through its trace. Nothing waits
on a guess: the waits poll the trace, the program's output and its exit.

usage: real_window.py ROLVANE SCRIPTS_DIR OUTDIR CASE
  hold_d          holding D for one second carries the hero as far as the
                  fixed-step replay of the same hold
  form            the form's geometry, caption and window class
  message_box     a message box holds the game until a key closes it
  alt_enter       under a window manager, Alt+Enter twice returns the window
                  to its size and place from before the full screen
  alt_enter_box   under a window manager, Alt+Enter with a message box up
                  switches the display and leaves the box open
  win             the winning script played in real time wins on the step its
                  fixed-step replay wins on, and every step is the replay's"""
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "test_support"))
from window_harness import Display, Failure  # noqa: E402

STEP = 0.02  # the game's fixed step
HOLD_SECONDS = 1.0  # how long "d" is held
STEPS_AFTER_RELEASE = 100
TITLE = "^Tumbrix - Scroller$"
WON = "Вы победили!"

PROBLEMS = []


def check(condition, message):
    if not condition:
        PROBLEMS.append(message)


def standing(step):
    return all(v == 0.0 for v in step["speed"])


def holds(step, key):
    return key in step["keys"]


def steps_in_loop(steps, loop):
    return sum(1 for s in steps if s["loop"] == loop)


def hold_d(display, exe, scripts, outdir):
    trace = os.path.join(outdir, "window.jsonl")
    game = display.start_game([exe, "--window", "--trace", trace, "--seed", "1"], trace=trace)
    game.wait_window(TITLE)
    # The hero has landed and stands on the starting floor.
    game.wait_for("the hero standing", lambda: len(game.steps) >= 40 and standing(game.last))

    before_down = time.monotonic()
    display.xdo("keydown", "d")
    after_down = time.monotonic()
    # The hold itself is what is tested: the key stays down for a second of real time.
    time.sleep(max(0.0, after_down + HOLD_SECONDS - time.monotonic()))
    before_up = time.monotonic()
    display.xdo("keyup", "d")
    after_up = time.monotonic()

    # The steps that saw "d" held, and enough after it for the hero to land.
    marks = {}

    def held_and_landed():
        steps = game.steps
        press = next((i for i, s in enumerate(steps) if holds(s, "d")), len(steps))
        release = next((i for i in range(press, len(steps)) if not holds(steps[i], "d")), len(steps))
        marks.update(press=press, release=release)
        return release < len(steps) and len(steps) > release + STEPS_AFTER_RELEASE

    game.wait_for("the hold and the steps after it", held_and_landed)
    check(game.stop() == 0, f"the game ended with {game.process.returncode}")
    steps, press, release = game.steps, marks["press"], marks["release"]
    if press == 0:
        raise Failure("the first step already held d")
    check(not any(holds(s, "d") for s in steps[release:]), "more than one hold")

    # Game time advanced with the real clock: the hold lasted as long in game
    # time as in real time, give or take the steps of the loops that first saw
    # the press and the release (they take the key for the whole loop) and
    # one step at each end.
    game_hold = steps[release]["time"] - steps[press]["time"]
    pacing = STEP * (steps_in_loop(steps, steps[press]["loop"]) + steps_in_loop(steps, steps[release]["loop"]) + 2)
    check(game_hold >= (before_up - after_down) - pacing,
          f"held {before_up - after_down:.3f} s at least, {game_hold:.3f} s of game time (allowance {pacing:.2f})")
    check(game_hold <= (after_up - before_down) + pacing,
          f"held {after_up - before_down:.3f} s at most, {game_hold:.3f} s of game time (allowance {pacing:.2f})")

    # The replay holds "d" for the same steps of game time.
    script = os.path.join(outdir, "hold.txt")
    with open(script, "w") as out:
        out.write(f"{steps[press]['time']!r} key-down d\n{steps[release]['time']!r} key-up d\n")
    replay_trace = os.path.join(outdir, "replay.jsonl")
    replay = display.start_game([exe, "--headless", "--fixed-step", "0.02", "--seed", "1", "--input", script,
                                 "--frames", str(len(steps)), "--trace", replay_trace], trace=replay_trace,
                                output_dir=os.path.join(outdir, "replay"))
    code = replay.wait_exit(trace_grows=True)
    if code != 0:
        replay.fail(f"the replay ended with {code}")
    replayed = replay.steps
    if len(replayed) != len(steps):
        raise Failure(f"{len(replayed)} replayed steps for {len(steps)}")
    if not holds(replayed[press], "d") or holds(replayed[release], "d"):
        raise Failure("the replay does not hold d over the same steps")

    start = steps[press - 1]["DCPlayer"][0]
    check(replayed[press - 1]["DCPlayer"][0] == start, "the replay starts the hold from another place")
    for at in (release, release + STEPS_AFTER_RELEASE):
        moved = steps[at]["DCPlayer"][0] - start
        moved_in_replay = replayed[at]["DCPlayer"][0] - start
        check(moved_in_replay > 20.0, f"the replay moved only {moved_in_replay:.2f} by step {at}")
        check(abs(moved - moved_in_replay) <= 0.1 * moved_in_replay,
              f"step {at}: moved {moved:.2f} in the window, {moved_in_replay:.2f} in the replay")
    print(f"held {before_up - after_down:.3f}..{after_up - before_down:.3f} s real, {game_hold:.3f} s game"
          f" (steps {press}..{release}, pacing allowance {pacing:.2f} s)")


def form(display, exe, scripts, outdir):
    game = display.start_game([exe, "--window", "--seed", "1"], output_dir=outdir)
    window = game.wait_window(TITLE)
    geometry = display.xdo("getwindowgeometry", window)
    check("Geometry: 632x448" in geometry, f"the picture: {geometry}")
    check("Position: 190,115" in geometry, f"the form's place: {geometry}")
    check(display.xdo("getwindowname", window) == "Tumbrix - Scroller\n", "the caption")
    # The desktop knows the program by its window class.
    by_class = display.xdo("search", "--class", "^Приключения Tumbrix$").split()
    check(by_class[:1] == [window], f"windows of the class: {by_class}")
    check(game.stop() == 0, f"the game ended with {game.process.returncode}")


def message_box(display, exe, scripts, outdir):
    trace = os.path.join(outdir, "monster.jsonl")
    game = display.start_game([exe, "--window", "--trace", trace, "--seed", "1", "--input",
                               os.path.join(scripts, "monster.txt")], trace=trace)
    game.wait_window(TITLE)
    game.wait_output("Вы проиграли")

    # While the box is open no step ends: the one that showed it is not
    # written yet, and nothing comes after it.
    at_open = len(game.read())
    time.sleep(0.6)  # the player reads the box: the time that must not be played
    check(len(game.read()) == at_open, "steps ended while the box was open")
    check(all(s["messages"] == [] for s in game.steps), "a step with the box was written while it was open")

    key_sent = time.monotonic()
    display.xdo("key", "Return")
    # The step with the box, then the first loop after it.
    seen = {}

    def next_loop_done():
        steps = game.steps
        box = next((i for i, s in enumerate(steps) if s["messages"] != []), None)
        if box is None:
            return False
        nxt = box
        while nxt < len(steps) and steps[nxt]["loop"] == steps[box]["loop"]:
            nxt += 1
        if nxt >= len(steps):
            return False
        seen.setdefault("next_loop", time.monotonic())
        seen.update(box=box, next=nxt)
        # That loop is complete once a later one has begun.
        return steps[-1]["loop"] > steps[nxt]["loop"]

    game.wait_for("the first loop after the box", next_loop_done)
    check(game.stop() == 0, f"the game ended with {game.process.returncode}")
    steps, box, nxt = game.steps, seen["box"], seen["next"]
    check(steps[box]["messages"] == ["Вы проиграли"], f"the box's step: {steps[box]['messages']}")
    # The time the box stood open is not played: the first loop after it
    # runs no more steps than the real time since the key allows.
    since_key = seen["next_loop"] - key_sent
    check(steps_in_loop(steps, steps[nxt]["loop"]) <= since_key / STEP + 2.0,
          "the loop after the box caught up the time it stood open")
    # Play went on after the box, one step of game time at a time.
    check(abs(steps[nxt]["time"] - steps[nxt - 1]["time"] - STEP) < 1e-9, "the step after the box")


def geometry(display, window):
    """The window's place and size on the screen: (x, y, width, height)."""
    text = display.xdo("getwindowgeometry", window)
    place = re.search(r"Position: (-?\d+),(-?\d+)", text)
    size = re.search(r"Geometry: (\d+)x(\d+)", text)
    if not place or not size:
        raise Failure(f"no geometry in {text!r}")
    return int(place[1]), int(place[2]), int(size[1]), int(size[2])


SCREEN_SIZE = (1280, 1024)
SWITCH_SECONDS = 60.0  # bounds a switch that never comes; a working one takes a moment


def switch_there_and_back(display, game, window):
    """Alt+Enter twice, each time waiting until the window manager has done
    it: first the full screen, then the window again. Fails when the game
    ends meanwhile; the geometry before and after."""
    def now():
        # A game that is ending has no window left to ask; the wait then
        # says it ended.
        try:
            return geometry(display, window)
        except Failure:
            return None

    before = geometry(display, window)
    display.xdo("key", "alt+Return")
    game.wait_for("the full screen", lambda: (now() or (0, 0, 0, 0))[2:] == SCREEN_SIZE, SWITCH_SECONDS,
                  trace_grows=False)
    display.xdo("key", "alt+Return")
    after = {}

    def back():
        after["geometry"] = now()
        return after["geometry"] == before

    try:
        game.wait_for("the window back at its size and place", back, SWITCH_SECONDS, trace_grows=False)
    except Failure:
        if not game.running():
            raise
    return before, after["geometry"]


def alt_enter(display, exe, scripts, outdir):
    game = display.start_game([exe, "--window", "--seed", "1"], output_dir=outdir)
    window = game.wait_window(TITLE)
    before, after = switch_there_and_back(display, game, window)
    check(before[2:] == (632, 448), f"the window opened at {before}")
    check(after == before, f"the window was at {before} and came back from the full screen at {after}")
    check(game.stop() == 0, f"the game ended with {game.process.returncode}")


def alt_enter_box(display, exe, scripts, outdir):
    trace = os.path.join(outdir, "fall.jsonl")
    game = display.start_game([exe, "--window", "--trace", trace, "--seed", "1", "--input",
                               os.path.join(scripts, "fall.txt")], trace=trace)
    window = game.wait_window(TITLE)
    game.wait_output("Вы погибли")
    at_open = len(game.read())
    # The chord's Enter would close the box, and closing this one ends the game.
    before, after = switch_there_and_back(display, game, window)
    check(after == before, f"the window was at {before} and came back from the full screen at {after}")
    check(game.running(), "Alt+Enter closed the box")
    check(len(game.read()) == at_open, "steps ended while the box was open")
    display.xdo("key", "Return")
    check(game.wait_exit() == 0, f"the game ended with {game.process.returncode}")
    check(any(s["messages"] == ["Вы погибли"] for s in game.read()), "the box's step")


def win(display, exe, scripts, outdir):
    trace = os.path.join(outdir, "win.jsonl")
    game = display.start_game([exe, "--window", "--trace", trace, "--seed", "1", "--input",
                               os.path.join(scripts, "win.txt")], trace=trace)
    game.wait_window(TITLE)
    game.wait_output(WON)
    display.xdo("key", "Return")
    check(game.wait_exit() == 0, f"the game ended with {game.process.returncode}")
    steps = game.read()
    check(steps and steps[-1]["messages"] == [WON], f"the last step's messages: {steps[-1:]}")
    with_messages = sum(1 for s in steps if s["messages"])
    check(with_messages == 1, f"{with_messages} steps with messages, one (the win) expected")

    # The replay of the same script wins on the same step, and every step of
    # play in real time is the replay's but for the loop that ran it.
    replay_trace = os.path.join(outdir, "replay.jsonl")
    replay = display.start_game([exe, "--headless", "--fixed-step", "0.02", "--seed", "1", "--input",
                                 os.path.join(scripts, "win.txt"), "--frames", "1300", "--trace", replay_trace],
                                trace=replay_trace, output_dir=os.path.join(outdir, "replay"))
    code = replay.wait_exit(trace_grows=True)
    if code != 0:
        replay.fail(f"the replay ended with {code}")
    replayed = replay.read()
    won_at = [i for i, s in enumerate(replayed) if s["messages"] == [WON]]
    check(won_at == [len(steps) - 1], f"won at step {len(steps) - 1} in real time, at {won_at} in the replay")
    differing = [i for i, (a, b) in enumerate(zip(steps, replayed))
                 if {k: v for k, v in a.items() if k != "loop"} != {k: v for k, v in b.items() if k != "loop"}]
    check(not differing, f"steps that differ from the replay: {differing[:10]} ({len(differing)})")
    check(len(steps) == len(replayed), f"{len(steps)} steps in real time, {len(replayed)} in the replay")
    print(f"won at step {len(steps) - 1} in real time, at {won_at} in the replay")


CASES = {"hold_d": hold_d, "form": form, "message_box": message_box, "alt_enter": alt_enter,
         "alt_enter_box": alt_enter_box, "win": win}
# Desktops have a window manager, and full screen and back go through it.
WITH_WINDOW_MANAGER = {"alt_enter", "alt_enter_box"}


def main():
    exe, scripts, outdir, case = sys.argv[1:5]
    outdir = os.path.join(outdir, case)
    os.makedirs(outdir, exist_ok=True)
    try:
        with Display(with_window_manager=case in WITH_WINDOW_MANAGER) as display:
            CASES[case](display, exe, scripts, outdir)
    except Failure as failure:
        PROBLEMS.append(str(failure))
    if PROBLEMS:
        print("\n".join(PROBLEMS))
        sys.exit(1)
    print("ok")


if __name__ == "__main__":
    main()
