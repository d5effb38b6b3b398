#!/usr/bin/python3
"""CPU per picture of the live view in the running program, beside ffmpeg's own decoding.

Orvane runs under an Xvfb of its own against two simulated hik devices (36 channels each,
one group; the set-up of the live view's program run). Monitor 1 plays 16 windows (channels
double-clicked into a 16 split) and then 64 windows (the group dropped on the grid); both
take the sub stream by the window-count rule. For each, after the windows play, the
program's CPU time (user and system, /proc) over 10 s is divided by the pictures the devices
sent its windows in that time (25 a second per window). `ffmpeg -threads 1 -benchmark`
decodes the same sub-stream sample in the same run. The Xvfb server's CPU is printed apart.

Usage (a Release build; the register tool may come from any build):
  run_cpu_bench.py --program BIN/Orvane --register BIN/liveview_register_devices [--perf DIR]
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "App", "liveview"))
import run_liveview_under_xvfb as live  # noqa: E402

SECONDS = 10
RATE = 25


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def ffmpeg_ms_per_picture(sample):
    best = None
    for _ in range(3):
        out = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-threads", "1", "-benchmark",
                              "-stream_loop", "20", "-i", sample, "-f", "null", "-"],
                             capture_output=True, text=True).stderr
        bench = re.search(r"bench: utime=([\d.]+)s stime=([\d.]+)s", out)
        frames = re.findall(r"frame=\s*(\d+)", out)
        if not bench or not frames:
            return None
        ms = (float(bench.group(1)) + float(bench.group(2))) * 1000 / int(frames[-1])
        best = ms if best is None else min(best, ms)
    return best


class Bench(live.Checks):
    def xvfb_pid(self):
        return self.display.proc.pid

    def measure(self, proc, windows, what):
        server = self.xvfb_pid()
        profiler = None
        if self.perf_dir:
            # A call-graph profile of the program over the same seconds (perf's own cost shows
            # in the figure: profile and measure in separate runs).
            profiler = subprocess.Popen(["perf", "record", "-q", "-F", "499", "--call-graph", "dwarf,16384", "-p", str(proc.pid), "-o",
                                         os.path.join(self.perf_dir, "perf-%d.data" % windows), "--", "sleep",
                                         str(SECONDS)], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        c0, s0, t0 = cpu_seconds(proc.pid), cpu_seconds(server), time.time()
        time.sleep(SECONDS)
        c1, s1, t1 = cpu_seconds(proc.pid), cpu_seconds(server), time.time()
        if profiler:
            profiler.wait()
        pictures = windows * RATE * (t1 - t0)
        ms = (c1 - c0) * 1000 / pictures
        server_ms = (s1 - s0) * 1000 / pictures
        print("%s: %d windows, %.3f ms of program CPU per picture (Xvfb %.3f ms)" % (what, windows, ms, server_ms),
              flush=True)
        return ms

    def bench(self):
        self.prepare_devices()
        proc = self.first_login()
        live.wait_for(lambda: self.log_has("Login Device OK 1 ") and self.log_has("Login Device OK 2 "), 240,
                      "both devices' logins")
        self.move_click(*live.TILE_REALTIME)
        live.wait_for(lambda: self.grab("monitor1").box_of(live.FRAME, live.GRID), 30, "Monitor 1")
        self.move_click(live.TREE_LOCAL[0], live.TREE_LOCAL[1])
        time.sleep(0.5)
        self.move_click(*live.TREE_GROUP)
        time.sleep(0.5)

        # 16 windows: D1's channels 1-16 double-clicked into a 16 split (each fills the
        # selected window and the selection moves on).
        self.move_click(live.SPLIT_X[16], live.SPLIT_Y)
        time.sleep(1)
        self.move_click(*live.centre(live.cells(16)[0]))
        for row in range(16):
            self.move_click(live.TREE_X, live.TREE_ROW0 + row * 18, double=True)
            time.sleep(0.3)
        live.wait_for(lambda: self.grab("bench16").share_near(live.D1_COLOUR, live.inner(live.cells(16)[15], 3)) >= 0.4,
                      60, "16 windows playing")
        time.sleep(3)
        ms16 = self.measure(proc, 16, "16 windows")

        # 64 windows: the group dropped on the grid after Stop All Play.
        self.menu(live.centre(live.cells(16)[0]), 2)  # Stop All Play
        time.sleep(1.5)
        self.drag((live.TREE_X - 40, live.TREE_GROUP[1]), live.centre(live.cells(16)[0]))
        live.wait_for(lambda: self.grab("bench64").share_near(live.D2_COLOUR, live.inner(live.cells(64)[63], 3)) >= 0.4,
                      90, "64 windows playing")
        time.sleep(3)
        ms64 = self.measure(proc, 64, "64 windows")

        ffmpeg = ffmpeg_ms_per_picture(os.path.join(self.devices, "d1_sub.h264"))
        print("ffmpeg -threads 1 on the sub sample: %.3f ms per picture" % ffmpeg, flush=True)
        print("ratio to ffmpeg: 16 windows %.2fx, 64 windows %.2fx" % (ms16 / ffmpeg, ms64 / ffmpeg), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--perf", metavar="DIR", help="also record a perf profile of each measurement into DIR")
    args = parser.parse_args()
    args.shots = tempfile.mkdtemp(prefix="orvane-cpu-bench-")
    args.explore = False
    run = Bench(args)
    run.perf_dir = os.path.abspath(args.perf) if args.perf else None
    try:
        run.bench()
    finally:
        run.cleanup()
        import shutil
        shutil.rmtree(run.parent, ignore_errors=True)
        shutil.rmtree(args.shots, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
