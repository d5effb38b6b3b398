#!/usr/bin/env python3
"""Runs every fast GoogleTest binary of a build once more, three times over in a shuffled order
(--gtest_repeat=3 --gtest_shuffle), all of them side by side; fails naming each binary that
does not pass so. A test that leans on what another test or its own first run left behind
(a process-wide counter never reset, a file, a singleton) passes once and fails here.

Usage: scripts/check_gtest_repeat.py BUILD_DIR [--fast-seconds N | --all] [--each]
"Fast" is judged on the ctest run just made in BUILD_DIR (its Testing/Temporary/CTestCostData.txt):
a binary that took at most N seconds (default 20). --all takes the slow ones too, as a check by
hand before a release (CI runs the fast ones). --each runs every test of the chosen binaries
alone, twice in a row (--gtest_repeat=2), all side by side, also a check by hand: a test that
fails when it meets itself (a device its last run still holds) or another copy of its binary
(a fixed address) fails there. The runs of the whole program (label program_run) and the
benchmarks (bench_smoke) are left out; every test gets the environment, folder and time-out
ctest gives it."""

import argparse
import concurrent.futures
import json
import os
import signal
import subprocess
import sys
import tempfile


def gtest_binary(path):
    """A binary linked with GoogleTest names its library (or, linked in, its flags)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    return b"libgtest" in data or b"gtest_shuffle" in data


# Binaries known not to pass yet, each with what fails; named on every run until mended.
# None today: a binary that cannot pass yet is named here with its reason, never dropped quietly.
NOT_YET = {}


# Where a failure shows in a binary's output: a failed assertion, a failed test, a sanitizer's
# report, a death. The repeat that failed is often not the last, so its lines are shown first,
# wherever they stand, before the end of the output.
FAILURE_MARKS = ("Failure", "[  FAILED  ]", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer",
                 "runtime error:", "WARNING: ThreadSanitizer", "Segmentation fault", "terminate called")


def failure_report(lines, context=12, tail=60):
    marked = [i for i, line in enumerate(lines) if any(mark in line for mark in FAILURE_MARKS)]
    shown, parts = set(), []
    for i in marked[:20]:
        span = [j for j in range(max(0, i - context), min(len(lines), i + context + 1)) if j not in shown]
        if span:
            shown.update(span)
            parts.append("\n".join("%6d| %s" % (j + 1, lines[j]) for j in span))
    parts.append("... the last %d lines of %d:" % (min(tail, len(lines)), len(lines)))
    parts.append("\n".join(lines[-tail:]))
    return "\n----\n".join(parts)


def unfinished_tests(lines):
    """The tests a binary had started and not ended when it was stopped: where it hung."""
    running = []
    for line in lines:
        if line.startswith("[ RUN      ] "):
            running.append(line[len("[ RUN      ] "):].strip())
        elif line.startswith(("[       OK ] ", "[  FAILED  ] ", "[  SKIPPED ] ")) and running:
            name = line[13:].split(" (")[0].strip()
            if name in running:
                running.remove(name)
    return running


def listed_tests(binary, env, cwd):
    """The full names of a GoogleTest binary's tests, as --gtest_filter takes them."""
    listing = subprocess.run([binary, "--gtest_list_tests"], env=env, cwd=cwd, capture_output=True, text=True,
                             timeout=300)
    names, suite = [], None
    for line in listing.stdout.splitlines():
        text = line.split("#")[0].rstrip()
        if not text.strip() or text.startswith("Running main"):
            continue
        if not text.startswith(" "):
            suite = text.strip()
        elif suite:
            names.append(suite + text.strip())
    return names


def costs(build):
    out = {}
    try:
        with open(os.path.join(build, "Testing", "Temporary", "CTestCostData.txt")) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3:
                    out[parts[0]] = float(parts[2])
    except OSError:
        pass
    return out


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--fast-seconds", type=float, default=20.0)
    parser.add_argument("--all", action="store_true", help="every GoogleTest binary, the slow ones too")
    parser.add_argument("--each", action="store_true", help="every test alone, twice in a row")
    args = parser.parse_args()
    listing = json.loads(subprocess.run(["ctest", "--test-dir", args.build, "--show-only=json-v1",
                                         "-LE", "program_run|bench_smoke"],
                                        check=True, capture_output=True, text=True).stdout)
    cost = costs(args.build)
    if not cost:
        sys.exit("check_gtest_repeat: no ctest timings in %s (run ctest there first)" % args.build)
    chosen = []
    for test in listing["tests"]:
        command = test.get("command") or []
        if len(command) != 1 or not os.path.exists(command[0]) or not gtest_binary(command[0]):
            continue
        if not args.all and cost.get(test["name"], 1e9) > args.fast_seconds:
            continue
        if test["name"] in NOT_YET:
            print("check_gtest_repeat: %s left out, not mended yet: %s" % (test["name"], NOT_YET[test["name"]]))
            continue
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        if props.get("DISABLED"):
            continue
        env = dict(os.environ)
        for item in props.get("ENVIRONMENT", []):
            key, _, value = item.partition("=")
            env[key] = value
        # Three runs take three times as long, and all the binaries run side by side, so a
        # binary of 10 s may take minutes on a loaded machine (one of the cloud proxy's took
        # more than two, its main thread still moving); one that hangs is still ended before
        # ctest's own time-out would be, three times over.
        timeout = min(3 * float(props.get("TIMEOUT", 300)), max(300.0, 10 * cost.get(test["name"], 1e9)))
        cwd = props.get("WORKING_DIRECTORY", args.build)
        if args.each:
            for full in listed_tests(command[0], env, cwd):
                chosen.append((test["name"] + " " + full, command[0], env, cwd, min(timeout, 600.0),
                               ["--gtest_filter=" + full, "--gtest_repeat=2"]))
        else:
            chosen.append((test["name"], command[0], env, cwd, timeout, ["--gtest_repeat=3", "--gtest_shuffle"]))

    def run(item):
        # Output to a file, not a pipe a left-over child could hold open; the binary in a
        # process group of its own, ended whole when it runs past its time.
        name, binary, env, cwd, timeout, flags = item
        with tempfile.TemporaryFile() as out:
            # Every test's start is printed (no --gtest_brief): a binary that hangs shows where.
            proc = subprocess.Popen([binary] + flags, env=env,
                                    cwd=cwd, stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
            try:
                status = proc.wait(timeout)
            except subprocess.TimeoutExpired:
                os.killpg(proc.pid, signal.SIGKILL)
                proc.wait()
                status = "timed out"
            out.seek(0)
            return name, status, out.read().decode(errors="replace")

    failed = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 4) as pool:
        for (name, status, output), item in zip(pool.map(run, chosen), chosen):
            if status != 0:
                failed.append(name)
                print("---- %s (%s) under %s:" % (name, status, " ".join(item[5])))
                lines = output.splitlines()
                if status == "timed out":
                    print("still running when ended: " + (", ".join(unfinished_tests(lines)) or "no test"))
                print(failure_report(lines))
    if args.each:
        print("check_gtest_repeat: %d of %d tests of the %sGoogleTest binaries pass alone twice in a row"
              % (len(chosen) - len(failed), len(chosen), "" if args.all else "fast "))
    else:
        print("check_gtest_repeat: %d of %d %sGoogleTest binaries pass three shuffled repeats"
              % (len(chosen) - len(failed), len(chosen), "" if args.all else "fast "))
    if failed:
        print("failed: " + (", " if args.each else " ").join(failed))
        sys.exit(1)


if __name__ == "__main__":
    main()
