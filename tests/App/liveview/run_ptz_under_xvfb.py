#!/usr/bin/env python3
"""Scripted run of the Monitor page's PTZ panel under a private Xvfb display.

The live-view run's fixture (two simulated hik devices, the program started, the
administrator created) plays D1 C1 in window 1 of Monitor 1; then the "Zadivivi" tab is
opened and checked on a screenshot (pad, lens rows, speed scale, "Preset Point" open above
four folded boxes), the pad's up is held, zoom in pressed, presets stored with "Setting"
(a Latin and a Chinese name) and "Position to" used. Checks read the SDK stand-in's call
log and the databases (sqlite3). Exit code 77 (skipped) when a tool is missing.
"""
import argparse
import importlib.util
import os
import shutil
import subprocess
import sys
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("liverun", os.path.join(HERE, "run_liveview_under_xvfb.py"))
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
fail, wait_for = liverun.fail, liverun.wait_for

# Screen places of the Monitor page's tool column at 1920 x 1080.
TAB_PTZ = (1814, 70)
BACK = (0x1e, 0x28, 0x38)


class PtzRun(liverun.Checks):
    def sqlite(self, db, statement):
        return subprocess.run(["sqlite3", os.path.join(self.work, db), statement], capture_output=True,
                              text=True).stdout.strip()

    def open_monitor_with_d1c1(self):
        self.prepare_devices()
        self.set_config("system", "initialpage", 1)
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 "), 90, "device 1's login")
        self.move_click(*liverun.TILE_REALTIME)
        wait_for(lambda: self.grab("monitor1").box_of(liverun.FRAME, liverun.GRID), 30, "the framed window 1")
        self.move_click(*liverun.TREE_LOCAL)
        time.sleep(0.5)
        self.move_click(*liverun.TREE_GROUP)
        time.sleep(0.5)
        self.move_click(liverun.TREE_X, liverun.TREE_ROW0, double=True)
        self.wait_playing(liverun.cells(4)[0], liverun.D1_COLOUR, "d1c1_window1")
        return proc

    def explore(self):
        try:
            self.open_monitor_with_d1c1()
        except SystemExit:
            pass
        self.move_click(*TAB_PTZ)
        time.sleep(2)
        self.grab("ptz_tab")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--explore", action="store_true")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool, flush=True)
            return SKIP
    run = PtzRun(args)
    try:
        if args.explore:
            run.explore()
        else:
            run.run_ptz()
    except SystemExit:
        for log in run.logs:
            print("---- " + log, flush=True)
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    print(f.read()[-6000:], flush=True)
        raise
    finally:
        if not args.explore or os.environ.get("LIVEVIEW_KEEP") != "1":
            run.cleanup()
            shutil.rmtree(run.parent, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
