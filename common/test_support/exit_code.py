"""Runs a program once and checks how it ended: its exit code, and that a
message is on stderr exactly once (a failure reported twice, or not at all,
fails the check).

    exit_code.py --code 2 [--once TEXT]... [--stdout TEXT] [--env K=V]...
                 [--unset VAR]... -- PROGRAM ARG...

An argument "{empty}" is replaced by a fresh empty folder (a game folder
without any files)."""
import argparse
import os
import subprocess
import sys
import tempfile


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--code", type=int, required=True)
    parser.add_argument("--once", action="append", default=[],
                        help="text stderr must hold exactly once; without any, stderr must be empty")
    parser.add_argument("--stdout", default=None, help="text stdout must hold")
    parser.add_argument("--env", action="append", default=[])
    parser.add_argument("--unset", action="append", default=[])
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    env = dict(os.environ)
    for name in args.unset:
        env.pop(name, None)
    for pair in args.env:
        name, _, value = pair.partition("=")
        env[name] = value
    with tempfile.TemporaryDirectory() as empty:
        command = [empty if a == "{empty}" else a for a in command]
        # A bound only against a hung program; the runs end within seconds.
        result = subprocess.run(command, env=env, cwd=empty, capture_output=True, text=True, timeout=600)
    problems = []
    if result.returncode != args.code:
        problems.append(f"exit {result.returncode}, wanted {args.code}")
    for text in args.once:
        count = result.stderr.count(text)
        if count != 1:
            problems.append(f"stderr holds {text!r} {count} times, wanted once")
    if not args.once and result.stderr:
        problems.append("stderr is not empty")
    if args.stdout is not None and args.stdout not in result.stdout:
        problems.append(f"stdout lacks {args.stdout!r}")
    if problems:
        print("command:", " ".join(command))
        print("\n".join(problems))
        print("stdout:", result.stdout, "\nstderr:", result.stderr, sep="\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
