"""Real-window tests: a game in a window on an X server of the test's own.

    from window_harness import Display, Failure
    with Display(with_window_manager=False) as display:  # private Xvfb, 1280x1024x24, -noreset
        game = display.start_game([exe, "--window", ...], trace=path, cwd=folder)
        game.wait_window("^krellshot$")         # the game's window, given the keyboard focus
        display.xdo("keydown", "d")             # XTEST key and pointer events (xdotool)
        game.wait_for("a step", lambda: game.steps)   # game.steps: the trace's JSON lines so far
        game.wait_exit()                        # the exit code
    # screenshots: start the game with --screenshot-at/--screenshot-dir, then game.wait_file(png)

Every wait polls its condition. It fails (Failure, with what the game printed)
when the game ends, when its window has not appeared or its trace has not
grown for 30 s, or after the wait's own bound. Every process started here is
ended by its pid when the test ends, or dies with the harness if the harness
is killed.

A test program that opens its windows itself runs on a display of its own with
    python3 window_harness.py run [--window-manager] -- PROGRAM ARGS...
"""
import ctypes
import json
import os
import signal
import subprocess
import sys
import time

XDOTOOL = "xdotool"
STALL = 30.0  # seconds without a window, or without a new trace line, that fail a test
POLL = 0.02
SCREEN = "1280x1024x24"
WINDOW_MANAGER = ["openbox", "--sm-disable"]


class Failure(Exception):
    pass


def _die_with_parent():
    # PR_SET_PDEATHSIG: a harness killed by the test runner takes its
    # X server, window manager and game with it.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)


def _spawn(command, **kwargs):
    return subprocess.Popen(command, preexec_fn=_die_with_parent, **kwargs)


def _end(process, group=False):
    """Ends a process started here, by its pid, and reaps it; with group, also
    what it started (its process group, led by its pid)."""
    if process is None:
        return

    def send(sig):
        try:
            if group:
                os.killpg(process.pid, sig)
            elif process.poll() is None:
                process.send_signal(sig)
        except ProcessLookupError:
            pass

    if process.poll() is None or group:
        send(signal.SIGTERM)
        try:
            process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            send(signal.SIGKILL)
            process.wait()
        if group:
            send(signal.SIGKILL)  # whatever it started and left behind


def poll_until(what, condition, timeout, check=None):
    """Polls condition() until it holds (returns its value); check() may raise
    to fail early. Raises Failure after `timeout` seconds."""
    end = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if check:
            check()
        if time.monotonic() > end:
            raise Failure(f"no {what} within {timeout:.0f} s")
        time.sleep(POLL)


class Display:
    """A private X server (Xvfb picks a free display number itself), and
    optionally a window manager on it."""

    def __init__(self, with_window_manager=False):
        self.with_window_manager = with_window_manager
        self.server = None
        self.manager = None
        self.games = []
        self.name = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        try:
            self.server = _spawn(["Xvfb", "-displayfd", str(write_end), "-noreset", "-nolisten", "tcp",
                                  "-screen", "0", SCREEN], pass_fds=(write_end,),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        except OSError as error:
            raise Failure(f"cannot start Xvfb: {error}")
        finally:
            os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as numbers:
            while not number.endswith(b"\n"):
                chunk = numbers.read(1)  # the server writes the number once it listens
                if not chunk:
                    break
                number += chunk
        if not number.endswith(b"\n"):
            _end(self.server)
            raise Failure("Xvfb did not start: " + self.server.stderr.read().decode(errors="replace"))
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name)
        if self.with_window_manager:
            self.manager = _spawn(WINDOW_MANAGER, env=self.env, stdout=subprocess.DEVNULL,
                                  stderr=subprocess.DEVNULL)
            # The manager owns the screen once it has selected the root window's redirect.
            poll_until("window manager on " + self.name, self._manager_running, STALL, self._manager_alive)
        return self

    def __exit__(self, *exc):
        for game in self.games:
            game.close()
        _end(self.manager)
        _end(self.server)
        if self.server and self.server.stderr:
            self.server.stderr.close()
        return False

    def _manager_running(self):
        # An EWMH manager names its check window on the root once it runs.
        result = subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                                text=True)
        return "window id" in result.stdout

    def _manager_alive(self):
        if self.manager.poll() is not None:
            raise Failure(f"the window manager ended ({self.manager.returncode})")

    def xdo(self, *args):
        """Runs xdotool on this display; its output."""
        result = subprocess.run([XDOTOOL, *[str(a) for a in args]], env=self.env, capture_output=True, text=True,
                                timeout=60)
        if result.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout

    def pointer(self):
        values = dict(item.partition("=")[::2] for item in self.xdo("getmouselocation", "--shell").split())
        return int(values["X"]), int(values["Y"])

    def root(self):
        return self.xdo("search", "--maxdepth", "0", "").split()[0]

    def start_game(self, command, trace=None, cwd=None, env=None, output_dir=None):
        """Starts the game on this display; its stdout and stderr go to files
        in output_dir (default: the trace's folder, or cwd)."""
        game = Game(self, command, trace, cwd, env, output_dir)
        self.games.append(game)
        return game


class Game:
    def __init__(self, display, command, trace, cwd, env, output_dir):
        self.display = display
        self.trace = trace
        if trace and os.path.exists(trace):
            os.remove(trace)
        folder = output_dir or (os.path.dirname(os.path.abspath(trace)) if trace else cwd or os.getcwd())
        os.makedirs(folder, exist_ok=True)
        name = os.path.basename(command[0])
        self.stdout_path = os.path.join(folder, name + ".stdout")
        self.stderr_path = os.path.join(folder, name + ".stderr")
        environment = dict(display.env, SDL_AUDIODRIVER="dummy")
        # A real window makes SDL open the X and D-Bus libraries, which leave
        # allocations behind at exit; the games' own leaks are caught headless.
        environment["ASAN_OPTIONS"] = environment.get("ASAN_OPTIONS", "") + ":detect_leaks=0"
        environment.update(env or {})
        environment["DISPLAY"] = display.name
        if os.sep in command[0]:
            command = [os.path.abspath(command[0]), *command[1:]]  # the game may start in another folder
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            try:
                self.process = _spawn(command, cwd=cwd, env=environment, stdout=out, stderr=err,
                                      start_new_session=True)
            except OSError as error:
                raise Failure(f"cannot start {command[0]}: {error}")
        self.started = time.monotonic()
        self.window = None
        self.steps = []  # the trace's complete lines, parsed
        self.lines = []  # the same, as written
        self._partial = ""
        self._offset = 0
        self._grew = time.monotonic()

    @property
    def pid(self):
        return self.process.pid

    def output(self):
        """What the game printed so far."""
        def text(path):
            with open(path, errors="replace") as f:
                return f.read()
        return f"--- stdout:\n{text(self.stdout_path)[-4000:]}\n--- stderr:\n{text(self.stderr_path)[-4000:]}"

    def fail(self, message):
        raise Failure(f"{message}\n{self.output()}")

    def read(self):
        """Takes in the trace lines written so far (whole lines only)."""
        if not self.trace or not os.path.exists(self.trace):
            return self.steps
        with open(self.trace) as trace:
            trace.seek(self._offset)
            text = trace.read()
            self._offset = trace.tell()
        if text:
            self._grew = time.monotonic()
        lines = (self._partial + text).split("\n")
        self._partial = lines.pop()
        for line in lines:
            if line:
                self.lines.append(line)
                self.steps.append(json.loads(line))
        return self.steps

    @property
    def last(self):
        return self.steps[-1]

    def running(self):
        return self.process.poll() is None

    def check_alive(self, trace_grows=True):
        """Fails when the game has ended, or (with a trace) when its trace has
        stopped growing."""
        if not self.running():
            self.fail(f"the game ended (exit {self.process.returncode})")
        if trace_grows and self.trace and time.monotonic() - self._grew > STALL:
            self.fail(f"the trace has not grown for {STALL:.0f} s ({len(self.steps)} lines)")

    def wait_for(self, what, condition, timeout=600.0, trace_grows=True):
        """Polls until condition() holds (returns its value), reading the trace
        before each look; fails when the game ends first, its trace stalls,
        or after `timeout`."""
        end = time.monotonic() + timeout
        while True:
            ended = not self.running()
            self.read()
            value = condition()
            if value:
                return value
            if ended:
                self.fail(f"the game ended (exit {self.process.returncode}) while waiting for {what}")
            self.check_alive(trace_grows)
            if time.monotonic() > end:
                self.fail(f"no {what} within {timeout:.0f} s")
            time.sleep(POLL)

    def wait_steps(self, what, count):
        target = len(self.read()) + count
        self.wait_for(what, lambda: len(self.steps) >= target)

    def wait_window(self, name=None, focus=True):
        """The game's window id once it is shown (found by the game's pid, and
        by name when given); with focus, it gets the keyboard focus."""
        def found():
            args = ["search", "--all", "--onlyvisible", "--pid", str(self.pid)]
            if name:
                args += ["--name", name]
            result = subprocess.run([XDOTOOL, *args], env=self.display.env, capture_output=True, text=True,
                                    timeout=60)
            ids = result.stdout.split()
            return ids[0] if ids else None

        def check():
            if not self.running():
                self.fail(f"the game ended (exit {self.process.returncode}) before its window showed")

        try:
            self.window = poll_until("window of " + os.path.basename(self.process.args[0]), found, STALL, check)
        except Failure as failure:
            self.fail(str(failure))
        if focus:
            self.focus()
        return self.window

    def focus(self):
        if self.display.with_window_manager:
            self.display.xdo("windowactivate", "--sync", self.window)
        else:
            self.display.xdo("windowfocus", "--sync", self.window)

    def wait_file(self, path, timeout=600.0):
        """Waits until the game has written the file (a screenshot)."""
        self.wait_for("file " + path, lambda: os.path.exists(path) and os.path.getsize(path) > 0, timeout)

    def wait_output(self, text, timeout=600.0):
        """Waits until the game has printed the text on stdout."""
        def printed():
            with open(self.stdout_path, errors="replace") as out:
                return text in out.read()
        self.wait_for(f"\"{text}\" on stdout", printed, timeout)

    def wait_exit(self, timeout=600.0, trace_grows=False):
        """The exit code once the game has ended by itself; with trace_grows,
        fails early when the trace stops growing before the end."""
        def check():
            self.read()
            if trace_grows and self.trace and self.running() and time.monotonic() - self._grew > STALL:
                self.fail(f"the trace has not grown for {STALL:.0f} s ({len(self.steps)} lines)")

        try:
            poll_until("end of the game", lambda: not self.running(), timeout, check)
        except Failure as failure:
            if str(failure).startswith("no "):
                self.fail(str(failure))
            raise
        self.read()
        return self.process.returncode

    def stop(self):
        """Asks the game to end (SIGTERM); its exit code."""
        if self.running():
            self.process.terminate()
        return self.wait_exit(60)

    def close(self):
        _end(self.process, group=True)


def run_play(play, problems, with_window_manager=False, arguments=("--seed", "1")):
    """A test script's main: the game (sys.argv[1]) in a window with a trace
    in OUTDIR (sys.argv[2]) on a display of its own, played by
    play(display, game), which adds what is wrong to `problems` (a Failure
    it raises counts as one). Prints the problems and exits 1 when there are
    any; otherwise returns the game, its trace read."""
    exe, outdir = sys.argv[1:3]
    os.makedirs(outdir, exist_ok=True)
    with Display(with_window_manager=with_window_manager) as display:
        trace = os.path.join(outdir, "trace.jsonl")
        game = display.start_game([exe, "--window", "--trace", trace, *arguments], trace=trace)
        try:
            play(display, game)
        except Failure as failure:
            problems.append(str(failure))
    if problems:
        print("\n".join(problems))
        sys.exit(1)
    return game


def run(argv):
    """`run [--window-manager] -- PROGRAM ARGS...`: PROGRAM with DISPLAY on a
    private server; its exit code."""
    manager = False
    while argv and argv[0] != "--":
        if argv[0] != "--window-manager":
            raise SystemExit(f"window_harness run: unknown option {argv[0]}")
        manager = True
        argv = argv[1:]
    command = argv[1:]
    if not command:
        raise SystemExit("usage: window_harness.py run [--window-manager] -- PROGRAM ARGS...")
    # The test runner ends a test with SIGTERM; the display goes with it.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    with Display(with_window_manager=manager) as display:
        program = _spawn(command, env=display.env)
        try:
            code = program.wait()
        finally:
            _end(program)
    return code if code >= 0 else 128 - code


if __name__ == "__main__":
    if len(sys.argv) < 2 or sys.argv[1] != "run":
        raise SystemExit(__doc__)
    try:
        sys.exit(run(sys.argv[2:]))
    except Failure as failure:
        print(f"window_harness: {failure}", file=sys.stderr)
        sys.exit(1)
