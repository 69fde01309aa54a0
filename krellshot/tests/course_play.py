"""Runs krellshot over an input script with a trace and screenshots, for the
scripted-course checks: in a window when there is an X display (xvfb-run),
else headless."""
import json
import os
import subprocess
import sys

STEP = 1.0 / 60.0


def play(exe, script, outdir, frames, shots, timeout, extra=()):
    """Plays `frames` fixed steps and returns the trace, one dict a step."""
    os.makedirs(outdir, exist_ok=True)
    for name in os.listdir(outdir):
        if name.endswith(".png"):
            os.remove(os.path.join(outdir, name))
    trace_file = os.path.join(outdir, "trace.jsonl")
    mode = "--window" if os.environ.get("DISPLAY") else "--headless"
    command = [exe, mode, "--fixed-step", repr(STEP), "--frames", str(frames), "--seed", "1",
               "--input", script, "--trace", trace_file,
               "--screenshot-at", ",".join(str(s) for s in shots), "--screenshot-dir", outdir, *extra]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if mode == "--window":
        # A real window makes SDL open the X and D-Bus libraries, which leave
        # allocations behind at exit; leaks of our own code are caught by the
        # headless tests.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    result = subprocess.run(command, env=env, timeout=timeout)
    assert result.returncode == 0, f"krellshot exited with {result.returncode}"
    with open(trace_file) as lines:
        return [json.loads(line) for line in lines]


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
