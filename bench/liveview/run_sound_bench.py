#!/usr/bin/python3
"""What one window's sound costs the live view, and how far sound and picture drift apart.

The running program of run_cpu_bench.py (Orvane under an Xvfb of its own, two simulated hik
devices, Monitor 1 playing D1's channels 1-16 in a 16 split), started with SDL's disk audio
driver so that a sound device exists without a sound card. Each channel's stream carries a
tone of its own.

Cost: the program's CPU per shown picture (run_cpu_bench's measure: CPU time over the
pictures the 16 windows were sent) with every window's sound off, then with window 1's sound
on (its control bar's sound button, the volume slider at 100, the tone of channel 1 heard in
the written samples), in alternating rounds of the same run. The ratio of the sums, on to off,
is printed beside the bound 1.05.

Drift: with the sound on, for 60 s, each audio frame's play-out time against the display time
of the video frame of the same stream time on the same player port (an audio frame whose
stream time no picture has is set against the latest picture up to 40 ms before it, carried
on by the difference). Those two times are only
known inside the player library; it writes them when ORVANE_PLAYCORE_AV_TRACE names a file, one
line per event:
    A <port> <stream time ms> <CLOCK_MONOTONIC ns when the frame's first sample leaves the
      output device's buffer for the sound card>
    V <port> <stream time ms> <CLOCK_MONOTONIC ns when the picture was presented>
The distribution of (audio time - video time) over the pairs is printed (percentiles and a
histogram of 10 ms bins) with its p99 of the absolute drift beside the bound 100 ms. A player
library that writes no trace gets a line that says so instead.

Gaps: over the same seconds, the runs of silence of 5 ms or more inside the tone in the written
samples (each one heard as a click), printed per minute beside the bound of 1 a minute (the aim
is none on a quiet machine, at most one a minute beside a parallel build), with the longest and
the lines the player library wrote into the trace when it put a sound back on its picture's
clock ("#" lines).

The ONVIF live case (after the simulated devices, or alone with --case onvif): the program run
of shell_program_onvif_sound (run_onvif_sound_under_xvfb.py) under an Xvfb of its own: an ONVIF
camera (the SDK tests' device peer) whose stream is the tests' live GStreamer RTSP server, one
pipeline shared by its clients (a moving ball in H.264, a 1 kHz tone in G.711 mu-law at 8 kHz,
Digest authentication, the tracks' RTP clocks starting at random values), added through the
Add Device form and played in window 1 of a 4 split with its sound on, the tone heard. Then,
for the drift seconds, its gaps per minute, the p99 of |audio - video| and the put-back lines,
measured as above and printed beside the same bounds (the cost ratio is the simulated devices'
alone). A missing GStreamer element ends the case with its name (the server says it).

Usage (a Release build; the register tool may come from any build):
  run_sound_bench.py --program BIN/Orvane --register BIN/liveview_register_devices
                     [--tones BUILD/samples] [--rounds N] [--drift-seconds S]
                     [--case hik|onvif|all] [--smoke]
--case: the simulated devices (hik), the ONVIF live camera (onvif) or both in turn (all, the
default). The ONVIF case needs the program's onvifbridge and qxplayer plug-ins.
--smoke: one short round and 5 s of drift for the simulated devices, 3 s of the ONVIF camera's
sound; nothing judged (the ctest bench_smoke run).
"""
import argparse
import os
import shutil
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "App", "liveview"))
import numpy  # noqa: E402
import run_cpu_bench as cpu  # noqa: E402
import sound_capture  # noqa: E402
from sound_controls import SoundControls  # noqa: E402

sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "App", "shell"))
import run_onvif_sound_under_xvfb as onvif_sound  # noqa: E402

live = cpu.live
COST_BOUND = 1.05
DRIFT_BOUND_MS = 100.0
GAPS_PER_MINUTE_BOUND = 1.0
GAP_SECONDS = 0.005
# The ONVIF camera's sound measured by the smoke run: a few seconds, nothing judged.
ONVIF_SMOKE_SECONDS = 3


def percentile(values, share):
    ordered = sorted(values)
    if not ordered:
        return None
    index = min(len(ordered) - 1, max(0, int(round(share * (len(ordered) - 1)))))
    return ordered[index]


def read_trace(path, since_ns):
    """{(port, stream ms): ns} for audio and video events after `since_ns`."""
    audio, video = {}, {}
    if not os.path.exists(path):
        return audio, video
    with open(path, errors="replace") as f:
        for line in f:
            parts = line.split()
            if len(parts) != 4 or parts[0] not in ("A", "V"):
                continue
            try:
                port, stream, ns = int(parts[1]), int(parts[2]), int(parts[3])
            except ValueError:
                continue
            if ns < since_ns:
                continue
            # The first event of a stream time counts (a picture shown twice keeps its first).
            (audio if parts[0] == "A" else video).setdefault((port, stream), ns)
    return audio, video


def pair_drifts(audio, video, reach_ms=40):
    """Audio minus video play-out (ms) for each audio frame: against the picture of the same
    stream time, or, when no picture has exactly that time, against the latest picture at most
    `reach_ms` before it, carried on by the stream-time difference."""
    pictures = {}
    for (port, stream), ns in video.items():
        pictures.setdefault(port, []).append((stream, ns))
    for port in pictures:
        pictures[port].sort()
    import bisect
    drifts = []
    for (port, stream), ns in audio.items():
        shown = pictures.get(port)
        if not shown:
            continue
        i = bisect.bisect_right(shown, (stream, float("inf"))) - 1
        if i < 0 or stream - shown[i][0] > reach_ms:
            continue
        at = shown[i][1] + (stream - shown[i][0]) * 1e6
        drifts.append((ns - at) / 1e6)
    return drifts


def put_back_lines(path, since_ns):
    """The trace's notes of a sound put back on its picture's clock after `since_ns`."""
    lines = []
    if not os.path.exists(path):
        return lines
    with open(path, errors="replace") as f:
        for line in f:
            if line.startswith("# ") and "put back" in line:
                try:
                    ns = int(line.split()[-2])
                except (ValueError, IndexError):
                    continue
                if ns >= since_ns:
                    lines.append(line.strip())
    return lines


def gap_report(samples, seconds, notes):
    """Prints the gaps inside the tone (runs of silence of GAP_SECONDS or more) per minute;
    returns the rate a minute."""
    runs = sound_capture.silent_runs(samples, GAP_SECONDS)
    per_minute = len(runs) * 60.0 / seconds if seconds > 0 else 0.0
    longest = max((length for _, length in runs), default=0) * 1000.0 / sound_capture.RATE
    print("gaps (silence of %.0f ms or more inside the tone): %d in %.0f s, %.2f a minute (bound %.0f), longest %.1f ms: %s"
          % (GAP_SECONDS * 1000, len(runs), seconds, per_minute, GAPS_PER_MINUTE_BOUND, longest,
             "within" if per_minute <= GAPS_PER_MINUTE_BOUND else "OVER"), flush=True)
    for start, length in runs[:20]:
        print("  at %8.3f s: %6.1f ms" % (start / sound_capture.RATE, length * 1000.0 / sound_capture.RATE), flush=True)
    print("sound put back on its picture's clock: %d times" % len(notes), flush=True)
    for note in notes[:10]:
        print("  " + note, flush=True)
    return per_minute


def drift_report(audio, video):
    """Prints the distribution of audio minus video play-out for the matched stream times;
    returns the p99 of the absolute drift in ms (None without pairs)."""
    drifts = pair_drifts(audio, video)
    print("drift pairs: %d (audio frames %d, pictures %d)" % (len(drifts), len(audio), len(video)), flush=True)
    if not drifts:
        return None
    for share in (0.0, 0.01, 0.1, 0.5, 0.9, 0.99, 1.0):
        print("  p%-5s %+8.1f ms" % ("%g" % (share * 100), percentile(drifts, share)), flush=True)
    bins = {}
    for d in drifts:
        b = int(d // 10) * 10
        bins[b] = bins.get(b, 0) + 1
    for b in sorted(bins):
        print("  %+6d..%+6d ms %6d %s" % (b, b + 10, bins[b], "#" * max(1, 60 * bins[b] // len(drifts))), flush=True)
    return percentile([abs(d) for d in drifts], 0.99)


def sound_figures(capture, trace, seconds, fail):
    """The gaps, put-backs and drift of the next `seconds` of written sound (read as they are
    written) and of the trace's lines of the same seconds, printed beside their bounds; returns
    (gaps a minute, p99 of |audio - video| in ms or None)."""
    since = time.monotonic_ns()
    capture.skip()
    blocks = [capture.read(1.0, 30, fail) for _ in range(seconds)]
    samples = numpy.concatenate(blocks) if blocks else numpy.zeros(0)
    audio, video = read_trace(trace, since)
    gaps = gap_report(samples, len(samples) / float(sound_capture.RATE), put_back_lines(trace, since))
    p99 = None
    if not audio and not video:
        print("no play-out trace: the player library wrote none to ORVANE_PLAYCORE_AV_TRACE", flush=True)
    else:
        p99 = drift_report(audio, video)
        if p99 is not None:
            print("p99 of |audio - video| over %d s: %.1f ms (bound %.0f ms): %s"
                  % (seconds, p99, DRIFT_BOUND_MS, "within" if p99 <= DRIFT_BOUND_MS else "OVER"), flush=True)
    return gaps, p99


def over_bounds(gaps, p99):
    return (p99 is not None and p99 > DRIFT_BOUND_MS) or gaps > GAPS_PER_MINUTE_BOUND


class SoundBench(SoundControls, cpu.Bench):
    def prepare_devices(self):
        super().prepare_devices()
        sound_capture.add_tracks(self.env["ORVANE_HCNETSDK_DEVICES"], self.tones)

    def sound_on(self, proc):
        """Window 1's sound: the bar's sound button, then the slider at 100; returns once its
        channel's tone is in the written samples."""
        self.slider_to_top(live.cells(16)[0], "window 1")
        self.capture.skip()
        for _ in range(200):
            found, _ = sound_capture.heard(self.capture.read(sound_capture.BLOCK, 30, live.fail), range(1, 17))
            if found == [1]:
                return
        live.fail("window 1's tone was never heard alone")

    def sound_off(self):
        self.press("Home")
        time.sleep(1.0)

    def run_bench(self, rounds, seconds, drift_seconds, judge):
        self.audio = os.path.join(self.root, "sound.raw")
        self.trace = os.path.join(self.root, "av_trace.txt")
        self.env.update({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.audio,
                         "ORVANE_PLAYCORE_AV_TRACE": self.trace})
        self.capture = sound_capture.Capture(self.audio)
        proc = self.open_16()
        off, on = [], []
        for r in range(rounds):
            off.append(self.measure(proc, 16, "round %d, sound off" % (r + 1), seconds))
            self.sound_on(proc)
            on.append(self.measure(proc, 16, "round %d, window 1's sound on" % (r + 1), seconds))
            if r + 1 < rounds:
                self.sound_off()
        ratio = sum(on) / sum(off)
        print("sound on / sound off, program CPU per shown picture: %.3f (bound %.2f): %s"
              % (ratio, COST_BOUND, "within" if ratio <= COST_BOUND else "OVER"), flush=True)

        gaps, p99 = sound_figures(self.capture, self.trace, drift_seconds, live.fail)
        self.end(proc)
        if judge and (ratio > COST_BOUND or over_bounds(gaps, p99)):
            return 1
        return 0


class OnvifSoundBench(onvif_sound.OnvifSoundRun):
    """The program run of the live ONVIF camera's sound, measured once the tone is heard."""

    def __init__(self, args):
        super().__init__(args)
        self.trace = os.path.join(self.root, "av_trace.txt")
        self.env["ORVANE_PLAYCORE_AV_TRACE"] = self.trace

    def run_bench(self, seconds, judge):
        print("---- the ONVIF live camera (a shared GStreamer RTSP pipeline, H.264 + G.711 mu-law 8 kHz, "
              "Digest authentication), window 1 of 4 with its sound on", flush=True)
        proc = self.camera_sound_on()
        gaps, p99 = sound_figures(self.capture, self.trace, seconds, onvif_sound.base.fail)
        self.finish(proc)
        return 1 if judge and over_bounds(gaps, p99) else 0


def hik_case(args, smoke):
    print("---- the simulated hik devices, 16 windows, window 1's sound", flush=True)
    args.shots = tempfile.mkdtemp(prefix="orvane-sound-bench-")
    args.explore = False
    run = SoundBench(args)
    run.sample, run.perf_dir, run.stall_probe, run.ticks_at = "flat", None, None, {}
    run.tones = os.path.abspath(args.tones) if args.tones else os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(args.program))), "samples")
    try:
        if smoke:
            return run.run_bench(1, 2, 5, judge=False)
        return run.run_bench(args.rounds, cpu.SECONDS, args.drift_seconds, judge=True)
    finally:
        run.cleanup()
        shutil.rmtree(run.parent, ignore_errors=True)
        shutil.rmtree(args.shots, ignore_errors=True)


def onvif_case(args, smoke):
    args.shots = tempfile.mkdtemp(prefix="orvane-sound-bench-onvif-")
    args.theme = os.path.join(HERE, "..", "..", "tests", "App", "shell", "data", "Theme", "tc.ini")
    run = OnvifSoundBench(args)
    result = {}

    def body():
        result["status"] = run.run_bench(ONVIF_SMOKE_SECONDS if smoke else args.drift_seconds, judge=not smoke)

    def evidence():
        run.snap("failure")
        print("---- camera\n" + "\n".join(list(getattr(run, "camera_lines", []))[-60:]), flush=True)
    try:
        onvif_sound.base.run_to_end(run, body, evidence)
    finally:
        shutil.rmtree(args.shots, ignore_errors=True)
    return result["status"]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--tones", help="the simulated devices' sound tracks (default: samples/ of the build)")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--drift-seconds", type=int, default=60)
    parser.add_argument("--case", choices=("hik", "onvif", "all"), default="all",
                        help="the simulated hik devices, the ONVIF live camera, or both in turn")
    parser.add_argument("--smoke", action="store_true", help="one short round, nothing judged")
    args = parser.parse_args()
    tools = ("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg")
    if args.case != "hik":
        tools += ("tesseract",)  # the Add Device form's fields are read back
    missing = live.shellrun.missing_tool(tools, modules=("numpy",))
    if missing is not None:
        return missing
    status = 0
    if args.case in ("hik", "all"):
        status |= hik_case(args, args.smoke)
    if args.case in ("onvif", "all"):
        status |= onvif_case(args, args.smoke)
    return status


if __name__ == "__main__":
    sys.exit(main())
