#!/usr/bin/env python3
"""Plays krellshot in a real window with real input on an X server of its
own: key and mouse events go through the X server's test extension
(xdotool), and the game's trace says what it made of them.

- holding D moves the player; moving the mouse up raises the aim; one click
  fires exactly one bullet;
- while the window has the focus the pointer is held at its centre; when the
  window loses the focus the pointer is free (and its motion is not aim); a
  click into the window takes it back without firing;
- Escape ends the game.

Every wait is on the trace (or the pointer, or the process), bounded by a
deadline that only limits how long a failure takes to show.

usage: window_play.py KRELLSHOT OUTDIR"""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "test_support"))
from window_harness import run_play  # noqa: E402

CENTRE = (400, 300)  # the view's centre, where the game holds the pointer (window at 0, 0)
AIM_POINT = (400, 100)  # 200 pixels above the centre: the aim rises
FREE_POINT = (100, 500)
OUTSIDE = (1270, 1010)  # on the display, outside the window
# SDL reports a change of focus 200 ms late and drops one undone sooner; the
# game's steps follow the real clock, 60 a second, so 20 steps outlast that.
FOCUS_STEPS = 20


def bullets_fired(steps):
    """Bullets that appeared: the count rises only when one is fired."""
    fired = 0
    for before, after in zip(steps, steps[1:]):
        fired += max(0, len(after["bullets"]) - len(before["bullets"]))
    return fired + (len(steps[0]["bullets"]) if steps else 0)


PROBLEMS = []


def check(condition, message):
    if not condition:
        PROBLEMS.append(message)


def release(display, game):
    """Takes the focus from the window and waits until the game has let the
    pointer go: moved outside the window, it stays there for 10 steps."""
    game.wait_steps("steps with the focus", FOCUS_STEPS)
    display.xdo("windowfocus", display.root())
    game.wait_steps("steps without the focus", FOCUS_STEPS)
    display.xdo("mousemove", *OUTSIDE)
    game.wait_steps("steps with the pointer outside", 10)
    check(display.pointer() == OUTSIDE, "the game pulled the pointer back without the focus")


def take_back(display, game):
    """Gives the window the focus back; a click takes the pointer back."""
    display.xdo("windowfocus", "--sync", game.window)
    game.wait_steps("steps with the focus back", FOCUS_STEPS)
    display.xdo("mousemove", "--window", game.window, *FREE_POINT)
    display.xdo("click", "1")
    game.wait_for("the pointer taken back by a click", lambda: display.pointer() == CENTRE)


def play(display, game):
    game.wait_window("^krellshot$")
    display.xdo("windowmove", "--sync", game.window, 0, 0)
    game.wait_for("first step", lambda: game.steps)
    game.wait_for("the pointer held at the centre", lambda: display.pointer() == CENTRE)

    # Hold D until the player has clearly moved, then let go.
    start_z = game.last["player"]["position"][2]
    display.xdo("keydown", "d")
    game.wait_for("forward run", lambda: game.last["player"]["position"][2] > start_z + 60)
    display.xdo("keyup", "d")
    game.wait_for("stop of the forward keys", lambda: "mkForward" not in game.last["MoveKeys"])
    check(any(s["LegsState"] == "lgRun" for s in game.steps), "the legs never ran")

    # Move the pointer up: the aim rises, and the game puts the pointer back.
    # A move that comes while the window settles (after the server reports it
    # entered or moved) is not aim, so a player's first nudge then may be
    # lost: move again, as a player would.
    aim = game.last["player"]["aim"]
    for _ in range(3):
        display.xdo("mousemove", "--window", game.window, *AIM_POINT)
        game.wait_for("the pointer back at the centre", lambda: display.pointer() == CENTRE)
        game.wait_steps("steps after the move", 5)
        if game.last["player"]["aim"] > aim + 5:
            break
    check(game.last["player"]["aim"] > aim + 5, "three moves of the pointer up never raised the aim")

    # One press at the centre (where the pointer is held), held until the
    # game has seen it, then released: exactly one bullet.
    fired_before = bullets_fired(game.steps)
    display.xdo("mousedown", "1")
    game.wait_for("the press", lambda: game.last["FireDown"])
    display.xdo("mouseup", "1")
    game.wait_for("the release", lambda: not game.last["FireDown"])
    game.wait_for("the bullet", lambda: bullets_fired(game.steps) > fired_before)
    game.wait_for("the end of the bullet's flight", lambda: not game.last["bullets"])
    game.wait_steps("steps after the shot", 30)
    check(bullets_fired(game.steps) == fired_before + 1,
          f"{bullets_fired(game.steps) - fired_before} bullets for one click")

    # The window loses the focus: the pointer goes free and its motion is not aim.
    release(display, game)
    aim = game.last["player"]["aim"]
    display.xdo("mousemove", "--window", game.window, *FREE_POINT)
    game.wait_steps("steps with the free pointer over the window", 30)
    check(display.pointer() == FREE_POINT, "the free pointer was moved over the window")
    check(game.last["player"]["aim"] == aim, "motion of the free pointer changed the aim")

    # A click into the window takes the pointer back and fires nothing.
    fired_before = bullets_fired(game.steps)
    first = len(game.steps)
    take_back(display, game)
    game.wait_steps("steps after the click", 30)
    check(bullets_fired(game.steps) == fired_before, "the click that took the pointer back fired")
    check(not any(s["FireDown"] for s in game.steps[first:]), "the click that took the pointer back pressed fire")

    display.xdo("key", "Escape")
    code = game.wait_exit()
    check(code == 0, f"krellshot exited with {code}")


def main():
    game = run_play(play, PROBLEMS)
    zs = [s["player"]["position"][2] for s in game.steps]
    aims = [s["player"]["aim"] for s in game.steps]
    print(f"ok: {len(game.steps)} steps, moved to z {max(zs):.0f}, aim up to {max(aims):.1f}, one bullet")


if __name__ == "__main__":
    main()
