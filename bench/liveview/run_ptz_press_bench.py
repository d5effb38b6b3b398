#!/usr/bin/env python3
"""Benchmark: a press on the PTZ pad to the device's call, with 16 windows playing.

Runs the program (give the Release build) under a private Xvfb with the simulated hik
devices of the live-view program run: D1 channels 1-16 play in a 16-window split of Monitor 1,
window 1 is selected and the PTZ tab open. Each round presses the pad's up through the XTest
extension (no helper process between the clock and the press) and reads the call log's
time stamp of NET_DVR_PTZControlWithSpeed_Other command 21; then releases and waits for the
stop. Prints the median, 90th and 99th percentile in ms. The log's stamps carry
milliseconds of the wall clock, the same clock the press is taken on.

Usage: /usr/bin/python3 run_ptz_press_bench.py --program BIN/Orvane --register BIN/liveview_register_devices
"""
import argparse
import ctypes
import datetime
import importlib.util
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
TESTS = os.path.join(HERE, "..", "..", "tests", "App", "liveview")
spec = importlib.util.spec_from_file_location("ptzrun", os.path.join(TESTS, "run_ptz_under_xvfb.py"))
ptzrun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(ptzrun)
liverun = ptzrun.liverun
wait_for = liverun.wait_for


class XTest:
    def __init__(self, display):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.dpy = self.x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise SystemExit("cannot open display %s" % display)

    def button(self, down):
        self.xtst.XTestFakeButtonEvent(self.dpy, 1, 1 if down else 0, 0)
        self.x11.XFlush(self.dpy)


def stamp_of(line):
    """Seconds since the epoch of a call-log line ("YYYY-mm-dd HH:MM:SS.mmm ...")."""
    when = datetime.datetime.strptime(line[:23], "%Y-%m-%d %H:%M:%S.%f")
    return when.timestamp()


class PressBench(ptzrun.PtzRun):
    def run_bench(self, rounds):
        self.open_monitor_with_d1c1()
        self.move_click(liverun.SPLIT_X[16], liverun.SPLIT_Y)
        time.sleep(1.0)
        # Channels 2 to 16 of D1 into windows 2 to 16: each double click fills the selected
        # window and moves the selection on.
        self.move_click(*liverun.centre(liverun.cells(16)[1]))
        for channel in range(2, 17):
            self.move_click(liverun.TREE_X, liverun.TREE_ROW0 + (channel - 1) * 18, double=True)
            time.sleep(0.3)
        wait_for(lambda: len(self.realplays()) >= 16, 60, "16 live streams")
        self.grab("sixteen")
        self.move_click(*liverun.centre(liverun.cells(16)[1]))
        time.sleep(0.5)
        self.move_click(*liverun.centre(liverun.cells(16)[0]))
        self.move_click(*ptzrun.TAB_PTZ)
        time.sleep(2.0)
        self.tool("xdotool", "mousemove", "--sync", str(ptzrun.PAD_UP[0]), str(ptzrun.PAD_UP[1]))
        x = XTest(self.env["DISPLAY"])
        needle = "NET_DVR_PTZControlWithSpeed_Other"
        latencies = []
        for _ in range(rounds):
            before = len(self.calls(needle))
            t0 = time.time()
            x.button(True)
            wait_for(lambda: len(self.calls(needle)) > before, 10, "the start of the move")
            line = self.calls(needle)[before]
            if "command=21 stop=0" not in line:
                raise SystemExit("unexpected call %r" % line)
            latencies.append((stamp_of(line) - t0) * 1000.0)
            x.button(False)
            wait_for(lambda: len(self.calls(needle)) > before + 1, 10, "the stop")
            time.sleep(0.05)
        latencies.sort()
        pick = lambda p: latencies[min(len(latencies) - 1, int(round(p * (len(latencies) - 1))))]
        print("pad press to NET_DVR_PTZControlWithSpeed_Other with 16 windows playing, %d presses: "
              "median %.1f ms, p90 %.1f ms, p99 %.1f ms, max %.1f ms (call-log stamps in whole ms)"
              % (rounds, pick(0.5), pick(0.9), pick(0.99), latencies[-1]), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--rounds", type=int, default=200)
    args = parser.parse_args()
    args.shots = tempfile.mkdtemp(prefix="orvane-ptz-bench-")
    run = PressBench(args)
    try:
        run.run_bench(args.rounds)
    except SystemExit:
        for log in run.logs:
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    print("---- %s\n%s" % (log, f.read()[-3000:]), flush=True)
        raise
    finally:
        run.cleanup()
        shutil.rmtree(run.parent, ignore_errors=True)
        if os.environ.get("PTZ_BENCH_KEEP") != "1":
            shutil.rmtree(args.shots, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
