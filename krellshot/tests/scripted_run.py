#!/usr/bin/env python3
"""Plays the level from a script and checks the trace: the player walks the
course, jumps, aims and kills at least two bots; screenshots are written.

usage: scripted_run.py KRELLSHOT INPUT OUTDIR
Runs in a window when there is an X display (xvfb-run), else headless."""
import sys

import course_play

SHOTS = [30, 240, 420, 600, 780, 960, 1140]


def main():
    exe, script, outdir = sys.argv[1:4]
    frames = 1260
    steps = course_play.play(exe, script, outdir, frames, SHOTS, timeout=840)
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
    problems += course_play.one_bullet_per_press(steps)
    problems += course_play.missing_screenshots(outdir, SHOTS)
    course_play.report(problems, f"ok: {len(dead)} bots killed, furthest z {max(zs):.0f},"
                                 f" aim {min(aims):.1f}..{max(aims):.1f}")


if __name__ == "__main__":
    main()
