#!/usr/bin/env python3
"""The Monitor page in Chinese under a private Xvfb display: no English text but the device's.

The PTZ run's fixture (simulated hik devices, the administrator created, D1 C1 playing in
window 1 of Monitor 1) with the program started in Chinese (config.ini system/syslang 1).
The "云台" tab is opened, and on screenshots tesseract reads (chi_sim) the Chinese texts the
translation files give: the page's title, the two tabs, the device tree's search field and
roots, the PTZ panel's texts, the grid's aspect box, the tooltips of the playing window's
control bar (shown under the pointer; its buttons are pictures, read for no word) and of
the grid's buttons. In each region no Latin word may be read, by chi_sim or by eng (a word
of two letters or more, read with high confidence), but the device's name: an English text
left in the Chinese interface fails the run with what it reads. Exit code 77 (skipped), or a failure under CI, when a tool or
tesseract's chi_sim data is missing.
"""
import glob
import importlib.util
import os
import re
import shutil
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("ptzrun", os.path.join(HERE, "run_ptz_under_xvfb.py"))
ptzrun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(ptzrun)
liverun = ptzrun.liverun
shellrun = liverun.shellrun
fail, wait_for = liverun.fail, liverun.wait_for

TRANSLATIONS = os.path.join(HERE, "..", "..", "..", "App", "shell", "translations")
DEVICE_NAME = "D1"            # the fixture's device of Latin name, the one Latin word allowed
TOOLTIP = (255, 255, 220)     # the tooltips' back colour
# eng reads words into CJK glyphs and icons too, with a lower confidence than real words get.
ENG_SURE = 90
# The ways a region is made ready for tesseract, (threshold, scale) as crop() takes them: a
# text is read when one of them reads it, since no one of them reads every text of the page.
CHINESE_READINGS = ((None, 300), (75, 400), (None, 400), (55, 600))
ENG_READING = (55, 600)
# Text regions (x, y, width, height) of the Monitor page at 1920 x 1080: light text on the
# dark theme unless marked dark, with the texts they hold as (context, source) in the
# translation files. Icons are left out: tesseract reads letters into them.
TITLE = ((341, 18, 48, 22), False, [("MainWindow", "Monitor 1")])  # the page's tab in the title bar
TABS = [((1664, 57, 94, 26), False, [("MonitorWidget", "Video")]),
        ((1766, 57, 94, 26), False, [("MonitorWidget", "PTZ")])]
VIDEO_TAB = [((1663, 87, 44, 22), False, [("CSearchTree", "Search")]),  # the device tree's search field
             ((1700, 114, 44, 20), False, [("DeviceTree", "Cloud")]),
             ((1700, 132, 44, 20), False, [("DeviceTree", "Local")])]
PANEL = [((1662, 352, 40, 22), False, [("PtzBasicWidget", "Step: ")]),
         ((1662, 383, 150, 22), False, [("PtzOperateWidget", "Preset Point")]),
         ((1674, 440, 80, 22), True, [("PresetPointWidget", "Position to")]),
         ((1769, 440, 80, 22), True, [("PresetPointWidget", "Setting")]),
         ((1662, 471, 150, 22), False, [("PtzOperateWidget", "Point Patrol")]),
         ((1662, 501, 150, 22), False, [("PtzOperateWidget", "Linear Scan")]),
         ((1662, 531, 150, 22), False, [("PtzOperateWidget", "Track Locus")]),
         ((1662, 561, 150, 22), False, [("PtzOperateWidget", "Mouse Simulate")])]
ASPECT_BOX = ((1508, 1004, 70, 22), False, [("RealCtrlBar", "Full window")])
# The tooltips of the playing window's control bar, its buttons from left to right.
BAR_TIPS = ["PTZ", "Record", "Capture", "Instant replay", "RectZoom", "Talk", "Sound"]
# The grid's buttons below it and their tooltips.
GRID_TIPS = ([((liverun.SPLIT_X[n], liverun.SPLIT_Y), ("RealCtrlBar", "%dcut" % n)) for n in liverun.SPLIT_X]
             + [(ptzrun.CUSTOM_SPLIT, ("RealCtrlBar", "Custom cut")),
                (liverun.SAVE_VIEW_BUTTON, ("RealCtrlBar", "Save Viewer")),
                (liverun.FULLSCREEN_BUTTON, ("RealCtrlBar", "Fullscreen"))])


def bar_place(window):
    """The place (x0, y0, x1, y1) of a window's control bar: seven 22-pixel buttons, 5 apart,
    10 from the window's right edge and 1 above its bottom."""
    x1, y1 = window[2], window[3]
    return x1 - 10 - 7 * 22 - 6 * 5, y1 - 23, x1 - 10, y1 - 1


def lone_tooltip(img, region):
    """The box (x0, y0, x1, y1) of the one tooltip in a region of a screenshot; None when there
    is none, or more (the one before can still be up, beside or under the new one): then its
    top row, from its left, does not run in the tooltips' colour to the box's right edge."""
    box = img.box_of(TOOLTIP, region)
    if not box:
        return None
    x = box[0]
    while x + 1 < img.w and img.at(x + 1, box[1]) == TOOLTIP:
        x += 1
    return box if x == box[2] and img.at(box[0], box[1]) == TOOLTIP else None


def translations():
    """{(context, source): translation} of the program's translation files."""
    found = {}
    for context in (c for ts in glob.glob(os.path.join(TRANSLATIONS, "*_zh_CN.ts"))
                    for c in ET.parse(ts).getroot().iter("context")):
        name = context.findtext("name")
        for message in context.iter("message"):
            found[(name, message.findtext("source"))] = message.findtext("translation")
    return found


def squeeze(text):
    return re.sub(r"\s+", "", text)


def latin_words(text):
    return [w for w in re.findall(r"[A-Za-z]{2,}", text) if w != DEVICE_NAME]


class ChineseMonitorRun(ptzrun.PtzRun):
    def __init__(self, args):
        super().__init__(args)
        self.zh = translations()
        self.read_regions = 0

    def crop(self, region_crop, dark_text, reading, name):
        """A region's crop made ready for tesseract: dark text on white, enlarged (per cent),
        then made black and white at a threshold (per cent of white; None: kept grey). The
        theme's 12-pixel CJK glyphs read poorly in grey; a higher threshold keeps thin strokes
        whole, a lower one dense glyphs open."""
        threshold, scale = reading
        crop = os.path.join(self.root, name + ".png")
        subprocess.run(["convert", region_crop, "-colorspace", "Gray",
                        "-normalize"] + ([] if dark_text else ["-negate"]) + ["-resize", "%d%%" % scale]
                       + (["-threshold", "%d%%" % threshold] if threshold else [])
                       + ["-bordercolor", "white", "-border", "10", crop], check=True)
        return crop

    def expect_chinese(self, path, region, dark_text, expected, what):
        """chi_sim reads each expected text in the region (in one of its readings); neither
        chi_sim nor eng reads a Latin word but the device's name there. The readings run side
        by side, one thread each."""
        env = dict(os.environ, OMP_THREAD_LIMIT="1")
        x, y, w, h = region
        region_crop = os.path.join(self.root, "region.png")
        subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", region_crop], check=True)
        jobs = [(language, subprocess.Popen(["tesseract", self.crop(region_crop, dark_text, reading, "crop%d" % n),
                                             "-", "--psm", "6", "-l", language, "tsv"],
                                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env))
                for n, (language, reading) in enumerate([("eng", ENG_READING)]
                                                        + [("chi_sim", r) for r in CHINESE_READINGS])]
        read = []
        for language, job in jobs:
            words = []
            for line in job.communicate()[0].splitlines()[1:]:
                cols = line.split("\t")
                if len(cols) >= 12 and cols[11].strip():
                    words.append((cols[11].strip(), float(cols[10])))
            read.append(words)
        english = [(w, c) for w, c in read[0] if c >= ENG_SURE and latin_words(w)]
        readings = ["".join(w for w, _ in words) for words in read[1:]]
        print("%s at %s of %s: chi_sim %s, eng sure of %s" % (what, region, os.path.basename(path), readings, english),
              flush=True)
        latin = [w for r in readings for w in latin_words(r)]
        if latin or english:
            fail("%s shows Latin text: chi_sim reads %s, eng %s" % (what, readings, english))
        missing = [t for t in expected if not any(squeeze(t) in squeeze(r) for r in readings)]
        if missing:
            fail("%s: chi_sim reads %s, without %s" % (what, readings, missing))
        self.read_regions += 1

    def chinese_of(self, key):
        """The Chinese of a (context, source) text in the translation files."""
        if key not in self.zh:
            fail("the translation files give no Chinese for %r of %s" % (key[1], key[0]))
        return self.zh[key]

    def expect_regions(self, img, regions, what):
        for region, dark_text, texts in regions:
            self.expect_chinese(img.path, region, dark_text, [self.chinese_of(t) for t in texts],
                                "%s (%s)" % (what, ", ".join(s for _, s in texts)))

    def show_bar(self, window):
        """Hovers the bottom band of a playing window, left of its buttons, until its control
        bar shows; the bar's place (x0, y0, x1, y1) and the screenshot."""
        self.pointer_to(window[2] - 250, window[3] - 8)
        img = wait_for(lambda: (lambda i: i if self.bar_shown(i, window) else None)(self.grab("control_bar")), 10,
                       "the control bar of the window at %s" % (window,))
        return bar_place(window), img

    @staticmethod
    def bar_shown(img, window, offset=(0, 0)):
        x0, y0, x1, y1 = bar_place(window)
        dx, dy = offset
        return img.share_near((0x20, 0x20, 0x20), (x0 - dx, y0 - dy, x1 - dx, y1 - dy), 8) > 0.3  # the buttons' back

    def grab_around(self, name, area):
        """A screenshot of an area (x0, y0, x1, y1) of the screen only: taken several times a
        second while a tooltip is awaited."""
        self.n_shot += 1
        path = os.path.join(self.shots, "%02d_%s.png" % (self.n_shot, name))
        x0, y0, x1, y1 = area
        subprocess.run(["import", "-window", "root", "-crop", "%dx%d+%d+%d" % (x1 - x0, y1 - y0, x0, y0), "+repage",
                        path], env=self.env, check=True)
        return liverun.Image(path)

    def tooltip(self, point, name, window=None):
        """Moves the pointer onto a button and waits for its tooltip, which Qt places just
        below and right of the pointer (the tooltip of the button before stays up until it
        moves there, and shows its new text a moment later); the tooltip's box in a
        screenshot of the area around the pointer, and that screenshot. A button of a window's control bar (window given): the bar was seen
        to hide now and then while the pointer went from button to button; it is shown again
        then."""
        self.pointer_to(*point)
        px, py = point
        x0, y0 = max(0, px - 250), max(0, py - 25)
        area = (x0, y0, min(1920, px + 300), min(1080, py + 60))
        seen = {}

        def shown():
            img = self.grab_around(name, area)
            box = lone_tooltip(img, (px - 20 - x0, py - y0, img.w, img.h))
            if (box and box[2] - box[0] > 10 and box[3] - box[1] > 10
                    and abs(box[0] + x0 - px) <= 8 and abs(box[1] + y0 - py - 16) <= 8):
                # Qt moves the tooltip of the button before to its new place and paints its
                # new text after: the tooltip is read once two screenshots show it alike.
                drawn = (box, b"".join(img.pixels[3 * (y * img.w + box[0]):3 * (y * img.w + box[2] + 1)]
                                       for y in range(box[1], box[3] + 1)))
                settled = seen.get("drawn") == drawn
                seen["drawn"], seen["img"] = drawn, img
                return box if settled else None
            if window and not self.bar_shown(img, window, (x0, y0)):
                self.show_bar(window)
                self.pointer_to(*point)
            return None
        box = wait_for(shown, 10, "the tooltip of the button at %s" % (point,))
        return box, seen["img"]

    def expect_tooltip(self, point, key, what, window=None):
        box, img = self.tooltip(point, what.replace(" ", "_"), window)
        region = (box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1)
        self.expect_chinese(img.path, region, True, [self.chinese_of(key)], "%s's tooltip" % what)

    def run_chinese(self):
        self.set_config("system", "syslang", 1)
        self.language = "zh"  # the exit question is asked in Chinese
        proc = self.open_monitor_with_d1c1()
        started = time.monotonic()
        self.expect_regions(self.grab("video_tab"), VIDEO_TAB, "the device tree")
        self.move_click(*ptzrun.TAB_PTZ)
        img = wait_for(lambda: (lambda i: i if len(self.box_headers(i)) >= 5 else None)(self.grab("ptz_tab")), 30,
                       "the PTZ tab with its five boxes")
        self.expect_regions(img, [TITLE], "the page's title")
        self.expect_regions(img, TABS, "the tab")
        self.expect_regions(img, PANEL, "the PTZ panel")
        self.expect_regions(img, [ASPECT_BOX], "the grid's aspect box")
        self.check("the page's title, the tabs, the device tree's own texts, the PTZ panel and the aspect box read in "
                   "Chinese, with no Latin word")

        # The playing window's control bar shows under the pointer in its bottom band: its
        # buttons are pictures (no word read on them), and each one's tooltip is read.
        w1 = liverun.cells(4)[0]
        (bx0, by0, bx1, by1), img = self.show_bar(w1)
        self.expect_chinese(img.path, (bx0, by0, bx1 - bx0, by1 - by0), False, [], "the control bar")
        for i, tip in enumerate(reversed(BAR_TIPS)):
            self.expect_tooltip((bx1 - 11 - i * 27, w1[3] - 12), ("SingleCtrlBar", tip), "the control bar's " + tip, w1)
        self.check("the playing window's control bar: no word on it, its seven tooltips read in Chinese, no Latin "
                   "word")
        for point, key in GRID_TIPS:
            self.expect_tooltip(point, key, "the grid's " + key[1])
        self.check("the grid's buttons: their tooltips read in Chinese, no Latin word")
        print("the Chinese checks read %d regions in %.0f s" % (self.read_regions, time.monotonic() - started),
              flush=True)
        self.end(proc)
        print("PASS", flush=True)


def main():
    args = shellrun.arguments("program", "register", "shots")
    missing = shellrun.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg", "tesseract"),
                                    ocr_languages=("chi_sim", "eng"))
    if missing is not None:
        return missing
    run = ChineseMonitorRun(args)

    def after():
        shutil.rmtree(run.parent, ignore_errors=True)
    return shellrun.run_to_end(run, run.run_chinese, run.keep_failure_evidence, after)


if __name__ == "__main__":
    sys.exit(main())
