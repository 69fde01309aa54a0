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

usage: window_play.py KRELLSHOT OUTDIR      (needs an X display: xvfb-run)"""
import json
import os
import subprocess
import sys
import time

XDOTOOL = "/usr/bin/xdotool"
DEADLINE = 300.0  # seconds; only a failing run waits this long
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

    def wait_for(self, what, condition):
        """Polls until condition() holds; fails when the game ends or the deadline passes."""
        end = time.monotonic() + DEADLINE
        while True:
            self.read()
            if condition():
                return
            if self.process.poll() is not None:
                raise Failure(f"the game ended (exit {self.process.returncode}) while waiting for {what}")
            if time.monotonic() > end:
                raise Failure(f"no {what} within {DEADLINE:.0f} s")
            time.sleep(0.02)

    def wait_steps(self, what, count):
        """Lets `count` more steps pass."""
        self.read()
        target = len(self.steps) + count
        self.wait_for(what, lambda: len(self.steps) >= target)

    @property
    def last(self):
        return self.steps[-1]


def window_of(game):
    end = time.monotonic() + DEADLINE
    while True:
        # By process: other tests may have krellshot windows on the same display.
        found = subprocess.run([XDOTOOL, "search", "--all", "--onlyvisible", "--pid", str(game.process.pid),
                                "--name", "^krellshot$"], capture_output=True, text=True, timeout=60).stdout.split()
        if found:
            return found[0]
        if game.process.poll() is not None:
            raise Failure(f"the game ended (exit {game.process.returncode}) before its window showed")
        if time.monotonic() > end:
            raise Failure("the window never showed")
        time.sleep(0.05)


def window_origin(window):
    values = {}
    for line in xdo("getwindowgeometry", "--shell", window).split():
        key, _, value = line.partition("=")
        values[key] = int(value)
    return values["X"], values["Y"]


def pointer():
    values = {}
    for line in xdo("getmouselocation", "--shell").split():
        key, _, value = line.partition("=")
        values[key] = value
    return int(values["X"]), int(values["Y"])


def bullets_fired(steps):
    """Bullets that appeared: the count rises only when one is fired."""
    fired = 0
    for before, after in zip(steps, steps[1:]):
        fired += max(0, len(after["bullets"]) - len(before["bullets"]))
    return fired + (len(steps[0]["bullets"]) if steps else 0)


def play(exe, outdir):
    game = Game(exe, outdir)
    try:
        window = window_of(game)
        game.wait_for("first step", lambda: len(game.steps) > 0)
        # No window manager under the virtual display: place and focus the window ourselves.
        xdo("windowmove", "--sync", window, 0, 0)
        xdo("windowraise", window)
        xdo("windowfocus", "--sync", window)
        origin = window_origin(window)
        centre = (origin[0] + CENTRE[0], origin[1] + CENTRE[1])

        # Hold D until the player has clearly moved, then let go.
        start_z = game.last["player"]["position"][2]
        xdo("keydown", "d")
        game.wait_for("forward run", lambda: game.last["player"]["position"][2] > start_z + 60)
        xdo("keyup", "d")
        game.wait_for("stop of the forward keys", lambda: "mkForward" not in game.last["MoveKeys"])
        check(any(s["LegsState"] == "lgRun" for s in game.steps), "the legs never ran")

        # Move the pointer up: the aim rises, and the game puts the pointer back.
        aim = game.last["player"]["aim"]
        xdo("mousemove", "--window", window, *AIM_POINT)
        game.wait_for("rising aim", lambda: game.last["player"]["aim"] > aim + 5)
        wait_pointer_at(game, centre, "the pointer back at the centre while the window has the focus")

        # One press at the centre (where the pointer is held), held until the
        # game has seen it, then released. Ours is the window on top there.
        fired_before = bullets_fired(game.steps)
        xdo("windowraise", window)
        xdo("mousedown", "1")
        game.wait_for("the press", lambda: game.last["FireDown"])
        xdo("mouseup", "1")
        game.wait_for("the release", lambda: not game.last["FireDown"])
        game.wait_for("the bullet", lambda: bullets_fired(game.steps) > fired_before)
        game.wait_for("the end of the bullet's flight", lambda: not game.last["bullets"])
        game.wait_steps("steps after the shot", 30)
        check(bullets_fired(game.steps) == fired_before + 1,
              f"{bullets_fired(game.steps) - fired_before} bullets for one click")

        # The window loses the focus: the pointer goes free and its motion is not aim.
        root = xdo("search", "--maxdepth", "0", "").split()[0]
        xdo("windowfocus", root)
        game.wait_steps("steps after the focus went", 10)
        aim = game.last["player"]["aim"]
        xdo("mousemove", *OUTSIDE)
        game.wait_steps("steps with the pointer outside", 30)
        check(pointer() == OUTSIDE, f"the pointer was pulled back to {pointer()} without the focus")
        xdo("mousemove", "--window", window, *FREE_POINT)
        game.wait_steps("steps with the free pointer over the window", 30)
        check(pointer() == (origin[0] + FREE_POINT[0], origin[1] + FREE_POINT[1]),
              "the free pointer was moved over the window")
        check(game.last["player"]["aim"] == aim, "motion of the free pointer changed the aim")

        # A click into the window takes the pointer back and fires nothing.
        fired_before = bullets_fired(game.steps)
        xdo("windowraise", window)
        xdo("windowfocus", "--sync", window)
        xdo("click", "1")
        wait_pointer_at(game, centre, "the pointer taken back by the click")
        game.wait_steps("steps after the click", 30)
        check(bullets_fired(game.steps) == fired_before, "the click that took the pointer back fired")
        check(not any(s["FireDown"] for s in game.steps[-30:]), "the click that took the pointer back pressed fire")

        xdo("key", "Escape")
        game.process.wait(timeout=DEADLINE)
        check(game.process.returncode == 0, f"krellshot exited with {game.process.returncode}")
    finally:
        if game.process.poll() is None:
            game.process.kill()
            game.process.wait()
        game.log.close()
    game.read()
    return game


def wait_pointer_at(game, where, what):
    end = time.monotonic() + DEADLINE
    while pointer() != where:
        if game.process.poll() is not None:
            raise Failure(f"the game ended while waiting for {what}")
        if time.monotonic() > end:
            raise Failure(f"no {what}: the pointer is at {pointer()}, not {where}")
        time.sleep(0.02)


PROBLEMS = []


def check(condition, message):
    if not condition:
        PROBLEMS.append(message)


def main():
    exe, outdir = sys.argv[1:3]
    os.makedirs(outdir, exist_ok=True)
    if not os.environ.get("DISPLAY"):
        print("needs an X display (run under xvfb-run)")
        sys.exit(1)
    try:
        game = play(exe, outdir)
    except Failure as failure:
        PROBLEMS.append(str(failure))
        game = None
    if PROBLEMS:
        print("\n".join(PROBLEMS))
        sys.exit(1)
    zs = [s["player"]["position"][2] for s in game.steps]
    aims = [s["player"]["aim"] for s in game.steps]
    print(f"ok: {len(game.steps)} steps, moved to z {max(zs):.0f}, aim up to {max(aims):.1f}, one bullet")


if __name__ == "__main__":
    main()
