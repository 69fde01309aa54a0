#!/usr/bin/env python3
"""Plays krellshot in a real window with real input: key and mouse events go
through the X server's test extension (xdotool), and the game's trace says
what it made of them.

- holding D moves the player; moving the mouse up raises the aim; one click
  fires exactly one bullet;
- while the window has the focus the pointer is held at its centre; when the
  window loses the focus the pointer is free (and its motion is not aim); a
  click into the window takes it back without firing;
- Escape ends the game.

Every wait is on the trace (or the pointer, or the process), bounded by a
deadline that only limits how long a failure takes to show.

Other tests open windows on the same display while this one runs, and with
no window manager SDL gives every new window the keyboard focus (so ours
lets the pointer go). Each action is therefore done on a window that has just
been given the focus and the pointer back, and done again if another window
took them before the game saw it.

usage: window_play.py KRELLSHOT OUTDIR      (needs an X display: xvfb-run)"""
import json
import os
import subprocess
import sys
import time

XDOTOOL = "/usr/bin/xdotool"
DEADLINE = 600.0  # seconds for the whole play; only a failing run waits this long
PATIENCE = 120  # steps an action may take to show in the trace before it is done again
CENTRE = (400, 300)  # the view's centre, where the game holds the pointer
# Other tests' windows open centred on the 1280 x 1024 display; ours goes to
# the top left corner, and the pointer acts where only ours can be.
AIM_POINT = (400, 100)  # 200 pixels above the centre: the aim rises
FREE_POINT = (100, 500)
OUTSIDE = (1270, 1010)  # on the display, outside every window


class Failure(Exception):
    pass


def xdo(*args):
    result = subprocess.run([XDOTOOL, *[str(a) for a in args]], capture_output=True, text=True, timeout=60)
    if result.returncode != 0:
        raise Failure(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
    return result.stdout


def pointer():
    values = {}
    for line in xdo("getmouselocation", "--shell").split():
        key, _, value = line.partition("=")
        values[key] = value
    return int(values["X"]), int(values["Y"])


class Game:
    def __init__(self, exe, outdir):
        self.trace_file = os.path.join(outdir, "trace.jsonl")
        if os.path.exists(self.trace_file):
            os.remove(self.trace_file)
        env = dict(os.environ, SDL_AUDIODRIVER="dummy")
        # A real window makes SDL open the X and D-Bus libraries, which leave
        # allocations behind at exit; our own leaks are caught headless.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        self.log = open(os.path.join(outdir, "krellshot.log"), "w")
        self.process = subprocess.Popen([exe, "--window", "--trace", self.trace_file, "--seed", "1"],
                                        stdout=self.log, stderr=subprocess.STDOUT, env=env)
        self.steps = []
        self.partial = ""
        self.offset = 0
        self.end = time.monotonic() + DEADLINE
        self.window = None
        self.centre = None

    def read(self):
        """Takes in the trace lines written so far (whole lines only)."""
        if not os.path.exists(self.trace_file):
            return
        with open(self.trace_file) as trace:
            trace.seek(self.offset)
            text = trace.read()
            self.offset = trace.tell()
        text = self.partial + text
        lines = text.split("\n")
        self.partial = lines.pop()
        self.steps.extend(json.loads(line) for line in lines if line)

    def poll(self, what, condition, steps=None):
        """Polls until condition() holds (True) or `steps` more steps have
        passed (False); fails when the game ends or the deadline passes."""
        self.read()
        limit = len(self.steps) + steps if steps is not None else None
        while True:
            self.read()
            if condition():
                return True
            if limit is not None and len(self.steps) >= limit:
                return False
            if self.process.poll() is not None:
                raise Failure(f"the game ended (exit {self.process.returncode}) while waiting for {what}")
            if time.monotonic() > self.end:
                raise Failure(f"no {what} within {DEADLINE:.0f} s")
            time.sleep(0.02)

    def wait_for(self, what, condition):
        self.poll(what, condition)

    def wait_steps(self, what, count):
        self.read()
        target = len(self.steps) + count
        self.poll(what, lambda: len(self.steps) >= target)

    def wait_pointer_at(self, where, what):
        self.poll(what, lambda: pointer() == where)

    @property
    def last(self):
        return self.steps[-1]

    def find_window(self):
        # By process: other tests may have krellshot windows on the same display.
        def found():
            ids = subprocess.run([XDOTOOL, "search", "--all", "--onlyvisible", "--pid", str(self.process.pid),
                                  "--name", "^krellshot$"], capture_output=True, text=True, timeout=60).stdout.split()
            if ids:
                self.window = ids[0]
            return bool(ids)
        self.poll("window", found)
        self.centre = (CENTRE[0], CENTRE[1])  # the window goes to the top left corner

    def release(self):
        """Takes the focus from the window and waits until the game has let
        the pointer go: moved outside the window, it stays there. SDL reports
        a change of focus 200 ms late and drops one undone sooner, so the
        window has the focus for 20 steps, then loses it for 20: the game's
        steps follow the real clock, 60 a second, so 20 outlast that delay."""
        def free():
            xdo("windowfocus", "--sync", self.window)
            self.wait_steps("steps with the focus", 20)
            xdo("windowfocus", ROOT)
            self.wait_steps("steps without the focus", 20)
            xdo("mousemove", *OUTSIDE)
            return not self.poll("the pointer pulled back", lambda: pointer() != OUTSIDE, 10)
        self.poll("the pointer let go without the focus", free)

    def take_back(self):
        """Gives our window the top place, the keyboard focus and the pointer:
        the game lets the pointer go, the window gets the focus back, and a
        click takes the pointer back; that click fires nothing."""
        xdo("windowmove", "--sync", self.window, 0, 0)
        xdo("windowraise", self.window)
        self.release()
        xdo("windowfocus", "--sync", self.window)
        xdo("mousemove", "--window", self.window, *FREE_POINT)
        xdo("click", "1")
        self.wait_pointer_at(self.centre, "the pointer taken back by a click")

    def act(self, what, action, done, undo=None):
        """Does the action on a window taken back, until done() holds."""
        while True:
            self.take_back()
            action()
            if self.poll(what, done, PATIENCE):
                return
            if undo:
                undo()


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


def play(game):
    game.find_window()
    game.wait_for("first step", lambda: len(game.steps) > 0)

    # Hold D until the player has clearly moved, then let go.
    start_z = game.last["player"]["position"][2]
    game.act("forward run", lambda: xdo("keydown", "d"),
             lambda: game.last["player"]["position"][2] > start_z + 60, undo=lambda: xdo("keyup", "d"))
    xdo("keyup", "d")
    game.wait_for("stop of the forward keys", lambda: "mkForward" not in game.last["MoveKeys"])
    check(any(s["LegsState"] == "lgRun" for s in game.steps), "the legs never ran")

    # Move the pointer up: the aim rises, and the game puts the pointer back.
    aim = game.last["player"]["aim"]
    game.act("rising aim and the pointer back at the centre",
             lambda: xdo("mousemove", "--window", game.window, *AIM_POINT),
             lambda: game.last["player"]["aim"] > aim + 5 and pointer() == game.centre)

    # One press at the centre (where the pointer is held), held until the
    # game has seen it, then released: exactly one bullet.
    fired_before = bullets_fired(game.steps)
    game.act("the press", lambda: xdo("mousedown", "1"), lambda: game.last["FireDown"],
             undo=lambda: xdo("mouseup", "1"))
    xdo("mouseup", "1")
    game.wait_for("the release", lambda: not game.last["FireDown"])
    game.wait_for("the bullet", lambda: bullets_fired(game.steps) > fired_before)
    game.wait_for("the end of the bullet's flight", lambda: not game.last["bullets"])
    game.wait_steps("steps after the shot", 30)
    check(bullets_fired(game.steps) == fired_before + 1,
          f"{bullets_fired(game.steps) - fired_before} bullets for one click")

    # The window loses the focus: the pointer goes free and its motion is not aim.
    game.release()
    aim = game.last["player"]["aim"]
    xdo("mousemove", "--window", game.window, *FREE_POINT)
    game.wait_steps("steps with the free pointer over the window", 30)
    check(pointer() == FREE_POINT, "the free pointer was moved over the window")
    check(game.last["player"]["aim"] == aim, "motion of the free pointer changed the aim")

    # A click into the window takes the pointer back and fires nothing.
    fired_before = bullets_fired(game.steps)
    first = len(game.steps)
    game.take_back()
    game.wait_steps("steps after the click", 30)
    check(bullets_fired(game.steps) == fired_before, "the click that took the pointer back fired")
    check(not any(s["FireDown"] for s in game.steps[first:]), "the click that took the pointer back pressed fire")

    xdo("key", "Escape")
    game.process.wait(timeout=DEADLINE)
    check(game.process.returncode == 0, f"krellshot exited with {game.process.returncode}")


def main():
    exe, outdir = sys.argv[1:3]
    os.makedirs(outdir, exist_ok=True)
    if not os.environ.get("DISPLAY"):
        print("needs an X display (run under xvfb-run)")
        sys.exit(1)
    global ROOT
    ROOT = xdo("search", "--maxdepth", "0", "").split()[0]  # the root window, to take the focus away
    game = Game(exe, outdir)
    try:
        play(game)
    except Failure as failure:
        PROBLEMS.append(str(failure))
    finally:
        if game.process.poll() is None:
            game.process.kill()
            game.process.wait()
        game.log.close()
    if PROBLEMS:
        print("\n".join(PROBLEMS))
        sys.exit(1)
    zs = [s["player"]["position"][2] for s in game.steps]
    aims = [s["player"]["aim"] for s in game.steps]
    print(f"ok: {len(game.steps)} steps, moved to z {max(zs):.0f}, aim up to {max(aims):.1f}, one bullet")


if __name__ == "__main__":
    main()
