#!/usr/bin/env python3
"""Walks the whole course from a script (full_course.input): back to the start
wall, then forward to the end gate, killing every bot of the map. From the
trace and the map source it checks:

- the player reaches both ends and never passes the end gate;
- nothing solid stands between the camera and the player at any step (the
  camera hangs at a fixed offset from the player: 201 units in front, 50 up,
  120 ahead along the course);
- every bot the map places is killed, lies in its dead pose and stays in
  the scene;
- the player runs, jumps (the body rises and falls), aims within ±60 degrees,
  attacks, and its bullets fly and explode; one bullet per press;
- the frame-rate text is set.

Screenshots are written at both ends of the course and at an explosion.

usage: full_course.py KRELLSHOT INPUT MAP_SOURCE OUTDIR
Runs in a window on an X server of its own."""
import sys

import course_play

FRAMES = 3300  # a bound: the script ends the game with Escape before this
AT_START_WALL = 200
AT_END_GATE = 3060
EXPLOSION = 2545
SHOTS = [AT_START_WALL, EXPLOSION, AT_END_GATE]
CAMERA = (-201.0, 50.0, 120.0)  # from the player's body, in world axes
START_WALL_X = -400.0  # map x of the walls' faces the player stops at
END_GATE_X = 3800.0
PLAYER_RADIUS = 20.0


def read_map(path):
    """The brushes (as boxes in map axes) and the bot places of a map source."""
    brushes, bots = [], []
    for number, line in enumerate(open(path), 1):
        words = line.split("#")[0].split()
        if not words:
            continue
        if words[0] == "brush":
            values = [float(v) for v in words[1:7]]
            brushes.append((number, values[:3], values[3:]))
        elif words[0] == "bot":
            bots.append([float(v) for v in words[1:4]])
    return brushes, bots


def segment_enters_box(p, q, low, high):
    """True when the segment p-q passes through the inside of the box (touching
    a face from outside does not count)."""
    t0, t1 = 0.0, 1.0
    for axis in range(3):
        d = q[axis] - p[axis]
        lo, hi = low[axis] + 0.01, high[axis] - 0.01
        if abs(d) < 1e-12:
            if not lo < p[axis] < hi:
                return False
            continue
        a, b = (lo - p[axis]) / d, (hi - p[axis]) / d
        if a > b:
            a, b = b, a
        t0, t1 = max(t0, a), min(t1, b)
        if t0 >= t1:
            return False
    return True


def to_map(world):
    """A world point (x, y, z) in the map's axes: map (a, b, c) lies at world (b, c, a)."""
    x, y, z = world
    return (z, x, y)


def main():
    exe, script, map_source, outdir = sys.argv[1:5]
    steps = course_play.play(exe, script, outdir, FRAMES, SHOTS, timeout=1700)
    brushes, bot_places = read_map(map_source)
    problems = []

    def check(condition, message):
        if not condition:
            problems.append(message)

    check(0 < len(steps) < FRAMES, f"{len(steps)} steps: the script's Escape did not end the game")
    xs = [s["player"]["position"][2] for s in steps]  # along the course
    check(min(xs) < START_WALL_X + PLAYER_RADIUS + 1, f"the player never reached the start wall (min {min(xs):.0f})")
    check(max(xs) > END_GATE_X - PLAYER_RADIUS - 1, f"the player never reached the end gate (max {max(xs):.0f})")
    check(max(xs) < END_GATE_X, f"the player passed the end gate (max {max(xs):.0f})")
    check(steps[AT_START_WALL]["player"]["position"][2] < START_WALL_X + PLAYER_RADIUS + 1,
          "the first screenshot is not at the start wall")
    check(steps[AT_END_GATE]["player"]["position"][2] > END_GATE_X - PLAYER_RADIUS - 1,
          "the last screenshot is not at the end gate")

    # The camera-player segment, to the body's centre and to its head.
    blocked = {}
    for s in steps:
        body = s["player"]["position"]
        camera = to_map([b + c for b, c in zip(body, CAMERA)])
        for target in (to_map(body), to_map([body[0], body[1] + 24.0, body[2]])):
            for line, low, high in brushes:
                if segment_enters_box(camera, target, low, high):
                    blocked.setdefault(line, []).append(s["step"])
    for line, where in sorted(blocked.items()):
        problems.append(f"the brush on line {line} of the map stands between the camera and the player"
                        f" in {len(where)} steps, first at step {where[0]}")

    # The player's moves and weapon.
    check(any(s["LegsState"] == "lgRun" and "mkForward" in s["MoveKeys"] for s in steps), "never ran")
    check(any(s["legsAnimation"] == "LEGS_JUMP" for s in steps), "never jumped")
    ys = [s["player"]["position"][1] for s in steps]
    check(max(ys) - min(ys) > 20, "the body never rose or fell")
    aims = [s["player"]["aim"] for s in steps]
    check(max(aims) > 1 or min(aims) < -1, "never aimed")
    check(all(-60 <= a <= 60 for a in aims), f"aim outside ±60: {min(aims):.1f}..{max(aims):.1f}")
    check(any(s["torsoAnimation"] == "TORSO_ATTACK" for s in steps), "never attacked")
    check(any(s["bullets"] for s in steps), "no bullet flew")
    check(any(s["fps"] != "" for s in steps), "the frame-rate text was never set")

    # Every bot of the map, dead bots included: none is removed.
    last = steps[-1]
    check(len(last["bots"]) == len(bot_places), f"{len(last['bots'])} bots for {len(bot_places)} bot places")
    for index, bot in enumerate(last["bots"]):
        check(bot["Tag"] == 2, f"bot {index} (at {bot['position']}) was never killed")
        check(bot["legsAnimation"] == "BOTH_DEAD1" and bot["torsoAnimation"] == "BOTH_DEAD1",
              f"bot {index} is not in its dead pose: {bot}")
    check(any(s["explosions"] > 0 for s in steps[EXPLOSION - 3:EXPLOSION + 1]), "no explosion in the explosion picture")
    problems += course_play.one_bullet_per_press(steps)
    problems += course_play.missing_screenshots(outdir, SHOTS)
    course_play.report(problems, f"ok: {len(steps)} steps from x {min(xs):.0f} to {max(xs):.0f},"
                                 f" all {len(bot_places)} bots killed, aim {min(aims):.1f}..{max(aims):.1f},"
                                 f" the camera saw the player at every step")


if __name__ == "__main__":
    main()
