#!/usr/bin/env python3
"""The PTZ link window on the real live chain under a private Xvfb display.

ptz_link_probe logs one simulated hik device in through the real facade and Nexcore (wrapped
to answer the linked-channel query: channel 1 is linked to channel 2), opens the window and,
when told, draws a rectangle on the wide view. Checked here: both views show the device's
picture, the stand-in SDK opened channels 1 and 2 in the main stream, the green rectangle is
on the screen with the picture visible inside it, the wrapper received the rectangle on the
0..8192 scale, and closing the window stopped both streams. Exit code 77 when a tool is
missing.
"""
import importlib.util
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("liverun", os.path.join(HERE, "run_liveview_under_xvfb.py"))
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
fail, wait_for = liverun.fail, liverun.wait_for
GREEN = (0, 255, 0)


class LinkRun:
    """The probe's run as the harness ends one: its log shown on a failure; the probe, the
    display and the folder gone on every path."""

    def __init__(self, shots):
        os.makedirs(shots, exist_ok=True)
        self.root = tempfile.mkdtemp(prefix="orvane-ptzlink-")
        self.display = liverun.shellrun.Display()
        self.probe = None
        self.logs = [os.path.join(self.root, "probe.log")]

    def cleanup(self):
        if self.probe and self.probe.poll() is None:
            self.probe.kill()
            self.probe.wait()
        self.display.stop()
        shutil.rmtree(self.root, ignore_errors=True)


def main():
    args = liverun.shellrun.arguments("probe", "shots")
    missing = liverun.shellrun.missing_tool(("Xvfb", "xdotool", "import", "convert", "ffmpeg"))
    if missing is not None:
        return missing
    run = LinkRun(args.shots)
    root, display = run.root, run.display

    def body():
        work = os.path.join(root, "work")
        os.makedirs(work)
        liverun.make_sample(os.path.join(root, "main.h264"), liverun.D1_COLOUR, (640, 360))
        liverun.make_sample(os.path.join(root, "sub.h264"), liverun.D1_COLOUR, (352, 288))
        devices = os.path.join(root, "devices.txt")
        with open(devices, "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = 8101\nuser = admin\npassword = pw-1\nserial = SIM-1\n"
                    "analog_channels = 4\nfirst_analog = 1\nstream = main.h264\nsub_stream = sub.h264\n"
                    "frame_interval_ms = 40\n")
        calllog = os.path.join(root, "calls.log")
        env = dict(os.environ)
        env.update({"DISPLAY": display.name, "QT_QPA_PLATFORM": "xcb", "SDL_AUDIODRIVER": "dummy",
                    "ORVANE_HCNETSDK_DEVICES": devices, "ORVANE_HCNETSDK_CALLLOG": calllog,
                    "ORVANE_HIKDEVICE_ALARM_LISTEN": "127.0.0.1:0", "LANG": "C.UTF-8", "HOME": root})
        log = open(run.logs[0], "w")
        probe = run.probe = subprocess.Popen([args.probe, work, "8101", "pw-1"], env=env, stdin=subprocess.PIPE,
                                             stdout=subprocess.PIPE, stderr=log, text=True, cwd=work)

        seen = {}

        def expect(prefix):
            """The words after prefix on the probe's first line that starts with it; lines
            of other kinds are kept for their own expect."""
            while prefix not in seen:
                line = probe.stdout.readline()
                if not line:
                    fail("the probe ended before %s (see %s)" % (prefix, log.name))
                if line.startswith("LOGIN failed"):
                    fail("the device did not log in")
                words = line.split()
                if words and words[0] not in seen:
                    seen[words[0]] = words[1:]
            return seen[prefix]

        expect("LOGIN")
        places = [int(v) for v in expect("VIEWS")]
        wide, ptz = tuple(places[:4]), tuple(places[4:])
        n = [0]

        def grab(name):
            n[0] += 1
            path = os.path.join(args.shots, "%02d_%s.png" % (n[0], name))
            subprocess.run(["import", "-window", "root", path], env=env, check=True)
            return liverun.Image(path)

        if wide[2] - wide[0] != 1000 or ptz[2] - ptz[0] != 533:
            fail("the views are %s and %s wide, expected 1000 and 533" % (wide, ptz))

        def playing():
            img = grab("videos")
            return (img.share_near(liverun.D1_COLOUR, liverun.inner(wide, 20)) >= 0.5
                    and img.share_near(liverun.D1_COLOUR, liverun.inner(ptz, 20)) >= 0.5)
        wait_for(playing, 60, "both views showing the device's picture")
        with open(calllog, errors="replace") as f:
            opens = [l for l in f if "RealPlay login=" in l]
        if len(opens) != 2 or "channel=1 stream=main" not in opens[0] or "channel=2 stream=main" not in opens[1]:
            fail("the SDK opened %s" % opens)
        print("CHECK both live videos play (channels 1 and 2, main stream): ok", flush=True)

        probe.stdin.write("drag\n")
        probe.stdin.flush()
        x, y, w, h = (int(v) for v in expect("OVERLAY"))
        rect = expect("RECT")
        if rect[:2] != ["1", "0"]:
            fail("the rectangle went to device %s channel %s, expected 1 and 0 (channel 1)" % tuple(rect[:2]))
        height = wide[3] - wide[1]
        want = [300 * 8192 // 1000, 60 * 8192 // height, 500 * 8192 // 1000, 160 * 8192 // height]
        if [int(v) for v in rect[2:]] != want:
            fail("the wrapper received %s, expected %s" % (rect[2:], want))
        print("CHECK the wrapper received the rectangle %s on the 0..8192 scale: ok" % want, flush=True)

        def framed():
            img = grab("rectangle")
            box = img.box_of(GREEN, (x - 5, y - 5, x + w + 5, y + h + 5))
            inside = img.share_near(liverun.D1_COLOUR, (x + 10, y + 10, x + w - 10, y + h - 10))
            return box and abs(box[0] - x) <= 1 and abs(box[1] - y) <= 1 and abs(box[2] - (x + w - 1)) <= 1 \
                and abs(box[3] - (y + h - 1)) <= 1 and inside >= 0.5
        wait_for(framed, 20, "the green rectangle over the wide view with the picture inside")
        print("CHECK the green rectangle shows at %d,%d %dx%d with the picture inside: ok" % (x, y, w, h), flush=True)

        def stops():
            with open(calllog, errors="replace") as f:
                return [l.strip() for l in f if "LiveStop handle=" in l]
        if stops():
            fail("a live stream stopped before the close: %s" % stops())
        probe.stdin.write("close\n")
        probe.stdin.flush()
        expect("DONE")
        try:
            status = probe.wait(60)
        except subprocess.TimeoutExpired:
            fail("the probe did not end after the close")
        if status != 0:
            fail("the probe ended with status %d" % status)
        log.flush()
        with open(log.name, errors="replace") as f:
            text = f.read()
        for marker in liverun.shellrun.SANITIZER_MARKERS:
            if marker in text:
                fail("%s in the probe's log:\n%s" % (marker, text[text.find(marker):][:3000]))
        if len(stops()) != 2:
            fail("closing stopped %d live streams, expected both: %s" % (len(stops()), stops()))
        print("CHECK closing stops both live streams and the probe ends with status 0: ok", flush=True)
        print("PASS", flush=True)
    return liverun.shellrun.run_to_end(run, body)


if __name__ == "__main__":
    sys.exit(main())
