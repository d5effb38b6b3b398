#!/usr/bin/env python3
"""The Monitor page in Chinese under a private Xvfb display: no English text but the device's.

The PTZ run's fixture (simulated hik devices, the administrator created, D1 C1 playing in
window 1 of Monitor 1) with the program started in Chinese (config.ini system/syslang 1).
The "云台" tab is opened, and on screenshots tesseract reads (chi_sim) the Chinese texts the
translation files give: the two tabs, the PTZ panel's texts, the grid's aspect box, the
tooltips of the playing window's control bar (shown under the pointer) and of the grid's
buttons. In each region no Latin word may be read, by chi_sim or by eng (a word of two
letters or more, read with high confidence), but the device's name: an English text left in
the Chinese interface fails the run with what it reads. Exit code 77 (skipped), or a failure
under CI, when a tool or tesseract's chi_sim data is missing.
"""
import importlib.util
import os
import re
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
fail, poll, wait_for = liverun.fail, liverun.poll, liverun.wait_for

TRANSLATIONS = os.path.join(HERE, "..", "..", "..", "App", "shell", "translations", "liveview_zh_CN.ts")
DEVICE_NAME = "D1"            # the fixture's device of Latin name, the one Latin word allowed
TOOLTIP = (255, 255, 220)     # the tooltips' back colour
# eng reads words into CJK glyphs and icons too, with a lower confidence than real words get.
ENG_SURE = 90
# The ways a region is made ready for chi_sim, (threshold, scale) as Run.ocr takes them, tried
# in turn until one reads the text looked for: no one of them reads every text of the page.
CHINESE_READINGS = ((55, 600), (70, 600), (None, 400), (80, 600))
# Text regions (x, y, width, height) of the Monitor page at 1920 x 1080: light text on the
# dark theme unless marked dark, with the texts they hold as (context, source) in the page
# family's translation file. Icons are left out: tesseract reads letters into them.
TABS = [((1664, 57, 94, 26), False, [("MonitorWidget", "Video")]),
        ((1766, 57, 94, 26), False, [("MonitorWidget", "PTZ")])]
PANEL = [((1662, 352, 40, 22), False, [("PtzBasicWidget", "Step: ")]),
         ((1662, 383, 150, 22), False, [("PtzOperateWidget", "Preset Point")]),
         ((1674, 440, 80, 22), True, [("PresetPointWidget", "Position to")]),
         ((1769, 440, 80, 22), True, [("PresetPointWidget", "Setting")]),
         ((1662, 471, 150, 22), False, [("PtzOperateWidget", "Point Patrol")]),
         ((1662, 501, 150, 22), False, [("PtzOperateWidget", "Linear Scan")]),
         ((1662, 531, 150, 22), False, [("PtzOperateWidget", "Track Locus")]),
         ((1662, 561, 150, 22), False, [("PtzOperateWidget", "Mouse Simulate")])]
ASPECT_BOX = ((1508, 1004, 70, 22), False, [("RealCtrlBar", "Full window")])
# The playing window's control bar: seven 22-pixel buttons, 5 apart, 10 from the window's
# right edge and 1 above its bottom, with their tooltips in this order.
BAR_TIPS = ["PTZ", "Record", "Capture", "Instant replay", "RectZoom", "Talk", "Sound"]
# The grid's buttons below it and their tooltips.
GRID_TIPS = ([((liverun.SPLIT_X[n], liverun.SPLIT_Y), ("RealCtrlBar", "%dcut" % n)) for n in liverun.SPLIT_X]
             + [(ptzrun.CUSTOM_SPLIT, ("RealCtrlBar", "Custom cut")),
                (liverun.SAVE_VIEW_BUTTON, ("RealCtrlBar", "Save Viewer")),
                (liverun.FULLSCREEN_BUTTON, ("RealCtrlBar", "Fullscreen"))])


def translations():
    """{(context, source): translation} of the page family's translation file."""
    found = {}
    for context in ET.parse(TRANSLATIONS).getroot().iter("context"):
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

    def ocr(self, path, region, language, dark_text, reading=(55, 600)):
        """[(word, confidence)] tesseract reads in a region of a screenshot. The crop is made
        dark text on white and enlarged, per cent, then made black and white at a threshold
        (per cent of white; None: kept grey): the 12-pixel CJK glyphs of the theme read poorly
        in grey, and a higher threshold keeps thin strokes whole, a lower one dense glyphs
        open."""
        threshold, scale = reading
        x, y, w, h = region
        crop = os.path.join(self.root, "zh-crop.png")
        subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace", "Gray",
                        "-normalize"] + ([] if dark_text else ["-negate"]) + ["-resize", "%d%%" % scale]
                       + (["-threshold", "%d%%" % threshold] if threshold else [])
                       + ["-bordercolor", "white", "-border", "10", crop], check=True)
        out = subprocess.run(["tesseract", crop, "-", "--psm", "6", "-l", language, "tsv"], capture_output=True,
                             text=True).stdout
        words = []
        for line in out.splitlines()[1:]:
            cols = line.split("\t")
            if len(cols) >= 12 and cols[11].strip():
                words.append((cols[11].strip(), float(cols[10])))
        return words

    def expect_chinese(self, path, region, dark_text, expected, what):
        """chi_sim reads each expected text in the region (in one of its readings); neither
        chi_sim nor eng reads a Latin word but the device's name there. Returns what chi_sim
        read."""
        readings = []
        for reading in CHINESE_READINGS:
            readings.append("".join(w for w, _ in self.ocr(path, region, "chi_sim", dark_text, reading)))
            missing = [t for t in expected if squeeze(t) not in squeeze(readings[-1])]
            if not missing:
                break
        english = [(w, c) for w, c in self.ocr(path, region, "eng", dark_text) if c >= ENG_SURE and latin_words(w)]
        print("%s at %s: chi_sim %s, eng sure of %s" % (what, region, readings, english), flush=True)
        latin = [w for r in readings for w in latin_words(r)]
        if latin or english:
            fail("%s shows Latin text: chi_sim reads %s, eng %s" % (what, readings, english))
        if missing:
            fail("%s: chi_sim reads %s, without %s" % (what, readings, missing))
        self.read_regions += 1
        return readings[-1]

    def expect_regions(self, img, regions, what):
        for region, dark_text, texts in regions:
            self.expect_chinese(img.path, region, dark_text, [self.zh[t] for t in texts],
                                "%s (%s)" % (what, ", ".join(s for _, s in texts)))

    def tooltip(self, point, name):
        """Moves the pointer onto a button and waits for its tooltip, which Qt places just
        below and right of the pointer (the tooltip of the button before stays up until it
        moves there); the tooltip's box (x0, y0, x1, y1) and the screenshot."""
        self.pointer_to(*point)
        near = (max(0, point[0] - 20), point[1], min(1920, point[0] + 300), min(1080, point[1] + 60))
        seen = {}

        def shown():
            seen["img"] = self.grab(name)
            box = seen["img"].box_of(TOOLTIP, near)
            return box if (box and box[2] - box[0] > 10 and box[3] - box[1] > 10
                           and abs(box[0] - point[0]) <= 8 and abs(box[1] - point[1] - 16) <= 8) else None
        box = wait_for(shown, 10, "the tooltip of the button at %s" % (point,))
        return box, seen["img"]

    def expect_tooltip(self, point, key, what):
        box, img = self.tooltip(point, what.replace(" ", "_"))
        region = (box[0], box[1], box[2] - box[0] + 1, box[3] - box[1] + 1)
        self.expect_chinese(img.path, region, True, [self.zh[key]], "%s's tooltip" % what)

    def run_chinese(self):
        self.set_config("system", "syslang", 1)
        self.language = "zh"  # the exit question is asked in Chinese
        proc = self.open_monitor_with_d1c1()
        started = time.monotonic()
        self.move_click(*ptzrun.TAB_PTZ)
        img = wait_for(lambda: (lambda i: i if len(self.box_headers(i)) >= 5 else None)(self.grab("ptz_tab")), 30,
                       "the PTZ tab with its five boxes")
        self.expect_regions(img, TABS, "the tab")
        self.expect_regions(img, PANEL, "the PTZ panel")
        self.expect_regions(img, [ASPECT_BOX], "the grid's aspect box")
        self.check("the tabs, the PTZ panel and the aspect box read in Chinese, with no Latin word")

        # The playing window's control bar shows under the pointer in its bottom band; each
        # button's tooltip is read.
        w1 = liverun.cells(4)[0]
        x1, y1 = w1[2], w1[3]
        self.pointer_to(x1 - 100, y1 - 8)
        bar = (x1 - 10 - 7 * 22 - 6 * 5, y1 - 23, x1 - 10, y1 - 1)
        wait_for(lambda: self.grab("control_bar").share_near((0x20, 0x20, 0x20), bar, 8) > 0.3, 10,
                 "window 1's control bar")
        for i, tip in enumerate(reversed(BAR_TIPS)):
            self.expect_tooltip((x1 - 10 - 11 - i * 27, y1 - 12), ("SingleCtrlBar", tip), "the control bar's " + tip)
        self.check("the playing window's control bar: its seven tooltips read in Chinese, no Latin word")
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
        import shutil
        shutil.rmtree(run.parent, ignore_errors=True)
    return shellrun.run_to_end(run, run.run_chinese, run.keep_failure_evidence, after)


if __name__ == "__main__":
    sys.exit(main())
