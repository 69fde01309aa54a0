"""Runs krellshot over an input script with a trace and screenshots, for the
scripted-course checks: in a window on an X server of its own."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "test_support"))
from window_harness import Display, Failure  # noqa: E402

STEP = 1.0 / 60.0


def play(exe, script, outdir, frames, shots, timeout, extra=()):
    """Plays `frames` fixed steps and returns the trace, one dict a step."""
    os.makedirs(outdir, exist_ok=True)
    for name in os.listdir(outdir):
        if name.endswith(".png"):
            os.remove(os.path.join(outdir, name))
    trace_file = os.path.join(outdir, "trace.jsonl")
    command = [exe, "--window", "--fixed-step", repr(STEP), "--frames", str(frames), "--seed", "1",
               "--input", script, "--trace", trace_file,
               "--screenshot-at", ",".join(str(s) for s in shots), "--screenshot-dir", outdir, *extra]
    try:
        with Display() as display:
            game = display.start_game(command, trace=trace_file)
            game.wait_window("^krellshot$", focus=False)
            code = game.wait_exit(timeout, trace_grows=True)
            if code != 0:
                game.fail(f"krellshot exited with {code}")
            return game.steps
    except Failure as failure:
        print(failure)
        sys.exit(1)


def one_bullet_per_press(steps):
    """Problems where the number of bullets grew without a new press of fire."""
    return [f"a bullet appeared without a new press at step {after['step']}"
            for before, after in zip(steps, steps[1:])
            if len(after["bullets"]) > len(before["bullets"])
            and not (after["FireDown"] and before["TorsoState"] != "tsAttack")]


def missing_screenshots(outdir, shots):
    """Problems for the screenshots that were not written (or are blank)."""
    problems = []
    for shot in shots:
        path = os.path.join(outdir, f"krellshot-step-{shot}.png")
        if not (os.path.exists(path) and os.path.getsize(path) > 10000):
            problems.append(f"no screenshot {path}")
    return problems


def report(problems, summary):
    """Prints the problems and fails, or prints the summary."""
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print(summary)
