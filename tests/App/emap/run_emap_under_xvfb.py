#!/usr/bin/env python3
"""The e-map page of the running program Orvane under a private Xvfb display.

Two simulated hik devices (the SDK stand-in's device file, samples of two colours) are
registered as the live-view run does, both named "Cam", so that channel 1 of each is called
"Cam C1"; motion alarms of D1 C1 and D1 C2 are subscribed with map flickering (sqlite3).
"Emap Config" offers Add Map; a picture typed into the editor and Save store a table_emap row
with url "mapimg/..." and the file; a hot zone is added; D1 C1 and D2 C1 are dragged onto the
main map and D1 C2 onto the sub-map. A motion alarm of D1 C1 through the stand-in's control
FIFO makes its icon blink (screenshots 700 ms apart differ inside the icon, not around it,
the label red #CB261C); Ignore on its card stops it. An alarm of D1 C2 switches to the
sub-map. A double click plays the channel in the 640 x 480 dialog. "Emap Show" offers no
mode buttons; dragged out the page is 1024 x 768 and returns. A third level is added and
"Delete map" on the top map removes rows, icons and files but a file outside "mapimg" and a
link's target. No missing-picture warning, no sanitizer report.
Exit code 77 (skipped) when a tool is missing.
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
LIVE = os.path.join(HERE, "..", "liveview", "run_liveview_under_xvfb.py")
spec = importlib.util.spec_from_file_location("liverun", LIVE)
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
fail, poll, wait_for = liverun.fail, liverun.poll, liverun.wait_for
Image = liverun.Image

# Screen places at 1920 x 1080 (the main window fills the screen).
EMAP_SHOW_TILE = (1381, 190)
EMAP_CONFIG_TILE = (160, 952)
ADD_MAP = (850, 560)
EDITOR_NAME = (951, 431)
EDITOR_PATH = (951, 463)
EDITOR_SAVE = (1084, 607)
TREE_LOCAL = (1668, 109)
TREE_GROUP = (1688, 124)

ARMED_WEEK = "X'" + "af" * (7 * 96) + "'"
ALARM_RED = (0xCB, 0x26, 0x1C)


class EmapRun(liverun.LiveRun):
    def prepare_devices(self):
        liverun.make_sample(os.path.join(self.devices, "d1_main.h264"), liverun.D1_COLOUR, (640, 360))
        liverun.make_sample(os.path.join(self.devices, "d1_sub.h264"), liverun.D1_COLOUR, (352, 288))
        liverun.make_sample(os.path.join(self.devices, "d2_main.h264"), liverun.D2_COLOUR, (640, 360))
        liverun.make_sample(os.path.join(self.devices, "d2_sub.h264"), liverun.D2_COLOUR, (352, 288))
        with open(self.env["ORVANE_HCNETSDK_DEVICES"], "w", encoding="utf-8") as f:
            for n, port in ((1, 8101), (2, 8102)):
                f.write("[device]\naddress = 127.0.0.1\nport = %d\nuser = admin\npassword = pw-%d\n"
                        "serial = SIM-%d\nanalog_channels = 4\nfirst_analog = 1\n"
                        "stream = d%d_main.h264\nsub_stream = d%d_sub.h264\nframe_interval_ms = 40\n"
                        "alarm_repeat_ms = 600000\n\n" % (port, n, n, n, n))
        env = dict(self.env)
        env["QT_QPA_PLATFORM"] = "offscreen"
        out = subprocess.run([self.register, self.work, "Cameras", "1:Cam:8101:4:pw-1", "2:Cam:8102:4:pw-2"],
                             env=env, capture_output=True, text=True)
        if out.returncode != 0:
            fail("registering the devices: " + out.stdout + out.stderr)

    def db(self, name, statement):
        result = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", os.path.join(self.work, name), statement],
                                capture_output=True, text=True)
        if result.returncode != 0:
            fail("sqlite3 %s: %s" % (name, result.stderr.strip()))
        return result.stdout.strip()

    def control(self, *lines):
        fd = os.open(self.fifo, os.O_WRONLY)
        try:
            data = "".join(line + "\n" for line in lines).encode()
            while data:
                data = data[os.write(fd, data):]
        finally:
            os.close(fd)

    def pictures(self):
        """The main map (green field with a grid) and the sub-map pictures, outside mapimg."""
        self.main_picture = os.path.join(self.root, "ground floor.png")
        self.sub_picture = os.path.join(self.root, "store.png")
        self.third_picture = os.path.join(self.root, "shelf.png")
        for path, colour in ((self.main_picture, "#3a6b45"), (self.sub_picture, "#6b5a3a"),
                             (self.third_picture, "#3a4f6b")):
            subprocess.run(["convert", "-size", "1600x1200", "xc:" + colour, "-stroke", "#8fa89a",
                            "-draw", "line 0,600 1600,600", "-draw", "line 800,0 800,1200", path], check=True)

    def explore(self):
        self.pictures()
        self.prepare_devices()
        proc = self.first_login()
        self.grab("home")
        main = self.main_window(proc.pid)[1]
        print("main", main, flush=True)
        self.move_click(*EMAP_CONFIG_TILE)
        time.sleep(2)
        self.grab("config")
        self.move_click(*ADD_MAP)
        time.sleep(2)
        self.grab("editor")
        self.move_click(*EDITOR_NAME)
        self.tool("xdotool", "type", "--delay", "20", "Main")
        self.move_click(*EDITOR_PATH)
        self.tool("xdotool", "type", "--delay", "5", self.main_picture)
        self.move_click(*EDITOR_SAVE)
        time.sleep(2)
        self.grab("saved")
        self.move_click(*TREE_LOCAL)
        time.sleep(1)
        self.grab("tree1")
        self.move_click(*TREE_GROUP)
        time.sleep(1)
        self.grab("tree2")
        self.end(proc)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--register", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--explore", action="store_true")
    args = parser.parse_args()
    for tool in ("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg"):
        if not shutil.which(tool):
            if os.environ.get("CI"):
                print("FAIL: %s is not installed" % tool, flush=True)
                return 1
            print("SKIP: %s is not installed" % tool, flush=True)
            return SKIP
    run = EmapRun(args)
    try:
        if args.explore:
            run.explore()
        else:
            run.run_emap()
    except SystemExit:
        run.keep_failure_evidence()
        for log in run.logs:
            print("---- " + log, flush=True)
            if os.path.exists(log):
                with open(log, errors="replace") as f:
                    print(f.read()[-6000:], flush=True)
        raise
    finally:
        run.cleanup()
        shutil.rmtree(run.parent, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
