#!/usr/bin/env python3
"""Plays the level from a script and checks the trace: the player walks the
course, jumps, aims and kills at least two bots; screenshots are written.

usage: scripted_run.py KRELLSHOT INPUT OUTDIR
Runs in a window when there is an X display (xvfb-run), else headless."""
import json
import os
import subprocess
import sys

STEP = 1.0 / 60.0
SHOTS = [30, 240, 420, 600, 780, 960, 1140]


def main():
    exe, script, outdir = sys.argv[1:4]
    os.makedirs(outdir, exist_ok=True)
    for name in os.listdir(outdir):
        if name.endswith(".png"):
            os.remove(os.path.join(outdir, name))
    trace_file = os.path.join(outdir, "trace.jsonl")
    frames = 1260
    mode = "--window" if os.environ.get("DISPLAY") else "--headless"
    command = [exe, mode, "--fixed-step", repr(STEP), "--frames", str(frames), "--seed", "1",
               "--input", script, "--trace", trace_file,
               "--screenshot-at", ",".join(str(s) for s in SHOTS), "--screenshot-dir", outdir]
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    if mode == "--window":
        # A real window makes SDL open the X and D-Bus libraries, which leave
        # allocations behind at exit; leaks of our own code are caught by the
        # headless tests.
        env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
    result = subprocess.run(command, env=env, timeout=840)
    assert result.returncode == 0, f"krellshot exited with {result.returncode}"

    steps = [json.loads(line) for line in open(trace_file)]
    assert len(steps) == frames, f"{len(steps)} trace lines for {frames} steps"
    problems = []

    def check(condition, message):
        if not condition:
            problems.append(message)

    zs = [s["player"]["position"][2] for s in steps]
    check(max(zs) > 1250, f"the player never got past z 1250 (max {max(zs):.0f})")
    check(any(s["LegsState"] == "lgRun" and "mkForward" in s["MoveKeys"] for s in steps), "never ran")
    check(any(s["legsAnimation"] == "LEGS_JUMP" for s in steps), "never jumped")
    ys = [s["player"]["position"][1] for s in steps]
    check(max(ys) - min(ys) > 20, "the body never rose or fell")
    aims = [s["player"]["aim"] for s in steps]
    check(max(aims) > 1 or min(aims) < -1, "never aimed")
    check(all(-60 <= a <= 60 for a in aims), "aim outside ±60")
    check(any(s["torsoAnimation"] == "TORSO_ATTACK" for s in steps), "never attacked")
    check(any(s["bullets"] for s in steps), "no bullet flew")
    check(any(s["explosions"] > 0 for s in steps), "nothing exploded")
    last = steps[-1]
    dead = [b for b in last["bots"] if b["Tag"] == 2]
    check(len(dead) >= 2, f"{len(dead)} bots killed, wanted at least 2")
    for bot in dead:
        check(bot["legsAnimation"] == "BOTH_DEAD1" and bot["torsoAnimation"] == "BOTH_DEAD1",
              f"a dead bot is not in its dead pose: {bot}")
    check(len(last["bots"]) == 8, "bots are never removed")
    check(any(s["fps"] != "" for s in steps), "the frame-rate text was never set")
    # One bullet per press: the number of bullets only grows on a press.
    for before, after in zip(steps, steps[1:]):
        if len(after["bullets"]) > len(before["bullets"]):
            check(after["FireDown"] and not before["TorsoState"] == "tsAttack",
                  f"a bullet appeared without a new press at step {after['step']}")
    for shot in SHOTS:
        path = os.path.join(outdir, f"krellshot-step-{shot}.png")
        check(os.path.exists(path) and os.path.getsize(path) > 10000, f"no screenshot {path}")
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    print(f"ok: {len(dead)} bots killed, furthest z {max(zs):.0f}, aim {min(aims):.1f}..{max(aims):.1f}")


if __name__ == "__main__":
    main()
