#!/usr/bin/env python3
"""Start-up and exit time of the program Orvane under a private Xvfb display.

start-up: from exec to the login window shown (a visible 854 x 558 window of the process);
exit: from the quit command (SIGTERM, which ends the event loop and tears the main window,
the managers and the core down as an exit does) to the end of the process, measured with
the main window up after a login. Ten runs each; prints min, median, mean and max.

usage: startup_exit_time.py PROGRAM [--runs N]   (PROGRAM: the built Orvane, e.g. build/program/bin/Orvane)
"""
import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time
import uuid
import warnings

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "App", "shell"))
import program_folder  # noqa: E402
# The program runs' private display, on a number the server picks itself.
from run_program_under_xvfb import Display  # noqa: E402

with warnings.catch_warnings():
    warnings.simplefilter("ignore", DeprecationWarning)
    import crypt

PASSWORD = "bench-pw"


def visible_window(env, pid, min_width, exact=None):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", ""], env=env,
                         capture_output=True, text=True).stdout.split()
    for wid in out:
        geo = subprocess.run(["xdotool", "getwindowgeometry", "--shell", wid], env=env, capture_output=True,
                             text=True).stdout
        values = dict(line.split("=", 1) for line in geo.splitlines() if "=" in line)
        width, height = int(values.get("WIDTH", 0)), int(values.get("HEIGHT", 0))
        if exact and (width, height) == exact:
            return values
        if not exact and width >= min_width:
            return values
    return None


def wait(predicate, timeout):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(0.005)
    return None


def give_up(why, proc, log):
    """Ends the bench with what the program printed: a bench that cannot measure says why."""
    proc.kill()
    proc.wait()
    with open(log, errors="replace") as f:
        sys.stdout.write(f.read()[-4000:])
    sys.exit("%s (the program's exit status %s)" % (why, proc.returncode))


def summary(name, values):
    ms = [v * 1000 for v in values]
    print("%-10s n=%d  min %.0f ms  median %.0f ms  mean %.0f ms  max %.0f ms" %
          (name, len(ms), min(ms), statistics.median(ms), statistics.mean(ms), max(ms)))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    root = tempfile.mkdtemp(prefix="orvane-bench-")
    # A fresh program folder as the build makes it (the program, its libraries and the theme,
    # sounds and language files it ships), as a newcomer's start finds it.
    work = os.path.join(root, "work")
    program, _ = program_folder.make(args.program, work)
    os.makedirs(os.path.join(root, "run"), mode=0o700)
    xvfb = Display()
    env = dict(os.environ, DISPLAY=xvfb.name, QT_QPA_PLATFORM="xcb", ORVANE_WORKDIR=work,
               XDG_CONFIG_HOME=os.path.join(root, "config"), XDG_RUNTIME_DIR=os.path.join(root, "run"),
               ORVANE_INSTANCE_KEY="orvane-bench-" + uuid.uuid4().hex, SDL_AUDIODRIVER="dummy")
    starts, exits = [], []
    try:
        # Warm-up: the first start creates the tables; the user is added with a salted hash.
        log = os.path.join(root, "program.log")
        proc = subprocess.Popen([program], env=env, stdout=open(log, "w"), stderr=subprocess.STDOUT)
        if not wait(lambda: visible_window(env, proc.pid, 0, (854, 558)), 60):
            give_up("the first-run dialog did not come up", proc, log)
        proc.kill()
        proc.wait()
        hashed = crypt.crypt(PASSWORD, crypt.mksalt(crypt.METHOD_BLOWFISH, rounds=1 << 12))
        subprocess.run(["sqlite3", os.path.join(work, "db_log.db"),
                        "insert into table_user (name,password,remix,role,right,org,mark) "
                        "values ('bench','%s',0,1,16383,0,'')" % hashed], check=True)
        for _ in range(args.runs):
            with open(os.path.join(work, "loginconfig.txt"), "w") as f:
                f.write("09bench")
            t0 = time.monotonic()
            proc = subprocess.Popen([program], env=env, stdout=open(log, "w"), stderr=subprocess.STDOUT)
            login = wait(lambda: visible_window(env, proc.pid, 0, (854, 558)), 60)
            if not login:
                give_up("the login window did not come up", proc, log)
            starts.append(time.monotonic() - t0)
            x, y = int(login["X"]), int(login["Y"])
            subprocess.run(["xdotool", "mousemove", str(x + 400), str(y + 289), "click", "1", "type", PASSWORD],
                           env=env)
            subprocess.run(["xdotool", "key", "Return"], env=env)
            if not wait(lambda: visible_window(env, proc.pid, 1000), 60):
                give_up("the main window did not come up", proc, log)
            time.sleep(0.5)
            t1 = time.monotonic()
            proc.send_signal(signal.SIGTERM)
            proc.wait(60)
            exits.append(time.monotonic() - t1)
    finally:
        xvfb.stop()
        shutil.rmtree(root, ignore_errors=True)
    summary("start-up", starts)
    summary("exit", exits)


if __name__ == "__main__":
    main()
