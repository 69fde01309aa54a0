#!/usr/bin/env python3
"""The Windows games played under Wine, each in a window on an X server of its
own (common/test_support/window_harness.py), against the Linux games:

  compare GAME    the same scripted input, seed and step on Linux and under
                  Wine: zeltiles' traces are equal tick for tick; the 3D games'
                  traces equal within POSITION_TOLERANCE on every number, and
                  their screenshots within the picture tolerance below
  keys GAME       real key events (XTEST) reach the Windows program
  zip GAME ZIP    the zip unpacked into an empty folder whose path has Cyrillic
                  and accented letters and a space plays its scripted run from
                  there (its script and trace named with Cyrillic letters too),
                  and every DLL the game loads is either Wine's own or in the zip
  boxes GAME      a wrong command line, a missing data folder, a missing level
                  file and the 3D games' --headless each show a message box
                  once (found and read with message_box_text.exe) and end with
                  the README's exit code; zeltiles' box is not closed by the
                  Space held as it appears
  config krellshot  %APPDATA%\krellshot\config.ini saved as UTF-8 with a
                  byte-order mark, UTF-16 LE and UTF-16 BE turns the shadow off
  resources GAME  each .exe carries its manifest (per-monitor DPI awareness,
                  UTF-8 code page, common controls 6, supported Windows
                  versions), icon and version information
  console GAME    started from a console (cmd), --help, --version and a wrong
                  command line write there and show no box

usage: play_windows.py NATIVE_DIST WINDOWS_DIST OUTDIR SOURCE_DIR CHECK GAME [ZIP]
Wine runs with the caller's WINEPREFIX; WINEDEBUG is -all but where a check
needs a channel."""
import json
import os
import re
import shutil
import struct
import subprocess
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "common", "test_support"))
from window_harness import XDOTOOL, Display, Failure, poll_until  # noqa: E402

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
WINESERVER = shutil.which("wineserver") or "wineserver"


class WineDisplay(Display):
    """A private X server for one check. When it ends, so does every Wine
    process of the prefix (the desktop process Wine started on this display
    too, which would otherwise outlive its X server and hold up the next
    check's windows)."""

    def __exit__(self, *exc):
        for game in self.games:
            game.close()
        subprocess.run([WINESERVER, "-k"], capture_output=True, timeout=120)
        subprocess.run([WINESERVER, "-w"], capture_output=True, timeout=120)
        return super().__exit__(*exc)

# "Мои игры, Jeux vidéo": a Russian and a French player's folder.
UNICODE_FOLDER = "Мои игры, Jeux vidéo"
# Where the scripted runs' input script and trace go.
UNICODE_SCRIPT_FOLDER = "сценарий ввода"
UNICODE_TRACE_FOLDER = "трасса игры"
# The exit codes of the README's table.
EXIT_START_FAILED = 1
EXIT_USAGE = 2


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
    with WineDisplay() as display:
        linux_lines, linux_shots = play(display, [os.path.join(native, game, game), *args],
                                        os.path.join(native, game), os.path.join(outdir, "linux"), shots)
    with WineDisplay() as display:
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
    with WineDisplay() as display:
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
    folder = os.path.join(outdir, UNICODE_FOLDER)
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
    # The input script from a folder with Cyrillic letters in its name.
    script = args[args.index("--input") + 1]
    unicode_script = os.path.join(outdir, UNICODE_SCRIPT_FOLDER, "ввод " + os.path.basename(script))
    os.makedirs(os.path.dirname(unicode_script))
    shutil.copyfile(script, unicode_script)
    wine_args = [unicode_script if arg == script else arg for arg in args]
    run_dir = os.path.join(outdir, UNICODE_TRACE_FOLDER)
    with WineDisplay() as display:
        lines, pictures = play(display, [*wine_command(game_folder, game), *wine_args], game_folder, run_dir, shots,
                               {"WINEDEBUG": "-all,+loaddll"})
    with WineDisplay() as display:
        linux_lines, _ = play(display, [os.path.join(native, game, game), *args], os.path.join(native, game),
                              os.path.join(outdir, "linux"), shots)
    problems = compare_traces(game, linux_lines, lines)
    if len(pictures) != len(shots):
        problems.append(f"{len(pictures)} screenshots under Wine, {len(shots)} asked for")
    # The harness names the output after the program it started: wine.
    with open(os.path.join(run_dir, os.path.basename(WINE) + ".stderr"), errors="replace") as err:
        log = err.read()
    loaded = LOADED.findall(log)
    if not loaded:
        problems.append("no DLL loads were reported (WINEDEBUG=+loaddll)")
    # Wine's log writes a letter beyond ASCII as a backslash and four hex digits.
    inside = "z:" + "".join(c if ord(c) < 128 else f"\\{ord(c):04x}" for c in game_folder.replace("/", "\\")).lower()
    loaded = [(path.replace("\\\\", "\\"), kind) for path, kind in loaded]  # the log escapes backslashes
    for path, kind in loaded:
        if kind == "native" and not path.lower().startswith(inside):
            problems.append(f"{path} is loaded from outside the zip")
    natives = sorted({path for path, kind in loaded if kind == "native"})
    return problems, f"{len(lines)} trace lines, {len(loaded)} DLL loads, native: {natives}"


def box_reader(windows):
    """message_box_text.exe, cross-built beside the games' folders."""
    return os.path.join(os.path.dirname(windows), "common", "message_box_text.exe")


def read_box(display, windows, caption):
    """The lines message_box_text.exe prints for the box titled caption;
    None when no such box is shown."""
    result = subprocess.run([WINE, box_reader(windows), caption], env=display.env, capture_output=True, timeout=120)
    if result.returncode not in (0, 1):
        raise Failure(f"message_box_text failed ({result.returncode}): {result.stderr.decode(errors='replace')}")
    return result.stdout.decode("utf-8").splitlines() if result.returncode == 0 else None


def wait_box(display, windows, game, caption):
    """Waits until the game shows a box titled caption (its window on the X
    server first, then the box as Windows sees it); its lines."""
    def shown():
        found = subprocess.run([XDOTOOL, "search", "--onlyvisible", "--name", f"^{re.escape(caption)}$"],
                               env=display.env, capture_output=True, text=True, timeout=60)
        return found.stdout.split() and read_box(display, windows, caption)
    return game.wait_for(f'a message box titled "{caption}"', shown, timeout=120, trace_grows=False)


def press_box_button(display, windows, game, caption):
    """Presses the box's button with a real Space (a button is clicked by the
    key's release, so Wine has seen the key go up again when the game ends)
    and waits for the game's exit code."""
    window = subprocess.run([XDOTOOL, "search", "--onlyvisible", "--name", f"^{re.escape(caption)}$"],
                            env=display.env, capture_output=True, text=True, timeout=60).stdout.split()[0]
    display.xdo("windowfocus", "--sync", window)
    display.xdo("key", "--delay", "0", "space")
    return game.wait_exit(120)


def box_case(display, windows, outdir, name, command, folder, caption, expected_text, expected_code,
             in_window=False):
    """One failure under Wine: the box it shows, its text and the exit code
    once its button is pressed (a real Space), and no second box at the
    exit. in_window: the game draws the box in its own window (rolvane's
    form) and prints it as "caption: text". The problems found."""
    game = display.start_game(command, cwd=folder, output_dir=os.path.join(outdir, name))
    problems = []
    if in_window:
        game.wait_output(f"{caption}: ", timeout=120)
        with open(game.stdout_path, encoding="utf-8", errors="replace") as f:
            text = f.read().strip()
        game.wait_window()
        display.xdo("key", "--delay", "0", "space")
    else:
        lines = wait_box(display, windows, game, caption)
        text = "\n".join(line[len("text: "):] for line in lines if line.startswith("text: "))
        if lines.count(f"box: {caption}") != 1:
            problems.append(f"{name}: {lines.count(f'box: {caption}')} boxes at once")
        window = subprocess.run([XDOTOOL, "search", "--onlyvisible", "--name", f"^{re.escape(caption)}$"],
                                env=display.env, capture_output=True, text=True, timeout=60).stdout.split()[0]
        display.xdo("windowfocus", "--sync", window)
        display.xdo("key", "--delay", "0", "space")
        poll_until(f"the box closed by Space ({name})",
                   lambda: not game.running() or read_box(display, windows, caption) is None, 120)

    # The message is shown once: no box of the program's own at its exit.
    program = os.path.basename(command[1])[:-len(".exe")]

    def ended_or_box():
        if not game.running():
            return "ended"
        return "box" if read_box(display, windows, program) is not None else None

    if poll_until(f"the end of the game after its box ({name})", ended_or_box, 120) == "box":
        problems.append(f"{name}: a second box at the exit")
        return problems
    code = game.wait_exit(120)
    if expected_text not in text:
        problems.append(f"{name}: the box says {text!r}, not {expected_text!r}")
    if "\\" in expected_text and "/" in text:
        problems.append(f"{name}: the box names a path with '/': {text!r}")
    if code != expected_code:
        problems.append(f"{name}: exit code {code} after the box, not {expected_code}")
    print(f"  {name}: {text!r}, exit {code}")
    return problems


def copy_without(source, target, missing):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target)
    os.remove(os.path.join(target, missing))


def check_boxes(native, windows, outdir, source, game):
    """The failures a Windows player meets show a box each, with the README's
    exit codes; zeltiles' box outlives the Space held as it appears."""
    folder = os.path.join(windows, game)
    exe = os.path.join(folder, exe_name(game))
    problems = []
    # The game alone, without its data, in a folder with Cyrillic letters.
    alone = os.path.join(outdir, UNICODE_FOLDER, "без данных")
    os.makedirs(alone)
    shutil.copy(exe, alone)
    missing_data_box = {
        "zeltiles": ("Error", 'Runtime error 2 reading "levels\\logo.tl": File not found', 2),
        "krellshot": ("krellshot", "File not found", EXIT_START_FAILED),
        "rolvane": ("Приключения Tumbrix", "Could not open file: TumbrixM.jpg", EXIT_START_FAILED),
    }[game]
    with WineDisplay() as display:
        problems += box_case(display, windows, outdir, "wrong command line", [WINE, exe, "--bogus"], folder, game,
                             'unknown flag "--bogus"', EXIT_USAGE)
        caption, text, code = missing_data_box
        problems += box_case(display, windows, outdir, "missing data folder",
                             [WINE, os.path.join(alone, exe_name(game)), "--window"], alone, caption, text, code,
                             in_window=game == "rolvane")
        if game != "zeltiles":
            problems += box_case(display, windows, outdir, "headless", [WINE, exe, "--headless"], folder, game,
                                 "not available on Windows", EXIT_START_FAILED)
    if game == "zeltiles":
        problems += check_held_space(windows, outdir, folder)
    else:
        # The map, and the ball's model: the message names it with '\\' alone.
        marker, caption, text = {"krellshot": ("maps/newmap.obsp", "krellshot", "maps\\newmap.obsp"),
                                 "rolvane": ("Models/tumbrix.md3", "Приключения Tumbrix",
                                             "Models\\tumbrix.md3")}[game]
        damaged = os.path.join(outdir, UNICODE_FOLDER, game)
        copy_without(folder, damaged, marker)
        with WineDisplay() as display:
            box_problems = box_case(display, windows, outdir, "missing level file",
                                    [WINE, os.path.join(damaged, exe_name(game)), "--window"], damaged, caption,
                                    text, EXIT_START_FAILED, in_window=game == "rolvane")
        problems += box_problems
    return problems, "every box read"


def check_held_space(windows, outdir, folder):
    """Space held as the game starts with levels/level1.tl missing: the box
    appears while Space is down (its repeats reach the box) and stays when
    Space is let go; a fresh press and release of Space presses its button."""
    damaged = os.path.join(outdir, UNICODE_FOLDER, "zeltiles")
    copy_without(folder, damaged, "levels/level1.tl")
    problems = []
    with WineDisplay() as display:
        display.xdo("keydown", "--delay", "0", "space")
        game = display.start_game([WINE, os.path.join(damaged, "zeltiles.exe"), "--window"], cwd=damaged,
                                  output_dir=os.path.join(outdir, "held space"))
        lines = wait_box(display, windows, game, "Error")
        if "button: OK released" not in lines:
            problems.append(f"the Space held as the box appeared pressed its button: {lines}")
        display.xdo("keyup", "--delay", "0", "space")
        display.xdo("keydown", "--delay", "0", "space")

        # The release came before this fresh press: once the press shows on
        # the button, the release has been and gone without closing the box.
        def pushed_or_gone():
            now = read_box(display, windows, "Error")
            return "gone" if now is None else "button: OK pushed" in now

        seen = game.wait_for("the box's button pushed by a fresh Space", pushed_or_gone, timeout=120,
                             trace_grows=False)
        if seen == "gone":
            problems.append("the box closed when the Space held as it appeared was let go")
        display.xdo("keyup", "--delay", "0", "space")
        code = game.wait_exit(120)
        if code != 2:
            problems.append(f"exit code {code} after the box, not 2")
    return problems


def check_config(native, windows, outdir, source, game):
    """krellshot reads %APPDATA%\\krellshot\\config.ini as Notepad saves it."""
    folder = os.path.join(windows, game)
    prefix = os.environ["WINEPREFIX"]
    user = subprocess.run([WINE, "cmd", "/c", "echo %APPDATA%"], capture_output=True, text=True,
                          timeout=120).stdout.strip()
    unix_appdata = subprocess.run(["winepath", "-u", user], capture_output=True, text=True, timeout=120).stdout.strip()
    if not unix_appdata.startswith(prefix):
        return [f"%APPDATA% is {user!r} ({unix_appdata!r}), not in the Wine prefix"], ""
    config = os.path.join(unix_appdata, "krellshot", "config.ini")
    text = "[Main]\r\nShadows=0\r\nLighting=2\r\nQuality=1\r\n"
    savings = [
        ("no file", None),
        ("ASCII", text.encode("ascii")),
        ("UTF-8 with a byte-order mark", b"\xef\xbb\xbf" + text.encode("utf-8")),
        ("UTF-16 LE", b"\xff\xfe" + text.encode("utf-16-le")),
        ("UTF-16 BE", b"\xfe\xff" + text.encode("utf-16-be")),
    ]
    args = ["--input", os.path.join(source, "krellshot/tests/full_course.input"), "--frames", "40",
            "--fixed-step", "0.0166666667"]
    pictures = {}
    try:
        for name, data in savings:
            if os.path.exists(config):
                os.remove(config)
            if data is not None:
                os.makedirs(os.path.dirname(config), exist_ok=True)
                with open(config, "wb") as f:
                    f.write(data)
            with WineDisplay() as display:
                _, shots = play(display, wine_command(folder, game) + args, folder,
                                os.path.join(outdir, name), [30])
            if len(shots) != 1:
                return [f"{name}: {len(shots)} screenshots"], ""
            pictures[name] = read_png(shots[0])
    finally:
        if os.path.exists(config):
            os.remove(config)
    problems = []
    if pictures["ASCII"] == pictures["no file"]:
        problems.append("Shadows=0 changes nothing in the picture: the test cannot see the setting")
    for name, _ in savings[2:]:
        if pictures[name] != pictures["ASCII"]:
            problems.append(f"config.ini saved as {name}: the picture is not the one Shadows=0 gives")
    return problems, f"{len(savings)} runs"


def pe_resources(path):
    """The resources of a PE file: {(type, name): bytes}, names and types as
    numbers (or strings)."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise Failure(f"{path} is not a PE file")
    sections, optional_size = struct.unpack_from("<H", data, pe + 6)[0], struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (112 if magic == 0x20B else 96)
    rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]  # the resource table
    table = optional + optional_size
    base = None
    for i in range(sections):
        _, vsize, vaddr, rsize, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
        if vaddr <= rva < vaddr + max(vsize, rsize):
            base, delta = raw + (rva - vaddr), vaddr - raw
    if base is None:
        return {}

    def name_of(entry_name):
        if entry_name & 0x80000000:
            at = base + (entry_name & 0x7FFFFFFF)
            length = struct.unpack_from("<H", data, at)[0]
            return data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
        return entry_name

    def entries(at):
        named, numbered = struct.unpack_from("<HH", data, at + 12)
        for i in range(named + numbered):
            yield struct.unpack_from("<II", data, at + 16 + 8 * i)

    found = {}
    for kind, kind_at in entries(base):
        for name, name_at in entries(base + (kind_at & 0x7FFFFFFF)):
            for _, leaf in entries(base + (name_at & 0x7FFFFFFF)):
                data_rva, size = struct.unpack_from("<II", data, base + leaf)
                found[(name_of(kind), name_of(name))] = data[data_rva - delta:data_rva - delta + size]
    return found


RT_ICON_GROUP, RT_VERSION, RT_MANIFEST = 14, 16, 24
MANIFEST_SETTINGS = [
    ("per-monitor DPI awareness", re.compile(r"<dpiAwareness[^>]*>\s*PerMonitorV2")),
    ("per-monitor DPI awareness before Windows 10", re.compile(r"<dpiAware[^>]*>\s*true/pm")),
    ("UTF-8 as the active code page", re.compile(r"<activeCodePage[^>]*>\s*UTF-8")),
    ("common controls 6", re.compile(r'name="Microsoft\.Windows\.Common-Controls"\s+version="6\.0\.0\.0"')),
    ("Windows 10 and 11", re.compile(r"\{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a\}")),
    ("Windows 7", re.compile(r"\{35138b9a-5d96-4fbd-8e2d-a2440225f93a\}")),
]


def check_resources(native, windows, outdir, source, game):
    """Each program of the game carries its manifest, icon and version."""
    programs = [os.path.join(windows, game, exe_name(game))]
    if game == "zeltiles":
        programs.append(os.path.join(windows, game, "music", "tfmxplay.exe"))
    problems, listed = [], []
    for program in programs:
        name = os.path.basename(program)
        resources = pe_resources(program)
        listed.append(f"{name}: " + ", ".join(f"{kind}/{number}" for kind, number in sorted(resources, key=str)))
        manifest = resources.get((RT_MANIFEST, 1))
        if manifest is None:
            problems.append(f"{name} has no manifest")
        else:
            text = manifest.decode("utf-8")
            for what, pattern in MANIFEST_SETTINGS:
                if not pattern.search(text):
                    problems.append(f"{name}'s manifest lacks {what}")
        if not any(kind == RT_ICON_GROUP for kind, _ in resources):
            problems.append(f"{name} has no icon")
        version = resources.get((RT_VERSION, 1), b"")
        if "FileVersion".encode("utf-16-le") not in version:
            problems.append(f"{name} has no version information")
    return problems, "; ".join(listed)


def check_console(native, windows, outdir, source, game):
    """From a console (cmd.exe) the game writes there and shows no box."""
    folder = os.path.join(windows, game)
    problems = []
    for flags, expected in [(["--help"], "usage: " + game), (["--version"], game + " "),
                            (["--bogus"], 'unknown flag "--bogus"')]:
        with WineDisplay() as display:
            run = display.start_game([WINE, "cmd", "/c", exe_name(game), *flags], cwd=folder,
                                     output_dir=os.path.join(outdir, flags[0].strip("-")))

            def ended_or_box():
                if not run.running():
                    return "ended"
                return "box" if read_box(display, windows, game) is not None else None

            seen = poll_until(f"the end of {' '.join(flags)} from a console", ended_or_box, 120)
            if seen == "box":
                problems.append(f"{' '.join(flags)} from a console showed a message box")
                press_box_button(display, windows, run, game)
            run.wait_exit(120)
            with open(run.stdout_path, errors="replace") as f:
                written = f.read()
            with open(run.stderr_path, errors="replace") as f:
                written += f.read()
        if expected not in written:
            problems.append(f"{' '.join(flags)} from a console wrote {written[-500:]!r}, not {expected!r}")
    return problems, "--help, --version and a wrong command line written to the console"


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
        checks = {
            "compare": check_compare,
            "keys": check_keys,
            "boxes": check_boxes,
            "config": check_config,
            "resources": check_resources,
            "console": check_console,
            # The zip check also takes the zip's path.
            "zip": lambda *common: check_zip(*common, os.path.abspath(sys.argv[7])),
        }
        if check not in checks:
            print(f"unknown check {check}", file=sys.stderr)
            sys.exit(2)
        problems, summary = checks[check](native, windows, outdir, source, game)
    except Failure as failure:
        problems, summary = [str(failure)], ""
    if problems:
        print(f"FAIL {check} {game}:\n" + "\n".join(problems[:20]))
        sys.exit(1)
    print(f"ok {check} {game}: {summary}")


if __name__ == "__main__":
    main()
