#!/usr/bin/env python3
"""Scripted run of Orvane's Playback page under a private Xvfb display.

One simulated hik device with four channels (the SDK stand-in's device file): channel 1
records 08:00-09:30 and 14:00-14:05 of the day, channel 2 nothing, channels 3 and 4 the whole
day. The program runs in a time zone where the local time is late in the evening, so the
search panel's default range (today 00:00 to now) covers every recording. A new user logs
in, opens "Playback" from the tile, ticks the four channels and searches; the screenshot is
checked for the record colour against the ruler, the no-record notice, a played window, the
bar's speed and the zoom. Exit code 77 (skipped) when a tool is missing.
"""
import argparse
import datetime
import importlib.util
import os
import shutil
import subprocess
import sys
import time

SKIP = 77
HERE = os.path.dirname(os.path.abspath(__file__))
LIVE = os.path.join(HERE, "..", "liveview", "run_liveview_under_xvfb.py")
spec = importlib.util.spec_from_file_location("liverun", LIVE)
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
shellrun = liverun.shellrun
fail, wait_for = shellrun.fail, shellrun.wait_for

RECORD = (0x5F, 0xBB, 0x0D)
TILE_PLAYBACK = (982, 185)
SAMPLE = (0x20, 0x90, 0x60)


def local_zone():
    """A fixed zone in which it is now between 22:00 and 23:00."""
    now = datetime.datetime.utcnow()
    offset = (22 - now.hour) % 24
    if offset > 12:
        offset -= 24
    # POSIX zones count west positive: "PBT-3" is three hours east of UTC.
    return "PBT%+d" % (-offset), offset


class PlaybackRun(liverun.LiveRun):
    def prepare_devices(self):
        zone, offset = local_zone()
        self.env["TZ"] = zone
        today = (datetime.datetime.utcnow() + datetime.timedelta(hours=offset)).date()
        self.day = today
        liverun.make_sample(os.path.join(self.devices, "d1_main.h264"), SAMPLE, (640, 360))
        d = today.strftime("%Y-%m-%d")
        y = (today - datetime.timedelta(days=1)).strftime("%Y-%m-%d")
        with open(self.env["ORVANE_HCNETSDK_DEVICES"], "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = 8101\nuser = admin\npassword = pw-1\n"
                    "serial = SIM-1\nanalog_channels = 4\nfirst_analog = 1\n"
                    "stream = d1_main.h264\nframe_interval_ms = 40\n")
            for ch, start, end, name in ((1, d + " 08:00:00", d + " 09:30:00", "c1a"),
                                         (1, d + " 14:00:00", d + " 14:05:00", "c1b"),
                                         (1, y + " 23:30:00", d + " 00:20:00", "c1c"),
                                         (3, d + " 00:00:00", d + " 23:59:59", "c3"),
                                         (4, d + " 00:00:00", d + " 23:59:59", "c4")):
                f.write("recording = %d, 0, %s, %s, %s, 4096\n" % (ch, start, end, name))
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "offscreen"
        out = subprocess.run([self.register, self.work, "Cameras", "1:D1:8101:4:pw-1"], env=env,
                             capture_output=True, text=True)
        if out.returncode != 0:
            fail("registering the device: " + out.stdout + out.stderr)

    def explore(self):
        self.prepare_devices()
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 "), 90, "the device's login")
        self.grab("home")
        self.move_click(*TILE_PLAYBACK)
        time.sleep(4)
        self.grab("playback")
        self.move_click(1709, 149)
        time.sleep(1)
        self.grab("tree")
        self.move_click(1747, 167)
        time.sleep(0.5)
        self.move_click(1800, 1046)
        time.sleep(5)
        self.grab("searched")
        print("explore done", flush=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--theme", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--explore", action="store_true")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg"):
        if not shutil.which(tool):
            print("SKIP: %s is not installed" % tool, flush=True)
            return SKIP
    run = PlaybackRun(args)
    try:
        if args.explore:
            run.explore()
        else:
            run.run_playback()
    except SystemExit:
        for log in run.logs:
            print("---- " + log, flush=True)
            with open(log, errors="replace") as f:
                print(f.read()[-6000:], flush=True)
        raise
    finally:
        if os.environ.get("PLAYBACK_KEEP") != "1":
            run.cleanup()
    return 0


if __name__ == "__main__":
    sys.exit(main())
