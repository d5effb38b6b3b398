#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display: the texts an operator
meets on the first day are read back from the screen whole, each named label by tesseract
equal to its text (not cut at an edge, not elided, not run into its neighbour). The pages of
the last run are restored at the login (resource management, system setup, operation log,
person profiles): the title bar's tabs with "Operation Log", the Add Guest dialog's labels
and its gender box, the system setup window's six tabs and the Email Config labels, the
device table's "Automatic Search". Then the same in Chinese (the program's own translation,
read with tesseract's chi_sim). Exit code 77 (skipped) when Xvfb, xdotool, ImageMagick,
tesseract with its chi_sim data or the sqlite3 tool is missing; under CI a missing tool fails
by name.
"""
import argparse
import os
import re
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "resource"))
sys.path.insert(0, os.path.join(HERE, "..", "event"))
import run_program_under_xvfb as shell  # noqa: E402
import run_resource_pages_under_xvfb as resource  # noqa: E402
import screen_words  # noqa: E402

TRANSLATIONS = os.path.normpath(os.path.join(HERE, "..", "..", "..", "App", "shell", "translations"))
fail = shell.fail
wait_for = shell.wait_for

# The pages the workspace restores (page codes): resource management, system setup, the
# operation log, and the person profiles in front.
RESTORED = (11, 19, 22, 14)
FRONT = 14
# (context, source) of each text read, by place.
TITLE_TABS = [("TitleWidget", t) for t in ("Operation Log", "Basic Config", "Resource", "Profile")]
SETUP_TABS = [("SystemSetupTabWidget", t) for t in
              ("Basic Config", "File Config", "Email Config", "Hot Keys", "Import/Export", "Register Config")]
EMAIL_LABELS = [("EmailConfigWidget", t) for t in
                ("Mailbox Host", "Receiver", "Port", "User Name", "Password", "Timeout", "Sender Email", "Sender")]
GUEST_TEXTS = [("GuestEditWindow", t) for t in
               ("Name:", "Gender:", "Organization:", "Cred:", "Number:", "Unit:", "Male", "ID Card", "Please Select")]
AUTOMATIC_SEARCH = ("HasManageDeviceWidget", "Automatic Search")
# Where the fixed parts stand in the main window: the setup window's tab buttons (120 x 30 from
# x 6, y 56), the title bar's tabs (140 x 50 from x 168), the device view's first tool button
# (110 x 24 centred at 86, 108), read inside its frame.
SETUP_TAB = (6, 56, 120, 30)
TITLE_TAB = (168, 0, 140, 50)
TITLE_TAB_TEXT = 31  # the tab's picture stands left of this
AUTOMATIC_SEARCH_BOX = (86 - 55 + 2, 108 - 12 + 2, 110 - 4, 24 - 4)  # inside its frame
# The enlargements tesseract reads a box at, in turn.
SCALES = (4, 3, 5, 2, 6, 8)
# and the enlargement's filters: the default one, and blocks of pixels (point), which the
# 12-pixel Chinese characters read better from at some sizes.
FILTERS = ((), ("-filter", "point"))
EMAIL_ROW_PITCH = 55  # 25 pixels of row and 30 between rows


def translations():
    """{(context, source): Chinese} from the program's translation sources."""
    table = {}
    for name in sorted(os.listdir(TRANSLATIONS)):
        if not name.endswith(".ts"):
            continue
        for context in ElementTree.parse(os.path.join(TRANSLATIONS, name)).getroot().iter("context"):
            cname = context.findtext("name")
            for message in context.iter("message"):
                source = message.findtext("source")
                text = message.findtext("translation")
                if source is not None and text:
                    table.setdefault((cname, source), text)
    return table


def normal(text, chinese):
    """What two readings must agree in: Chinese without any spaces (tesseract spaces its
    characters), Latin text with single spaces."""
    if chinese:
        return re.sub(r"\s+", "", text)
    return " ".join(text.split())


class PageTextsRun(resource.ResourceRun):
    def __init__(self, args):
        super().__init__(args)
        self.chinese = False
        self.table = translations()
        self.email_column = None  # (x, y) of the Email Config label column in the main window

    def text(self, key):
        if not self.chinese:
            return key[1]
        if key not in self.table:
            fail("no Chinese translation of %r (context %s)" % (key[1], key[0]))
        return self.table[key]

    def ocr(self, shot, box, psm=7, scale=4, filters=()):
        """What tesseract reads in a box (x, y, w, h) of a screenshot: enlarged, light text on a
        dark ground turned dark on light, contrast stretched, on a wide light border (single-line reading wants
        room around the text)."""
        x, y, w, h = box
        crop = os.path.join(self.root, "texts-crop.png")
        subprocess.run(["convert", shot, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace", "Gray",
                        crop], check=True)
        mean = float(subprocess.run(["convert", crop, "-format", "%[fx:mean]", "info:"], capture_output=True,
                                    text=True, check=True).stdout or 1)
        args = ["convert", crop]
        if mean < 0.5:
            args.append("-negate")
        # Stretched so that the ground is white: grey on grey misreads when enlarged.
        args += list(filters) + ["-resize", "%d%%" % (scale * 100), "-normalize", "-bordercolor", "white", "-border", "40", crop]
        subprocess.run(args, check=True)
        lang = "chi_sim" if self.chinese else "eng"
        return subprocess.run(["tesseract", crop, "-", "--psm", str(psm), "-l", lang], capture_output=True,
                              text=True).stdout.strip()

    def readings(self, shot, box, expected):
        """The readings of a box at the scales tried until one equals the expected text
        (tesseract's reading of a short text swings with the enlargement); the last one is the
        match when there is one."""
        seen = []
        for filters in FILTERS:
            for scale in SCALES:
                seen.append(normal(self.ocr(shot, box, scale=scale, filters=filters), self.chinese))
                if seen[-1] == expected:
                    return seen
        return seen

    def expect_reads(self, shot, box, key, what):
        expected = normal(self.text(key), self.chinese)
        seen = self.readings(shot, box, expected)
        if seen[-1] != expected:
            fail("%s reads %r, not its whole text %r" % (what, seen, expected))
        print("%s reads %r" % (what, seen[-1]), flush=True)

    def fresh_shot(self, name):
        self.shot(name)
        return os.path.join(self.shots, name)

    # --- the title bar -----------------------------------------------------------------
    def tab_boxes(self, main, shot):
        """{source text: tab box} of the title bar's first tabs that read one of TITLE_TABS
        exactly (the text is read right of the tab's picture), and what each tab read."""
        boxes = {}
        reads = []
        for i in range(len(RESTORED) + 1):
            x, y, w, h = TITLE_TAB
            tab = (main["X"] + x + w * i, main["Y"] + y, w, h)
            text = (tab[0] + TITLE_TAB_TEXT, tab[1], w - TITLE_TAB_TEXT, h)
            seen = [normal(self.ocr(shot, text, scale=scale), self.chinese) for scale in SCALES]
            for key in TITLE_TABS:
                if normal(self.text(key), self.chinese) in seen:
                    boxes[key[1]] = tab
            reads.append(seen)
        return boxes, reads

    def check_title_tabs(self, main):
        """Waits until every restored page's tab reads its whole text; their boxes."""
        seen = {}

        def all_tabs():
            boxes, seen["reads"] = self.tab_boxes(main, self.screen("title.png"))
            return boxes if len(boxes) == len(TITLE_TABS) else None
        if not shell.poll(all_tabs, 90):
            fail("the title bar's tabs read %r, not all of %r whole"
                 % (seen.get("reads"), [self.text(k) for k in TITLE_TABS]))
        shot = self.fresh_shot("t01_title_tabs_%s.png" % self.tag)
        boxes, reads = self.tab_boxes(main, shot)
        if len(boxes) != len(TITLE_TABS):
            fail("the title bar's tabs read %r" % reads)
        print("the title bar's tabs read %r" % reads, flush=True)
        return boxes

    def click_box(self, box):
        x, y, w, h = box
        self.tool("xdotool", "mousemove", str(x + w // 2), str(y + h // 2), "click", "1")

    # --- the Add Guest dialog -------------------------------------------------------------
    def check_add_guest(self, proc, main):
        add_row = (main["X"] + main["WIDTH"] - 300, main["Y"] + 90, 300, 60)

        def add_button():
            shot = self.screen("add-row.png")
            for word, x, y, w, h in screen_words.words(shot, add_row, self.root, light_on_dark=False, psm=11):
                if word.startswith("Add"):
                    return (x - main["X"], y - main["Y"], w, h)
            return None
        if not self.chinese:
            # The button's place, found by its English text; the Chinese page has the same
            # fixed layout (tesseract reads two lone characters poorly).
            self.add_place = wait_for(add_button, 60, "the profile page's Add button")
        x, y, w, h = self.add_place
        box = (main["X"] + x, main["Y"] + y, w, h)
        self.click_box(box)
        editor = wait_for(lambda: self.window_of_size(proc.pid, 543, 544), 30, "the Add Guest dialog")
        self.wait_active(editor)
        g = editor[1]
        shot = self.fresh_shot("t02_add_guest_%s.png" % self.tag)
        form = (g["X"] + 60, g["Y"] + 40, 430, 140)
        if self.chinese:
            # Each text whole in the readings of its form row (the rows stand where they stood
            # in English; tesseract reads two or three lone characters poorly, a row well).
            # A colon may be read or dropped: it is no part of the comparison.
            drop = lambda t: normal(t, True).replace(":", "").replace("\uff1a", "")
            read = ""
            for y in self.guest_rows:
                band = (g["X"] + 60, g["Y"] + y - 6, 430, 22)
                read += "".join(drop(self.ocr(shot, band, scale=scale)) for scale in SCALES)
            for key in GUEST_TEXTS:
                if drop(self.text(key)) not in read:
                    fail("the Add Guest dialog does not read %r whole: %r" % (self.text(key), read))
            print("the Add Guest dialog reads its texts whole: %r" % read, flush=True)
        else:
            # Each text where tesseract finds its first word, read alone: its box reaches as
            # far as the text is drawn, so a cut text reads cut.
            found = screen_words.words(shot, form, self.root, scale=4, light_on_dark=False, psm=11)
            self.guest_rows = []
            for key in GUEST_TEXTS:
                box = self.text_box(found, key[1])
                if box is None:
                    fail("the Add Guest dialog shows no %r: %r" % (key[1], [w[0] for w in found]))
                self.expect_reads(shot, box, key, "the Add Guest text %r" % key[1])
                if key[1] in ("Name:", "Organization:", "Cred:", "Unit:"):
                    self.guest_rows.append(box[1] + 3 - g["Y"])
        self.click(g, g["WIDTH"] - 22 + 7, 10 + 7)  # its close button "X"
        wait_for(lambda: not self.window_of_size(proc.pid, 543, 544), 20, "the Add Guest dialog to close")

    @staticmethod
    def text_box(found, text):
        """The box around the words of text that tesseract found (found: screen_words.words),
        padded by two pixels: the first word that begins like the text's first word, and as
        many words after it as the text has."""
        tokens = text.replace(":", " ").split()
        for i, (word, x, y, w, h) in enumerate(found):
            if not word.startswith(tokens[0][:3]):
                continue
            run = found[i:i + len(tokens)]
            # "ID Card" may be read as one word.
            if len(run) > 1 and run[0][0].startswith("".join(tokens)):
                run = run[:1]
            left = min(r[1] for r in run)
            top = min(r[2] for r in run)
            right = max(r[1] + r[3] for r in run)
            bottom = max(r[2] + r[4] for r in run)
            return (left - 2, top - 3, right - left + 4, bottom - top + 6)
        return None

    # --- the system setup window ------------------------------------------------------------
    def check_setup(self, main, tab_box):
        self.click_box(tab_box)
        x, y, w, h = SETUP_TAB
        self.click(main, x + 2 * w + w // 2, y + h // 2)  # "Email Config"
        email = (main["X"], main["Y"] + 90, main["WIDTH"], 500)

        def column():
            shot = self.screen("email.png")
            for word, wx, wy, ww, wh in screen_words.words(shot, email, self.root, psm=11):
                if word == "Receiver":
                    return (wx - main["X"], wy - main["Y"])
            return None
        if not self.chinese:
            # The label column, found by a label that fits in any face; the Chinese page has
            # the same fixed layout.
            self.email_column = wait_for(column, 30, "the Email Config page's labels")
        shot = self.fresh_shot("t03_email_config_%s.png" % self.tag)
        for i in range(len(SETUP_TABS)):
            self.expect_reads(shot, (main["X"] + x + w * i, main["Y"] + y, w, h), SETUP_TABS[i],
                              "the setup tab %d" % i)
        cx, cy = self.email_column
        top = cy - EMAIL_ROW_PITCH - 4  # "Receiver" is the second row
        for i, key in enumerate(EMAIL_LABELS):
            # The label (80 pixels) without the marker before it and the edit after it.
            box = (main["X"] + cx - 2, main["Y"] + top + EMAIL_ROW_PITCH * i, 84, 24)
            self.expect_reads(shot, box, key, "the Email Config label %r" % key[1])

    # --- the device table -------------------------------------------------------------------
    def check_device_view(self, main, tab_box):
        self.click_box(tab_box)
        x, y, w, h = AUTOMATIC_SEARCH_BOX
        box = (main["X"] + x, main["Y"] + y, w, h)
        expected = normal(self.text(AUTOMATIC_SEARCH), self.chinese)
        wait_for(lambda: self.readings(self.screen("probe.png"), box, expected)[-1] == expected, 30,
                 "the device view's %r button" % expected)
        shot = self.fresh_shot("t04_device_view_%s.png" % self.tag)
        self.expect_reads(shot, box, AUTOMATIC_SEARCH, "the device view's first tool button")

    def pages(self, proc):
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        self.main = main
        self.proc = proc
        tabs = self.check_title_tabs(main)
        self.check_add_guest(proc, main)
        self.check_setup(main, tabs["Basic Config"])
        self.check_device_view(main, tabs["Resource"])
        self.expect_no_missing_pictures("the pages", [proc.log])

    def restore_pages(self):
        """The pages the next start restores, the profile page in front (the run's end stored
        the page then in front)."""
        self.tool("sqlite3", os.path.join(self.work, "basedata.db"), "delete from openmoudle; " +
                  " ".join("insert into openmoudle (id, moudle) values (NULL, %d);" % code for code in RESTORED) +
                  " insert or replace into config (id, configvalue) values (1, %d)" % FRONT)

    def run(self):
        first = self.first_login()
        wait_for(lambda: "DeviceTable" in self.tool("sqlite3", os.path.join(self.work, "db_device.db"), ".tables"),
                 90, "the device table of the first run")
        self.end(first)
        self.set_config("system", "initialpage", 2)
        self.tag = "en"
        self.restore_pages()
        proc = self.start("texts_en")
        self.login_with_kept_password(proc, "the login dialog")
        self.pages(proc)
        self.end(proc)

        self.set_config("system", "syslang", 1)
        self.restore_pages()
        self.chinese = True
        self.tag = "zh_CN"
        proc = self.start("texts_zh_CN")
        self.login_with_kept_password(proc, "the Chinese login dialog")
        self.language = "zh"
        self.pages(proc)
        self.end(proc)
        print("PASS", flush=True)


def main():
    parser = argparse.ArgumentParser()
    for name in ("program", "shots", "devices"):
        parser.add_argument("--" + name, required=True)
    args = parser.parse_args()
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "tesseract"),
                                 ocr_languages=("eng", "chi_sim"))
    if missing is not None:
        return missing
    run = PageTextsRun(args)
    return shell.run_to_end(run, run.run, lambda: run.shot("failure.png"))


if __name__ == "__main__":
    sys.exit(main())
