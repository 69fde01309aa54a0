#!/usr/bin/env python3
"""The Windows games played under Wine, each in a window on an X server of its
own (common/test_support/window_harness.py), against the Linux games:

  compare GAME    the same scripted input, seed and step on Linux and under
                  Wine: zeltiles' traces are equal tick for tick; the 3D games'
                  traces equal within POSITION_TOLERANCE on every number, and
                  their screenshots within the picture tolerance below
  keys GAME       real key events (XTEST) reach the Windows program
  zip GAME ZIP    the zip unpacked into an empty folder plays its scripted run
                  from there, and every DLL the game loads is either Wine's own
                  or in the zip

usage: play_windows.py NATIVE_DIST WINDOWS_DIST OUTDIR SOURCE_DIR CHECK GAME [ZIP]
Wine runs with the caller's WINEPREFIX; WINEDEBUG is -all but where a check
needs a channel."""
import json
import os
import re
import shutil
import struct
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "test_support"))
from window_harness import Display, Failure  # noqa: E402

# Numbers in the 3D games' traces (positions in world units, speeds, angles)
# may differ by this much between the two C runtimes' maths.
POSITION_TOLERANCE = 0.05
# Screenshots: at most this share of pixels differ by more than PIXEL_STEP in
# any channel, and the mean difference stays under MEAN_LIMIT (0..255).
PIXEL_STEP = 32
MAX_DIFFERENT_SHARE = 0.01
MEAN_LIMIT = 2.0
# Trace fields that measure the machine, not the game.
MACHINE_FIELDS = {"fps", "loop"}

WINE = shutil.which("wine") or "wine"


def runs(source):
    """Per game: the program's arguments for a scripted run, and the steps
    (or ticks) a screenshot is taken after."""
    return {
        "zeltiles": (["--input", os.path.join(source, "zeltiles/tests/data/playthrough.keys"), "--frames", "620"],
                     [600]),
        "rolvane": (["--input", os.path.join(source, "rolvane/tests/scripts/win.txt"), "--frames", "260",
                     "--fixed-step", "0.02"], [250]),
        "krellshot": (["--input", os.path.join(source, "krellshot/tests/full_course.input"), "--frames", "320",
                       "--fixed-step", "0.0166666667"], [300]),
    }


def exe_name(game):
    return game + ".exe"


def play(display, command, folder, outdir, shots, extra_env=None):
    """One scripted run in a window; the trace lines and the screenshot paths."""
    os.makedirs(outdir, exist_ok=True)
    trace = os.path.join(outdir, "trace.jsonl")
    shot_dir = os.path.join(outdir, "shots")
    shutil.rmtree(shot_dir, ignore_errors=True)
    os.makedirs(shot_dir)
    args = [*command, "--window", "--seed", "5", "--trace", trace,
            "--screenshot-at", ",".join(str(s) for s in shots), "--screenshot-dir", shot_dir]
    # No audio device on either side: whether a sound is still playing then
    # follows the device's clock, not the game's ticks.
    env = dict(extra_env or {}, SDL_AUDIODRIVER="none")
    game = display.start_game(args, trace=trace, cwd=folder, env=env, output_dir=outdir)
    code = game.wait_exit(trace_grows=True)
    if code != 0:
        game.fail(f"{os.path.basename(command[-1] if command[0] == WINE else command[0])} exited with {code}")
    pictures = sorted(os.path.join(shot_dir, name) for name in os.listdir(shot_dir))
    return game.lines, pictures


def wine_command(folder, game):
    return [WINE, os.path.join(folder, exe_name(game))]


def close_numbers(a, b, path, tolerance, problems):
    if isinstance(a, dict) and isinstance(b, dict):
        if a.keys() != b.keys():
            problems.append(f"{path}: fields {sorted(a.keys() ^ b.keys())} differ")
            return
        for key in a:
            if key not in MACHINE_FIELDS:
                close_numbers(a[key], b[key], f"{path}.{key}", tolerance, problems)
    elif isinstance(a, list) and isinstance(b, list):
        if len(a) != len(b):
            problems.append(f"{path}: {len(a)} against {len(b)} entries")
            return
        for i, (x, y) in enumerate(zip(a, b)):
            close_numbers(x, y, f"{path}[{i}]", tolerance, problems)
    elif isinstance(a, (int, float)) and isinstance(b, (int, float)) and not isinstance(a, bool):
        if abs(a - b) > tolerance:
            problems.append(f"{path}: {a} against {b}")
    elif a != b:
        problems.append(f"{path}: {a!r} against {b!r}")


SOUNDS = re.compile(r'"Sounds":\[[^\]]*\]')


def sounds_played(lines):
    return [name for line in lines for name in json.loads(line)["Sounds"]]


def compare_traces(game, linux, windows):
    if len(linux) != len(windows):
        return [f"{game}: {len(linux)} trace lines on Linux, {len(windows)} under Wine"]
    problems = []
    if game == "zeltiles":
        # A sound still playing is restarted only once it has ended on the
        # real clock, so in a window the tick a repeated sound starts on
        # follows the clock (a run on Linux against another differs too).
        # Every other field is equal tick for tick; the sounds, in order.
        if sounds_played(linux) != sounds_played(windows):
            problems.append("the sounds played differ")
        linux = [SOUNDS.sub("", line) for line in linux]
        windows = [SOUNDS.sub("", line) for line in windows]
    for number, (a, b) in enumerate(zip(linux, windows), 1):
        if game == "zeltiles":
            if a != b:
                problems.append(f"tick line {number} differs:\n  linux: {a[:300]}\n  wine:  {b[:300]}")
        else:
            close_numbers(json.loads(a), json.loads(b), f"step line {number}", POSITION_TOLERANCE, problems)
        if problems:
            return problems  # the first difference says what went wrong
    return problems


def read_png(path):
    """Width, height, channels and the raw pixel bytes of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG")
    pos, idat, header = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = header
    channels = {2: 3, 6: 4}.get(colour)
    if depth != 8 or channels is None or interlace:
        raise Failure(f"{path}: only 8-bit RGB or RGBA pictures are compared")
    raw = zlib.decompress(idat)
    stride = width * channels
    out = bytearray(stride * height)
    previous = bytearray(stride)
    pos = 0
    for y in range(height):
        kind = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + predictor) & 255
        out[y * stride:(y + 1) * stride] = line
        previous = line
    return width, height, channels, bytes(out)


def compare_pictures(linux_path, windows_path, exact):
    w1, h1, c1, p1 = read_png(linux_path)
    w2, h2, c2, p2 = read_png(windows_path)
    if (w1, h1, c1) != (w2, h2, c2):
        return [f"{os.path.basename(linux_path)}: {w1}x{h1}x{c1} on Linux, {w2}x{h2}x{c2} under Wine"]
    if exact:
        return [] if p1 == p2 else [f"{os.path.basename(linux_path)}: the pictures differ"]
    different = 0
    total = 0
    for i in range(0, len(p1), c1):
        worst = max(abs(p1[i + k] - p2[i + k]) for k in range(3))
        total += worst
        if worst > PIXEL_STEP:
            different += 1
    pixels = w1 * h1
    share, mean = different / pixels, total / pixels
    print(f"  {os.path.basename(linux_path)}: {share:.4%} of pixels differ by more than {PIXEL_STEP}, "
          f"mean difference {mean:.2f}")
    if share > MAX_DIFFERENT_SHARE or mean > MEAN_LIMIT:
        return [f"{os.path.basename(linux_path)}: {share:.2%} of pixels differ (limit {MAX_DIFFERENT_SHARE:.0%}), "
                f"mean {mean:.2f} (limit {MEAN_LIMIT})"]
    return []


def check_compare(native, windows, outdir, source, game):
    args, shots = runs(source)[game]
    with Display() as display:
        linux_lines, linux_shots = play(display, [os.path.join(native, game, game), *args],
                                        os.path.join(native, game), os.path.join(outdir, "linux"), shots)
    with Display() as display:
        wine_lines, wine_shots = play(display, [*wine_command(os.path.join(windows, game), game), *args],
                                      os.path.join(windows, game), os.path.join(outdir, "wine"), shots)
    problems = compare_traces(game, linux_lines, wine_lines)
    if len(linux_shots) != len(shots) or len(wine_shots) != len(shots):
        problems.append(f"screenshots: {len(linux_shots)} on Linux, {len(wine_shots)} under Wine, "
                        f"{len(shots)} asked for")
    for a, b in zip(linux_shots, wine_shots):
        problems += compare_pictures(a, b, exact=(game == "zeltiles"))
    return problems, f"{len(linux_lines)} trace lines"


def number(line, *path):
    value = json.loads(line)
    for key in path:
        value = value[key]
    return value


def check_keys(native, windows, outdir, source, game):
    """Real key presses (xdotool, XTEST) move the game under Wine."""
    folder = os.path.join(windows, game)
    trace = os.path.join(outdir, "keys.jsonl")
    with Display() as display:
        g = display.start_game([*wine_command(folder, game), "--window", "--seed", "5", "--trace", trace],
                               trace=trace, cwd=folder, output_dir=outdir)
        g.wait_window()
        if game == "zeltiles":
            g.wait_for("title screen", lambda: g.lines and number(g.lines[-1], "ScreenState") == 1)
            display.xdo("keydown", "--delay", "0", "space", "keyup", "--delay", "0", "space")
            g.wait_for("the game screen after Space", lambda: number(g.lines[-1], "ScreenState") == 2)
        else:
            def x():
                return (number(g.lines[-1], "DCPlayer")[0] if game == "rolvane"
                        else number(g.lines[-1], "player", "position")[2])
            g.wait_steps("the first steps", 10)
            start = x()
            display.xdo("keydown", "--delay", "0", "d")
            g.wait_for("the player moving on a held D", lambda: abs(x() - start) > 10)
            display.xdo("keyup", "--delay", "0", "d")
        if game == "zeltiles":
            # A tap shorter than a tick still counts in zeltiles.
            display.xdo("keydown", "--delay", "0", "Escape", "keyup", "--delay", "0", "Escape")
        else:
            # The 3D games read the keys' state: Escape is held until the game ends.
            display.xdo("keydown", "--delay", "0", "Escape")
        code = g.wait_exit(120)
        if code != 0:
            g.fail(f"{game}.exe exited with {code} after Escape")
        return [], f"{len(g.lines)} trace lines"


LOADED = re.compile(r'Loaded L"([^"]+)" at [0-9A-Fa-f]+: (builtin|native)')


def check_zip(native, windows, outdir, source, game, zip_path):
    """The zip unpacked into an empty folder plays its scripted run; every DLL
    loaded as a native (not Wine's builtin) module lies in that folder."""
    folder = os.path.join(outdir, "unpacked")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    with zipfile.ZipFile(zip_path) as archive:
        archive.extractall(folder)
    tops = os.listdir(folder)
    if len(tops) != 1:
        return [f"{zip_path}: {len(tops)} top-level entries, not one folder"], ""
    game_folder = os.path.join(folder, tops[0])
    for name in os.listdir(game_folder):
        path = os.path.join(game_folder, name)
        if os.path.isfile(path) and name.lower().endswith((".exe", ".dll")):
            os.chmod(path, 0o755)
    args, shots = runs(source)[game]
    with Display() as display:
        lines, pictures = play(display, [*wine_command(game_folder, game), *args], game_folder,
                               os.path.join(outdir, "run"), shots, {"WINEDEBUG": "-all,+loaddll"})
    with Display() as display:
        linux_lines, _ = play(display, [os.path.join(native, game, game), *args], os.path.join(native, game),
                              os.path.join(outdir, "linux"), shots)
    problems = compare_traces(game, linux_lines, lines)
    # The harness names the output after the program it started: wine.
    with open(os.path.join(outdir, "run", os.path.basename(WINE) + ".stderr"), errors="replace") as err:
        log = err.read()
    loaded = LOADED.findall(log)
    if not loaded:
        problems.append("no DLL loads were reported (WINEDEBUG=+loaddll)")
    inside = "z:" + game_folder.replace("/", "\\").lower()
    loaded = [(path.replace("\\\\", "\\"), kind) for path, kind in loaded]  # the log escapes backslashes
    for path, kind in loaded:
        if kind == "native" and not path.lower().startswith(inside):
            problems.append(f"{path} is loaded from outside the zip")
    natives = sorted({path for path, kind in loaded if kind == "native"})
    return problems, f"{len(lines)} trace lines, {len(loaded)} DLL loads, native: {natives}"


def main():
    if len(sys.argv) < 7:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    native, windows, outdir, source = (os.path.abspath(path) for path in sys.argv[1:5])
    check, game = sys.argv[5:7]
    outdir = os.path.join(outdir, f"{check}-{game}")
    shutil.rmtree(outdir, ignore_errors=True)
    os.makedirs(outdir)
    os.environ.setdefault("WINEDEBUG", "-all")
    try:
        if check == "compare":
            problems, summary = check_compare(native, windows, outdir, source, game)
        elif check == "keys":
            problems, summary = check_keys(native, windows, outdir, source, game)
        elif check == "zip":
            problems, summary = check_zip(native, windows, outdir, source, game, os.path.abspath(sys.argv[7]))
        else:
            print(f"unknown check {check}", file=sys.stderr)
            sys.exit(2)
    except Failure as failure:
        problems, summary = [str(failure)], ""
    if problems:
        print(f"FAIL {check} {game}:\n" + "\n".join(problems[:20]))
        sys.exit(1)
    print(f"ok {check} {game}: {summary}")


if __name__ == "__main__":
    main()
