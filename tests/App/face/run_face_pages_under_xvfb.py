#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display through the face match and
face search pages, on a fresh program folder.

After the first login the sqlite3 tool seeds db_device.db with a simulated qx face device
(class 3), db_subscribe.db with its face alarms (151, 153, 155 on channel 1), basedata.db's
open pages with 15 and 16, and config.ini with the resume of the last pages (2). The qx SDK's
device file gives the device a live stream, a recording of today and the library "Staff" with
the person 张三, whose library picture is blue. Then: both pages come back as tabs; a double
click on channel 1 plays it in the 2 x 2 grid; a match driven through the SDK's control FIFO
(similarity 87, temperature 36, an orange capture) is the newest row of the match list, its
library picture blue and its capture orange, the name in CJK glyphs; a capture shows in the
strip; the face search over today, in the thumbnail view, shows one blue picture, and its
card gets the orange capture from the device (the local copy removed first); the row's video
button plays the recording and Escape stops it. No "null pixmap" in the log, no sanitizer
report. Exit code 77 (skipped) when Xvfb, xdotool, ImageMagick, tesseract, ffmpeg or the
sqlite3 tool is missing (under CI a missing tool fails instead).
"""
import datetime
import glob
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
sys.path.insert(0, os.path.join(HERE, "..", "resource"))
import run_program_under_xvfb as shell  # noqa: E402
import run_resource_pages_under_xvfb as resource  # noqa: E402
from screenshot_regions import _pixels, centred_text_match, changed  # noqa: E402

FACE_PASSWORD = "Qx-Face-Pw1"
DEVICE = 1
BLUE = (0, 0, 255)
ORANGE = (255, 140, 0)
GREEN = (0x20, 0xB0, 0x40)
DEVICE_TABLE = ("DeviceTable (deviceId INTEGER PRIMARY KEY,name VARCHAR(64),ip VARCHAR(256),port INTEGER,"
                "user VARCHAR(64),passwd VARCHAR(64),myGroup INTEGER,seqNum VARCHAR(64),manufactory INTEGER,"
                "addingMode INTEGER,devclass INTEGER,devstyle VARCHAR(64),videoInNum INTEGER,videoOutNum INTEGER,"
                "alarmInNum INTEGER,alarmOutNum INTEGER,saveAlarmVideo INTEGER,FYUsername VARCHAR(64))")
fail = shell.fail
wait_for = shell.wait_for


def near(p, colour, tolerance=60):
    return all(abs(p[i] - colour[i]) <= tolerance for i in range(3))


def share(path, box, colour):
    x, y, w, h = box
    pixels = _pixels(path, x, y, w, h)
    return sum(1 for p in pixels if near(p, colour)) / max(len(pixels), 1)


class FaceRun(resource.ResourceRun):

    def __init__(self, args):
        super().__init__(args)
        sdk = os.path.join(self.root, "sdk")
        os.makedirs(sdk)
        self.sdk = sdk
        self.qx_log = os.path.join(sdk, "qx-calls.log")
        self.fifo = os.path.join(sdk, "qx-control")
        self.env.update({
            "ORVANE_QXNETSDK_DEVICES": os.path.join(sdk, "face.txt"),
            "ORVANE_QXNETSDK_CALLLOG": self.qx_log,
            "ORVANE_QXNETSDK_CONTROL": self.fifo,
        })

    def expect_moving(self, region, name, what, failure):
        """A region that plays video moves: a screenshot taken later (within 15 s) differs
        from a first one in more than a thousandth of its pixels. Both are kept among the
        shots as `name`_a.png and `name`_b.png."""
        first = self.shot(name + "_a.png")
        seen = {"moved": 0.0}

        def moves():
            seen["moved"] = changed(first, self.shot(name + "_b.png"), *region)
            return seen["moved"] > 0.001
        moved = shell.poll(moves, 15)
        print("%s changed by %.4f between two shots" % (what, seen["moved"]), flush=True)
        if not moved:
            fail(failure)

    # --- set-up -----------------------------------------------------------------------
    def picture(self, name, colour):
        path = os.path.join(self.sdk, name)
        subprocess.run(["convert", "-size", "120x160", "xc:rgb(%d,%d,%d)" % colour, "-quality", "95", path],
                       check=True)
        return path

    def make_device_file(self):
        sample = os.path.join(self.sdk, "green.h264")
        graph = ("color=c=0x%02X%02X%02X:s=320x240:r=25:d=2[bg];color=c=white:s=20x20:r=25:d=2[box];"
                 "[bg][box]overlay=x='mod(t*100,300)':y=100" % GREEN)
        subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", graph,
                        "-c:v", "libx264", "-pix_fmt", "yuv420p", "-g", "25", "-bf", "0", "-f", "h264", sample],
                       check=True)
        self.picture("blue.jpg", BLUE)
        self.orange = self.picture("orange.jpg", ORANGE)
        self.orange2 = self.picture("orange2.jpg", (250, 150, 10))
        today = datetime.date.today().strftime("%Y-%m-%d")
        with open(os.path.join(self.sdk, "face.txt"), "w", encoding="utf-8") as f:
            f.write("[device]\naddress = 127.0.0.9\nport = 37777\nuser = admin\npassword = %s\n"
                    "serial = QX-FACE-XVFB\nkind = face\nchannels = 1\nintelligent = 1\n"
                    "stream = 0, main, green.h264\nstream = 0, sub, green.h264\n"
                    "recording = 0, 1, %s 00:00:00, %s 23:59:59, 5000000, 0, 1\n"
                    "face_group = Staff\nface_person = Staff, 张三, 1, 110101, blue.jpg\n"
                    % (FACE_PASSWORD, today, today))

    def seed(self):
        sql = ["create table if not exists %s;" % DEVICE_TABLE,
               "insert into DeviceTable values(%d,'FaceGate','127.0.0.9',37777,'admin','%s',0,'QX-FACE-XVFB',1,1,3,"
               "'FACE',1,0,0,0,0,'');" % (DEVICE, FACE_PASSWORD)]
        self.tool("sqlite3", os.path.join(self.work, "db_device.db"), " ".join(sql))
        key = DEVICE * 10000 + 1 * 10 + 1
        sql = ["create table if not exists AlarmSubscribe(PGroup INT,PDevice INT,State INT,WayNum INT,Type INT);",
               "create table if not exists AlarmParameter(PGroup INT,PDevice INT,ChanID INT,AlarmType INT,"
               "Times BLOB,Subscribed INT,AlarmSound INT,MapFlickering INT,SendMail INT,AlarmPop INT,SavaRec INT,"
               "AlarmLevel INT);",
               "insert into AlarmSubscribe values(1,%d,0,1,1);" % DEVICE]
        for kind in (151, 153, 155):
            sql.append("insert into AlarmParameter values(1,%d,%d,%d,X'%s',1,0,0,0,0,0,1);"
                       % (DEVICE, key, kind, "FF" * 672))
        self.tool("sqlite3", os.path.join(self.work, "db_subscribe.db"), " ".join(sql))
        base = os.path.join(self.work, "basedata.db")
        self.tool("sqlite3", base, "delete from openmoudle; insert into openmoudle (id, moudle) values (NULL, 15);"
                                   " insert into openmoudle (id, moudle) values (NULL, 16)")
        if self.tool("sqlite3", base, "select group_concat(moudle) from openmoudle") != "15,16":
            fail("the open pages could not be stored")
        self.set_config("system", "initialpage", 2)

    def control(self, line):
        fd = os.open(self.fifo, os.O_WRONLY | os.O_NONBLOCK)
        try:
            os.write(fd, (line + "\n").encode())
        finally:
            os.close(fd)

    def read(self, path):
        if not os.path.exists(path):
            return ""
        with open(path, errors="replace") as f:
            return f.read()

    def probe(self):
        self.shot("probe.png", settle=False)
        return os.path.join(self.root, "probe.png")

    # --- the run ----------------------------------------------------------------------
    def run(self):
        first = self.first_login()
        self.end(first)
        self.make_device_file()
        self.seed()

        proc = self.start("second")
        self.proc = proc
        self.login_with_kept_password(proc, "the login dialog")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        self.main = main
        wait_for(lambda: "127.0.0.9:37777 Login mode=0 user=admin" in self.read(self.qx_log), 120,
                 "the face device's login")
        wait_for(lambda: "Login Device OK %d " % DEVICE in self.read(self.logs[-1]), 120, "the face device online")
        self.shot("f01_pages_restored.png")
        tabs = self.text_in("f01_pages_restored.png", main["X"] + 150, main["Y"], main["WIDTH"] - 600, 50)
        print("title bar reads %r" % tabs, flush=True)
        if "Search" not in tabs or "Match" not in tabs:
            fail("the face pages did not come back as tabs: %r" % tabs)
        self.match_page(main)
        print("PASS", flush=True)

    def match_page(self, main):
        # The "Face Match" tab, right of "Face Search": its page shows the black video grid
        # where the search page has its white table.
        self.click(main, 525, 29)
        window = (main["X"] + 360, main["Y"] + 70, 660, 400)
        wait_for(lambda: share(self.probe(), window, (0, 0, 0)) > 0.5, 30, "the match page's video grid")
        self.shot("f02_match_page.png")
        # The device tree: "Local", then the device, then its channel; each opens the row
        # below it.
        self.click(main, 1746, 108)
        self.wait_changed(os.path.join(self.shots, "f02_match_page.png"), (main["X"] + 1740, main["Y"] + 116, 180, 18),
                          "the device's row under Local")
        self.shot("f03_tree_local.png")
        self.click(main, 1762, 123)
        self.wait_changed(os.path.join(self.shots, "f03_tree_local.png"), (main["X"] + 1740, main["Y"] + 134, 180, 18),
                          "the channel's row under the device")
        self.shot("f04_tree_device.png")
        # A double click on "Channel 01" plays it in the grid's first window.
        self.tool("xdotool", "mousemove", str(main["X"] + 1850), str(main["Y"] + 143), "click", "--repeat", "2",
                  "--delay", "80", "1")
        playing = lambda: share(self.probe(), window, GREEN) > 0.3
        wait_for(playing, 60, "channel 1 playing in the grid (green)")
        # From here on the window plays: a kept screenshot settles on the rest of the screen.
        self.moving = [window]
        self.expect_moving(window, "f05_playing", "the grid's first window", "the played channel does not move")

        # A match of 张三 with an orange capture, then a capture: through the control FIFO.
        wait_for(lambda: os.path.exists(self.fifo), 30, "the qx control FIFO")
        self.control("face 127.0.0.9:37777 match 0 %s 87 36 张三" % self.orange)
        self.control("face 127.0.0.9:37777 capture 0 %s" % self.orange2)
        matches = (main["X"] + 8, main["Y"] + 80, 330, 80)
        wait_for(lambda: share(self.probe(), matches, ORANGE) > 0.05, 60, "the match row's orange capture")
        self.match_row(main)
        strip = (main["X"] + 350, main["Y"] + 940, 400, 130)
        wait_for(lambda: share(self.probe(), strip, ORANGE) > 0.02, 60, "the capture in the strip")
        self.shot("f07_capture_strip.png")
        self.search_page(main)
        self.end(self.proc)
        self.expect_no_missing_pictures("the face pages")
        self.expect_no_sanitizer_reports()

    def match_row(self, main):
        """The newest match row: the library picture (left, 45 x 60 inside its 60-pixel frame)
        blue, the capture right of it orange, each without the other's colour, and the person's
        name, the first word of the row's third text line, in CJK glyphs."""
        row = os.path.join(self.shots, "f06_match_row.png")
        # The two frames side by side: x 13-57 blue and 75-119 orange in the screenshots.
        library_box = (main["X"] + 8, main["Y"] + 80, 62, 75)
        capture_box = (main["X"] + 70, main["Y"] + 80, 62, 75)
        name_box = (main["X"] + 126, main["Y"] + 109, 44, 24)
        seen = {}

        def shown():
            self.shot("f06_match_row.png")
            seen.update(library=share(row, library_box, BLUE), library_orange=share(row, library_box, ORANGE),
                        capture=share(row, capture_box, ORANGE), capture_blue=share(row, capture_box, BLUE))
            seen["glyphs"] = centred_text_match(row, *name_box, "\u5f20\u4e09", sizes=range(9, 17), fill="black",
                                                background="white")
            seen["other"] = centred_text_match(row, *name_box, "\u674e\u56db", sizes=range(9, 17), fill="black",
                                               background="white")
            # About 0.58 of each frame is its picture; the rest is the row's grey.
            return (seen["library"] >= 0.35 and seen["library_orange"] < 0.02 and seen["capture"] >= 0.35
                    and seen["capture_blue"] < 0.02 and seen["glyphs"] >= 0.6 and seen["glyphs"] >= seen["other"] + 0.2)
        ok = shell.poll(shown, 30)
        print("match row: library picture %.3f blue (%.3f orange), capture %.3f orange (%.3f blue), "
              "name %.3f like 张三, %.3f like 李四" % (seen["library"], seen["library_orange"], seen["capture"],
                                                    seen["capture_blue"], seen["glyphs"], seen["other"]), flush=True)
        if not ok:
            if seen["library"] < 0.35 or seen["library_orange"] >= 0.02:
                fail("the match row's library picture is not the library's blue one")
            if seen["capture"] < 0.35 or seen["capture_blue"] >= 0.02:
                fail("the match row's capture is not the orange one")
            fail("the match row's name is not 张三 in CJK glyphs (%.3f)" % seen["glyphs"])

    def search_name(self, main, name):
        """Types `name` into the search's Name field in place of what it held, then Search."""
        self.click(main, 170, 146)
        self.tool("xdotool", "key", "ctrl+a", "BackSpace")
        # One character a call: xdotool maps a spare key to each CJK character, and a second
        # mapping made while the first is still being typed can drop it.
        for character in name:
            self.tool("xdotool", "type", "--delay", "120", character)
        self.click(main, 310, 150)

    def search_page(self, main):
        # The "Face Search" tab: its white table takes the place of the black video grid.
        self.click(main, 527, 29)
        grid = (main["X"] + 360, main["Y"] + 70, 660, 400)
        wait_for(lambda: share(self.probe(), grid, (255, 255, 255)) > 0.5, 30, "the face search page's table")
        self.moving = []
        # The name 张三 over today, then Search.
        self.search_name(main, "张三")
        # The row's person name in CJK glyphs (boxes or other letters match poorly), once the
        # search has listed it.
        listed = os.path.join(self.shots, "f08_search_list.png")
        cell = (main["X"] + 1172, main["Y"] + 205, 180, 32)
        seen = {}

        def name_listed():
            self.shot("f08_search_list.png")
            seen["glyphs"] = centred_text_match(listed, *cell, "\u5f20\u4e09", sizes=range(11, 19), fill="black",
                                                background="white")
            seen["other"] = centred_text_match(listed, *cell, "\u674e\u56db", sizes=range(11, 19), fill="black",
                                               background="white")
            return seen["glyphs"] >= 0.5 and seen["glyphs"] >= seen["other"] + 0.1
        listed_ok = shell.poll(name_listed, 20)
        for _ in range(2):
            if listed_ok:
                break
            # A character xdotool dropped under load: the name is typed again.
            self.search_name(main, "张三")
            listed_ok = shell.poll(name_listed, 20)
        print("the listed name: %.3f like 张三, %.3f like 李四" % (seen["glyphs"], seen["other"]), flush=True)
        if not listed_ok:
            fail("the listed name is not 张三 in CJK glyphs (%.3f)" % seen["glyphs"])
        # The thumbnails: one picture, the library's blue.
        self.click(main, 1884, 150)
        thumbnails = (main["X"] + 280, main["Y"] + 170, 1600, 820)
        blue = {"share": 0.0}

        def thumbnail_shown():
            self.shot("f09_thumbnails.png")
            blue["share"] = share(os.path.join(self.shots, "f09_thumbnails.png"), thumbnails, BLUE)
            return blue["share"] >= 0.02
        shown = shell.poll(thumbnail_shown, 30)
        print("thumbnail view: %.3f blue" % blue["share"], flush=True)
        if not shown:
            fail("the thumbnail does not show the library's blue picture")
        # Its card: the capture is not on disk under the record's id, so it is fetched from
        # the device (811) and fills the card.
        for old in glob.glob(os.path.join(self.work, "store", "alarmpic", "Download", "*", "*", "*_0.jpg")):
            os.remove(old)
        self.click(main, 475, 316)
        wait_for(lambda: share(self.probe(), thumbnails, ORANGE) > 0.01, 60, "the detail card's orange capture")
        self.shot("f10_detail_card.png")
        if "DownloadAlarmPicture name=cap-" not in self.read(self.qx_log):
            fail("the card's capture did not come from the device")
        # Another name finds nothing.
        self.click(main, 1849, 150)
        seen_status = {}

        def nothing_found():
            self.shot("f11_other_name.png")
            seen_status["text"] = self.text_in("f11_other_name.png", main["X"] + 620, main["Y"] + 1040, 260, 26)
            return "No Records" in seen_status["text"]
        found_none = False
        for _ in range(3):
            # Typed again when xdotool dropped a character under load (the search then still
            # finds 张三's record).
            self.search_name(main, "李四")
            found_none = shell.poll(nothing_found, 15)
            if found_none:
                break
        print("status after another name: %r" % seen_status.get("text"), flush=True)
        if not found_none:
            fail("another name found records: %r" % seen_status.get("text"))
        # By picture: the match's capture file finds its record.
        before = os.path.join(self.shots, "f11_other_name.png")
        self.click(main, 134, 441)
        # The picture search's panel opens where the condition search's fields stood.
        self.wait_changed(before, (main["X"] + 20, main["Y"] + 340, 230, 80), "the picture search's panel")
        self.shot("f12_picture_mode.png")
        self.click(main, 135, 380)
        chooser = wait_for(lambda: next((w for w in self.windows(self.proc.pid)
                                         if w[1]["WIDTH"] < 1500 and w[1]["HEIGHT"] < 900), None), 30,
                           "the picture chooser")
        self.wait_active(chooser)
        self.tool("xdotool", "type", "--delay", "20", self.orange)
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: not next((w for w in self.windows(self.proc.pid)
                                   if w[1]["WIDTH"] < 1500 and w[1]["HEIGHT"] < 900), None), 30,
                 "the picture chooser to close")
        self.click(main, 310, 150)
        status = {"text": ""}

        def found_by_picture():
            self.shot("f13_by_picture.png")
            status["text"] = self.text_in("f13_by_picture.png", main["X"] + 620, main["Y"] + 1040, 260, 26)
            return "total 1" in status["text"]
        found = shell.poll(found_by_picture, 30)
        print("status by picture: %r" % status["text"], flush=True)
        if not found:
            fail("the capture file did not find its record: %r" % status["text"])
        self.record_video(main)

    def record_video(self, main):
        # The row's video button opens the record video; it plays the device's recording.
        self.click(main, 1807, 220)
        dialog = wait_for(lambda: self.window_of_size(self.proc.pid, 480, 380), 30, "the record video dialog")
        self.wait_active(dialog)
        wait_for(lambda: "PlayBack" in self.read(self.qx_log), 60, "the recording's playback")
        g = dialog[1]
        player = (g["X"] + 20, g["Y"] + 60, 440, 240)
        wait_for(lambda: share(self.probe(), player, GREEN) > 0.2, 60, "the recording in the player (green)")
        self.moving = [player]
        # The recording moves: a later screenshot differs from the first one (the sample's box
        # moves from picture to picture).
        self.expect_moving(player, "f14_video", "the player", "the recording does not move in the player")
        # Escape ends the dialog and the playback with it.
        def escape():
            # The keyboard focus on the dialog's text line first (the video area is a native
            # window of the player's, which takes no keys).
            self.click(g, 240, 345)
            self.tool("xdotool", "key", "Escape")
            return shell.poll(lambda: not self.window_of_size(self.proc.pid, 480, 380), 3)
        wait_for(escape, 30, "the dialog to close on Escape")
        self.moving = []
        wait_for(lambda: "StopPlayBack" in self.read(self.qx_log), 30, "the playback to stop")
        self.shot("f15_after_escape.png")



def main():
    args = shell.arguments("program", "theme", "shots", "devices")
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "tesseract", "ffmpeg"))
    if missing is not None:
        return missing
    run = FaceRun(args)
    return shell.run_to_end(run, run.run, lambda: run.shot("failure.png"))


if __name__ == "__main__":
    sys.exit(main())
