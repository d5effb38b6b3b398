#!/usr/bin/python3
"""CPU per picture of the live view in the running program, beside ffmpeg's own decoding.

Orvane runs under an Xvfb of its own against two simulated hik devices (36 channels each,
one group; the set-up of the live view's program run). Monitor 1 plays 16 windows (channels
double-clicked into a 16 split) and then 64 windows (the group dropped on the grid); both
take the sub stream by the window-count rule. For each, after the windows play, the
program's CPU time (user and system, /proc) over 10 s is divided by the pictures the devices
sent its windows in that time (25 a second per window). `ffmpeg -threads 1 -benchmark`
decodes the same sub-stream sample in the same run (20 copies of it in one file: ffmpeg's
-stream_loop can not seek a raw H.264 file, and 50 pictures alone would mostly time ffmpeg's
own start). The Xvfb server's CPU is printed apart. The simulated devices live in the program
(the SDK stand-in it loads): the CPU time of their stream threads, which a real device spends on
its own hardware, is printed beneath the program's (it includes the program's receive callbacks
those threads run, as a real SDK's network threads would).

ffmpeg decodes the file flat out, with warm caches. The program gets each stream's pictures one
every 40 ms, so every picture is decoded after the core idled or ran other threads. What
decoding alone costs at that pace (liveview_bench_live_rate_decode of the same build: libavcodec,
one thread per stream, as many streams as windows, 10 s) is printed as well, with the program's
ratio to it: the program's cost beyond decoding the streams as they arrive.

--sample flat (the default) plays the program test's samples: one flat colour per device with
a small moving box, which a decoder passes almost for free, so the figure is mostly the cost
of moving a picture. --sample camera gives the devices camera-like samples of the same sizes
instead (352x288 sub, 640x360 main, 25 a second): a moving test pattern with sensor-like
noise changing every picture, at a camera's sub-stream bit rate (512 kbit/s; main 1 Mbit/s),
a key picture a second and no B pictures. Windows are then seen playing when their picture
keeps changing.

With --stall-probe (the liveview_gui_stall_probe module of the same build), the probe is
preloaded into the program and the longest GUI-thread stall (gap of a 10 ms timer) is printed
for each phase, with the most CPU time the GUI thread itself ran within one such gap: 16
channels opening, 16 playing, the group drop opening 64, 64 playing, and 4 <-> 64 split
switches while the 64 play. The probe wakes the GUI thread 100 times a second,
so take the CPU figures from a run without it.

On a virtual machine the host can hold a guest's CPUs back while they have work ("steal"):
each phase's and measurement's line gives the host's share of the time the guest's CPUs
wanted to run, since a stall is wall-clock time and stretches by that share.

Usage (a Release build; the register tool may come from any build):
  run_cpu_bench.py --program BIN/Orvane --register BIN/liveview_register_devices [--perf DIR]
                   [--stall-probe BIN/libliveview_gui_stall_probe.so] [--sample flat|camera]
                   [--live-rate-decode BIN/liveview_bench_live_rate_decode]
(the live-rate tool is looked for beside the program when not given).
"""
import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "App", "liveview"))
import run_liveview_under_xvfb as live  # noqa: E402

SECONDS = 10
RATE = 25
SAMPLE_COPIES = 20
# Camera-like samples: size and bit rate of each stream.
CAMERA_STREAMS = {"main": ((640, 360), "1024k"), "sub": ((352, 288), "512k")}


def make_camera_sample(path, size, bitrate, seed):
    """A moving test pattern with temporal noise (as a sensor gives), encoded as a camera does."""
    w, h = size
    graph = "testsrc2=s=%dx%d:r=%d:d=4,noise=alls=10:allf=t+u:all_seed=%d" % (w, h, RATE, seed)
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", graph,
                    "-c:v", "libx264", "-pix_fmt", "yuv420p", "-b:v", bitrate, "-maxrate", bitrate,
                    "-bufsize", bitrate, "-g", str(RATE), "-bf", "0", "-f", "h264", path], check=True)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


# The simulated hik devices run inside the program (the SDK stand-in it loads); their stream
# threads carry this name.
DEVICE_THREAD = "hcsim-stream"


def device_thread_seconds(pid):
    """CPU time of the simulated devices' stream threads in the program, by thread."""
    found = {}
    task_dir = "/proc/%d/task" % pid
    for tid in os.listdir(task_dir):
        try:
            with open(os.path.join(task_dir, tid, "stat")) as f:
                text = f.read()
        except OSError:
            continue  # the thread ended meanwhile
        name = text[text.index("(") + 1:text.rindex(")")]
        if name == DEVICE_THREAD:
            fields = text.rsplit(")", 1)[1].split()
            found[tid] = (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    return found


SLEEPER = """
import sys, time
with open(sys.argv[1], "a") as log:
    last = time.monotonic()
    while True:
        time.sleep(0.01)
        now = time.monotonic()
        if now - last > 0.012:
            log.write("%d %d\\n" % (now * 1000, (now - last) * 1000))
            log.flush()
        last = now
"""


def cpu_ticks():
    """The machine's CPU time so far: (ticks the guest ran, ticks the host stole)."""
    with open("/proc/stat") as f:
        fields = [int(v) for v in f.readline().split()[1:]]
    user, nice, system, _idle, _iowait, irq, softirq, steal = (fields + [0] * 8)[:8]
    return user + nice + system + irq + softirq, steal


def steal_share(before, after):
    ran, stolen = after[0] - before[0], after[1] - before[1]
    return 100.0 * stolen / (ran + stolen) if ran + stolen > 0 else 0.0


def live_rate_decode_ms(tool, sample, streams, rate=RATE):
    """Decoding alone at the live rate, `streams` streams at once (None without the tool); with
    rate 0 the streams are decoded flat out, in turn on one thread."""
    if not tool or not os.path.exists(tool):
        return None
    out = subprocess.run([tool, sample, str(streams), str(SECONDS), str(rate)], capture_output=True, text=True)
    found = re.match(r"([\d.]+) ms per picture", out.stdout)
    if not found:
        print("%s failed: %s" % (tool, out.stderr.strip()), flush=True)
        return None
    return float(found.group(1))


def ffmpeg_ms_per_picture(sample):
    # A raw H.264 file can not be looped by seeking: the copies go into one file (each starts
    # with a key picture and its parameter sets, so they decode as one stream).
    looped = sample + ".x%d" % SAMPLE_COPIES
    with open(sample, "rb") as f:
        data = f.read()
    with open(looped, "wb") as f:
        for _ in range(SAMPLE_COPIES):
            f.write(data)
    best = None
    for _ in range(3):
        out = subprocess.run(["ffmpeg", "-nostdin", "-hide_banner", "-threads", "1", "-benchmark",
                              "-i", looped, "-f", "null", "-"],
                             capture_output=True, text=True).stderr
        bench = re.search(r"bench: utime=([\d.]+)s stime=([\d.]+)s", out)
        frames = re.findall(r"frame=\s*(\d+)", out)
        if not bench or not frames:
            return None
        ms = (float(bench.group(1)) + float(bench.group(2))) * 1000 / int(frames[-1])
        best = ms if best is None else min(best, ms)
    return best


class Bench(live.Checks):
    def prepare_devices(self):
        super().prepare_devices()
        if self.sample != "camera":
            return
        # The device file names these paths: the flat samples are replaced in place.
        for seed, device in enumerate(("d1", "d2")):
            for stream, (size, bitrate) in CAMERA_STREAMS.items():
                make_camera_sample(os.path.join(self.devices, "%s_%s.h264" % (device, stream)), size, bitrate,
                                   seed + 1)

    def plays(self, colour, rect, name):
        """Whether the window shows its device's sample: the flat samples by their colour, the
        camera-like ones by a picture that keeps changing (two screenshots apart)."""
        region = live.inner(rect, 3)
        if self.sample != "camera":
            return self.grab(name).share_near(colour, region) >= 0.4
        before = self.grab(name + "a")
        time.sleep(0.3)
        after = self.grab(name + "b")
        x0, y0, x1, y1 = region
        points = ((x1 - x0 + 1) // 2) * ((y1 - y0 + 1) // 2)
        return after.differs(before, region) >= 0.5 * points

    def xvfb_pid(self):
        return self.display.proc.pid

    def start(self, tag, extra=None):
        env = dict(extra or {})
        if self.stall_probe:
            env.update({"LD_PRELOAD": self.stall_probe, "ORVANE_BENCH_STALL_LOG": self.stall_log})
        return super().start(tag, env)

    def start_perf(self, proc, name):
        """A call-graph profile of the program until stop_perf, when --perf names a folder (perf's
        own cost shows in the figures: profile and measure in separate runs)."""
        if not self.perf_dir:
            return None
        return subprocess.Popen(["perf", "record", "-q", "-e", "cpu-clock", "-e", "sched:sched_switch", "-F", "499", "--call-graph", "dwarf,16384", "-p",
                                 str(proc.pid), "-o", os.path.join(self.perf_dir, "perf-%s.data" % name)],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def stop_perf(self, profiler):
        if profiler:
            profiler.send_signal(signal.SIGINT)
            profiler.wait()

    def stalls(self, since, until, log=None):
        """The longest gap of the probe's ticks that ended between the two monotonic times, and
        the most CPU time the GUI thread ran within one gap (ms; None where the log has none)."""
        longest, busiest = 0, None
        log = log or self.stall_log
        if not os.path.exists(log):
            return longest, busiest
        with open(log) as f:
            for line in f:
                values = [int(v) for v in line.split()]
                if since * 1000 <= values[0] <= until * 1000:
                    longest = max(longest, values[1])
                    if len(values) > 2:
                        busiest = max(busiest or 0, values[2])
        return longest, busiest

    def now(self):
        """The start of a phase: its monotonic time, and the machine's CPU ticks then."""
        since = time.monotonic()
        self.ticks_at[since] = cpu_ticks()
        return since

    def phase(self, name, since):
        if self.stall_probe:
            until = time.monotonic()
            longest, busiest = self.stalls(since, until)
            beside, _ = self.stalls(since, until, self.sleeper_log)
            print("longest GUI-thread stall, %s: %s (the most the GUI thread ran in one stall: %s; a 10 ms "
                  "sleeper beside it: %s; host steal %.0f %%)"
                  % (name, "%d ms" % longest if longest else "none over 12 ms",
                     "%d ms" % busiest if busiest is not None else "-",
                     "%d ms" % beside if beside else "none over 12 ms",
                     steal_share(self.ticks_at[since], cpu_ticks())), flush=True)

    def measure(self, proc, windows, what, seconds=SECONDS):
        server = self.xvfb_pid()
        profiler = self.start_perf(proc, "%d" % windows)
        d0 = device_thread_seconds(proc.pid)
        c0, s0, t0, m0 = cpu_seconds(proc.pid), cpu_seconds(server), time.time(), cpu_ticks()
        time.sleep(seconds)
        c1, s1, t1, m1 = cpu_seconds(proc.pid), cpu_seconds(server), time.time(), cpu_ticks()
        d1 = device_thread_seconds(proc.pid)
        self.stop_perf(profiler)
        pictures = windows * RATE * (t1 - t0)
        ms = (c1 - c0) * 1000 / pictures
        server_ms = (s1 - s0) * 1000 / pictures
        device_ms = sum(d1[tid] - d0[tid] for tid in d1 if tid in d0) * 1000 / pictures
        print("%s: %d windows, %.3f ms of program CPU per picture (Xvfb %.3f ms; host steal %.0f %%)"
              % (what, windows, ms, server_ms, steal_share(m0, m1)), flush=True)
        # The devices' threads also run the program's receive callbacks (what a real SDK's
        # network threads run), so the figure without them is a lower bound of the program's.
        print("  of which the simulated devices' stream threads: %.3f ms per picture (%d threads; "
              "their pacing and copies and the program's receive callbacks they run)"
              % (device_ms, len(d1)), flush=True)
        return ms

    def open_16(self):
        """Logs in and plays D1's channels 1-16 in Monitor 1's 16 split; returns the program."""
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
        opening = self.now()
        profiler = self.start_perf(proc, "open16")
        for row in range(16):
            self.move_click(live.TREE_X, live.TREE_ROW0 + row * 18, double=True)
            time.sleep(0.3)
        live.wait_for(lambda: self.plays(live.D1_COLOUR, live.cells(16)[15], "bench16"), 60, "16 windows playing")
        time.sleep(3)
        self.stop_perf(profiler)
        self.phase("16 channels opening (double clicks until all play, +3 s)", opening)
        return proc

    def bench(self):
        proc = self.open_16()
        playing = self.now()
        ms16 = self.measure(proc, 16, "16 windows")
        self.phase("16 windows playing", playing)

        # 64 windows: the group dropped on the grid after Stop All Play.
        self.menu(proc.pid, live.centre(live.cells(16)[0]), 2)  # Stop All Play
        time.sleep(1.5)
        opening = self.now()
        profiler = self.start_perf(proc, "open64")
        self.drag((live.TREE_X - 40, live.TREE_GROUP[1]), live.centre(live.cells(16)[0]))
        live.wait_for(lambda: self.plays(live.D2_COLOUR, live.cells(64)[63], "bench64"), 90, "64 windows playing")
        time.sleep(3)
        self.stop_perf(profiler)
        self.phase("the group drop opening 64 channels (until all play, +3 s)", opening)
        playing = self.now()
        ms64 = self.measure(proc, 64, "64 windows")
        self.phase("64 windows playing", playing)
        if self.stall_probe:
            switching = self.now()
            profiler = self.start_perf(proc, "switch")
            for _ in range(3):
                for split in (4, 64):
                    self.move_click(live.SPLIT_X[split], live.SPLIT_Y)
                    time.sleep(2)
            self.stop_perf(profiler)
            self.phase("4 <-> 64 split switches while the 64 play (6 switches)", switching)

        sub_sample = os.path.join(self.devices, "d1_sub.h264")
        ffmpeg = ffmpeg_ms_per_picture(sub_sample)
        print("ffmpeg -threads 1 on the %s sub sample: %.3f ms per picture" % (self.sample, ffmpeg), flush=True)
        print("ratio to ffmpeg: 16 windows %.2fx, 64 windows %.2fx" % (ms16 / ffmpeg, ms64 / ffmpeg), flush=True)
        floors = {n: live_rate_decode_ms(self.live_rate_decode, sub_sample, n) for n in (16, 64)}
        if floors[16] and floors[64]:
            print("decoding alone at the live rate: 16 streams %.3f ms, 64 streams %.3f ms per picture "
                  "(%.2fx, %.2fx ffmpeg's)" % (floors[16], floors[64], floors[16] / ffmpeg, floors[64] / ffmpeg),
                  flush=True)
            print("ratio to decoding alone at the live rate: 16 windows %.2fx, 64 windows %.2fx"
                  % (ms16 / floors[16], ms64 / floors[64]), flush=True)
        # The same streams decoded flat out, in turn on one thread: what the number of streams
        # costs by itself, with no idling between pictures.
        flat16 = live_rate_decode_ms(self.live_rate_decode, sub_sample, 16, rate=0)
        if flat16:
            print("16 streams decoded flat out in turn on one thread: %.3f ms per picture (%.2fx ffmpeg's)"
                  % (flat16, flat16 / ffmpeg), flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--perf", metavar="DIR", help="also record a perf profile of each measurement into DIR")
    parser.add_argument("--stall-probe", metavar="LIB", help="preload this GUI-thread stall probe and print stalls")
    parser.add_argument("--sample", choices=("flat", "camera"), default="flat",
                        help="the devices' samples: flat colours (the program test's) or camera-like")
    parser.add_argument("--live-rate-decode", metavar="BIN",
                        help="liveview_bench_live_rate_decode (default: beside the program)")
    args = parser.parse_args()
    args.shots = tempfile.mkdtemp(prefix="orvane-cpu-bench-")
    args.explore = False
    run = Bench(args)
    run.sample = args.sample
    run.perf_dir = os.path.abspath(args.perf) if args.perf else None
    run.stall_probe = os.path.abspath(args.stall_probe) if args.stall_probe else None
    run.stall_log = os.path.join(run.root, "stalls.txt")
    run.ticks_at = {}
    # A process that only sleeps 10 ms at a time, noting its late wake-ups as the probe does:
    # what the machine's scheduling alone does to a 10 ms timer in the same phases.
    run.sleeper_log = os.path.join(run.root, "sleeper.txt")
    sleeper = subprocess.Popen([sys.executable, "-c", SLEEPER, run.sleeper_log]) if run.stall_probe else None
    run.live_rate_decode = os.path.abspath(args.live_rate_decode) if args.live_rate_decode else os.path.join(
        os.path.dirname(os.path.abspath(args.program)), "liveview_bench_live_rate_decode")
    try:
        run.bench()
    finally:
        if sleeper:
            sleeper.kill()
            sleeper.wait()
        run.cleanup()
        import shutil
        shutil.rmtree(run.parent, ignore_errors=True)
        shutil.rmtree(args.shots, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
