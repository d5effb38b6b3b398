#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display through the person
profile and visitor pages, which a new user reaches through the workspace restore (they
have no tile on the home page): organisations "Head Office" > "R&D" and persons with quotes,
markup, separators and Chinese in their texts seeded with the sqlite3 tool, one photo in the
program's facedb folder (green) and one picture path outside it (red), visits in the log
(120 admitted, two turned away for the quoted name). Checked: both pages reopen with their
tabs, the tree shows the organisations, pressing "R&D" lists its persons, the Chinese name in
CJK glyphs, "Look Pic" shows the green photo for one and an empty photo window (no red) for
the other, the visitor page paints its tabs and its log tab, whose exports hold the searched
visits (the quoted name's rejected ones as "RejectPass"); no "null pixmap"
and no sanitizer report in the log. Exit code 77 (skipped) when Xvfb, xdotool, ImageMagick,
tesseract or the sqlite3 tool is missing.
"""
import datetime
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
sys.path.insert(0, os.path.join(HERE, "..", "resource"))
import run_program_under_xvfb as shell  # noqa: E402
import run_resource_pages_under_xvfb as resource  # noqa: E402
from screenshot_regions import _pixels, centred_text_match, look  # noqa: E402

fail = shell.fail
wait_for = shell.wait_for
GREEN = (0, 200, 0)
RED = (220, 0, 0)

PERSONS = [
    # personId, org, name, certificate, company, picture
    (1, 2, "Alice Green", "ID-1", "Acme", "facedb"),
    (2, 2, "Bob O'Neil \"Q\"", "<b>2</b>", "a/b\\c ..", "outside"),
    (3, 2, "\u5f20\u4f1f", "\u8bc1-3", "\u516c\u53f8", ""),
]
QUOTED = PERSONS[1][2]
# Minutes before the seeding: both inside the log's default span (the last day).
REJECTED_MINUTES = (30, 95)


def near(a, b, tolerance=60):
    return all(abs(a[i] - b[i]) <= tolerance for i in range(3))


def sql_text(text):
    return "'" + text.replace("'", "''") + "'"


class FaceRun(resource.ResourceRun):
    def __init__(self, args):
        super().__init__(args)
        self.calls = os.path.join(self.root, "hik-calls.log")
        self.env["ORVANE_HCNETSDK_CALLLOG"] = self.calls

    def call_log(self):
        try:
            with open(self.calls, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def visitor_db(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_vistor.db"), statement)

    def read(self, name, x, y, w, h, scale=3):
        """What tesseract reads in a region of a probe or a screenshot (dark text on white)."""
        source = os.path.join(self.root, name)
        if not os.path.exists(source):
            source = os.path.join(self.shots, name)
        crop = os.path.join(self.root, "face-crop.png")
        subprocess.run(["convert", source, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-colorspace", "Gray",
                        "-resize", "%d%%" % (scale * 100), crop], check=True)
        result = subprocess.run(["tesseract", crop, "-", "--psm", "6"], capture_output=True, text=True)
        return result.stdout.strip()

    def reads(self, text, x, y, w, h):
        self.shot("probe.png", settle=False)
        return text in self.read("probe.png", x, y, w, h)

    def seed(self):
        facedb = os.path.join(self.work, "facedb")
        os.makedirs(facedb, exist_ok=True)
        green = os.path.join(facedb, "1.jpg")
        subprocess.run(["convert", "-size", "160x200", "xc:rgb(0,200,0)", green], check=True)
        outside = os.path.join(self.root, "outside.jpg")
        subprocess.run(["convert", "-size", "160x200", "xc:rgb(220,0,0)", outside], check=True)
        statements = ["delete from orgtable", "delete from table_person", "delete from vistorInfoTable",
                      "insert into orgtable (orgId, parentId, name) values (1, 0, 'Head Office')",
                      "insert into orgtable (orgId, parentId, name) values (2, 1, 'R&D')"]
        for pid, org, name, cert, company, picture in PERSONS:
            path = green if picture == "facedb" else outside if picture == "outside" else ""
            statements.append("insert into table_person (personId, name, sex, org, type, certificate, company, "
                              "characterCode, picturePath) values (%d, %s, 0, %d, 1, %s, %s, x'', %s)"
                              % (pid, sql_text(name), org, sql_text(cert), sql_text(company), sql_text(path)))
        now = datetime.datetime.now()
        for i in range(120):
            t = (now - datetime.timedelta(minutes=i + 1)).strftime("%Y-%m-%d %H:%M:%S")
            statements.append("insert into vistorInfoTable (personId, name, sex, type, certificate, company, "
                              "tovistorName, passReason, visitReason, visitTime, picturePath) values "
                              "(1, 'Alice Green', 0, 1, 'ID-1', 'Acme', '', 3, 'delivery', '%s', '')" % t)
        # Two attempts of the quoted name that were turned away (reason 4).
        self.rejected_times = []
        for minutes in REJECTED_MINUTES:
            t = (now - datetime.timedelta(minutes=minutes)).strftime("%Y-%m-%d %H:%M:%S")
            self.rejected_times.append(t)
            statements.append("insert into vistorInfoTable (personId, name, sex, type, certificate, company, "
                              "tovistorName, passReason, visitReason, visitTime, picturePath) values "
                              "(2, %s, 0, 1, %s, %s, '', 4, 'turned away', '%s', '')"
                              % (sql_text(QUOTED), sql_text(PERSONS[1][3]), sql_text(PERSONS[1][4]), t))
        self.visitor_db("; ".join(statements))
        if self.visitor_db("select count(*) from table_person") != "3":
            fail("the persons could not be seeded")
        if self.visitor_db("select count(*) from vistorInfoTable where passReason = 4 and name = %s"
                           % sql_text(QUOTED)) != str(len(REJECTED_MINUTES)):
            fail("the rejected visits could not be seeded")

    def run(self):
        first = self.first_login()
        wait_for(lambda: "DeviceTable" in self.tool("sqlite3", os.path.join(self.work, "db_device.db"), ".tables"),
                 90, "the device table of the first run")
        self.end(first)
        # The simulated hik device, as the resource page would have added it.
        self.tool("sqlite3", os.path.join(self.work, "db_device.db"),
                  "insert into DeviceTable values (7,'Gate','192.168.1.64',8000,'admin','Hik-Pa55word',0,'',3,1,1,"
                  "'',2,0,0,0,0,'')")
        self.expect_no_sanitizer_reports()
        self.seed()
        self.set_config("system", "initialpage", 2)
        base = os.path.join(self.work, "basedata.db")
        self.tool("sqlite3", base, "delete from openmoudle; insert into openmoudle (id, moudle) values (NULL, 13); "
                                   "insert into openmoudle (id, moudle) values (NULL, 14); "
                                   "insert or replace into config (id, configvalue) values (1, 14)")

        proc = self.start("profile")
        self.proc = proc
        self.login_with_kept_password(proc, "the login dialog")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        self.main = main
        # The profile page is in front: its tree (left column) lists the organisations.
        tree = (main["X"] + 10, main["Y"] + 50 + 60, 185, 200)
        wait_for(lambda: self.reads("Head Office", *tree), 60, "the organisation tree")
        self.shot_painted("f01_profile_page.png", main, "the profile page")
        # Pressing "R&D" (the second line of the tree) lists its persons in the table.
        table = (main["X"] + 200, main["Y"] + 50 + 60, main["WIDTH"] - 220, 400)
        listed = False
        for y in range(120, 230, 6):
            self.click(main, 70, y)
            if shell.poll(lambda: self.reads("Alice", *table), 3):
                listed = True
                break
        if not listed:
            fail("pressing R&D did not list its persons")
        self.shot("f02_rnd_persons.png")
        text = self.read("f02_rnd_persons.png", *table)
        print("the person table reads: %r" % text, flush=True)
        if "Bob" not in text or "Acme" not in text:
            fail("the person table does not show the stored texts as typed")
        rows = [line for line in text.splitlines() if line.strip()]
        # Each person is one row of the table (a header line and three person lines at most).
        if len([r for r in rows if "Alice" in r or "Bob" in r]) != 2:
            fail("a person does not take exactly one row")
        self.chinese_name_row(main, table)

        # "Look Pic" on Alice's row: the photo window (160 x 200) shows the green photo.
        alice_y = self.row_of("Alice", table)
        for name, y, want_green in (("Alice", alice_y, True), ("Bob", alice_y + 40, False)):
            self.choose_in_popup(proc, table[0] + 300, y, "3", ("Down", "Down", "Return"),
                                 "the context menu of %s's row" % name)
            found = wait_for(lambda: self.window_of_size(proc.pid, 160, 200), 20, "the photo window of " + name)
            g = found[1]
            self.shot("f03_look_pic_%s.png" % name.lower())
            pixels = _pixels(os.path.join(self.shots, "f03_look_pic_%s.png" % name.lower()),
                             g["X"] + 40, g["Y"] + 60, 80, 80)
            greens = sum(1 for p in pixels if near(tuple(p), GREEN))
            reds = sum(1 for p in pixels if near(tuple(p), RED))
            print("photo window of %s: %d green, %d red pixels" % (name, greens, reds), flush=True)
            if reds:
                fail("the photo window shows a picture from outside the photo folder")
            if want_green and greens < len(pixels) // 2:
                fail("the photo window does not show the stored photo")
            if not want_green and greens:
                fail("the empty photo window shows a photo")
            self.click(g, 147, 22)  # its close button "X"
            wait_for(lambda: not self.window_of_size(proc.pid, 160, 200), 20, "the photo window to close")
        self.organisations(proc, main, tree)
        self.editor_stops_at_the_feature(proc, main)
        self.end(proc)
        self.expect_no_sanitizer_reports()
        self.no_null_pixmap()

        # The visitor page in front: its two tabs, then the log tab.
        self.tool("sqlite3", base, "insert or replace into config (id, configvalue) values (1, 13)")
        proc = self.start("visitor")
        self.login_with_kept_password(proc, "the login dialog of the visitor run")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        bar = (main["X"] + 5, main["Y"] + 50 + 5, 400, 35)
        wait_for(lambda: self.reads("Access record", *bar), 60, "the visitor page's tabs")
        self.shot_painted("f04_visitor_page.png", main, "the visitor page")
        # Manual release with "Ok": no visitor alarm device is set, so no output is switched.
        wait_for(lambda: "NET_DVR_Login" in self.call_log(), 120, "the simulated device to log in")
        panel = (main["X"] + 200, main["Y"] + main["HEIGHT"] - 220, main["WIDTH"] - 200, 140)
        rx, ry, rw, rh = self.word_box("Manual", panel)
        self.tool("xdotool", "mousemove", str(rx + rw // 2), str(ry + rh // 2), "click", "1")
        dialog = wait_for(lambda: self.window_of_size(proc.pid, 482, 310), 30, "the manual pass dialog")
        self.wait_active(dialog)
        self.shot("f13_manual_release.png")
        self.click(dialog[1], 251 + 32, 260 + 11)  # "Ok"
        wait_for(lambda: not self.window_of_size(proc.pid, 482, 310), 20, "the manual pass dialog to close")
        shell.poll(lambda: "NET_DVR_SetAlarmOut" in self.call_log(), 4)
        if "NET_DVR_SetAlarmOut" in self.call_log():
            fail("the manual release switched an alarm output")
        print("manual release: no alarm-output call in the device's call log", flush=True)
        self.drag_out_and_back(proc, main)
        self.click(main, 5 + 5 + 130 + 60, 50 + 5 + 17)
        wait_for(lambda: self.reads("Record query", main["X"], main["Y"] + 95, 600, 60), 30, "the visit log tab")
        self.shot("f05_visit_log.png")
        # Type "OutsideVisitor" (the third choice), then the search button right of the stop time.
        conditions = (main["X"], main["Y"] + 130, main["WIDTH"], 50)
        tx, ty, tw, th = self.word_box("Type:", conditions)
        self.choose_in_popup(proc, tx + tw + 60, ty + th // 2, "1", ("Down", "Down", "Return"), "the type list")
        sx, sy, sw, sh = self.word_box("Stop", conditions)
        rows_region = (main["X"] + 20, main["Y"] + 200, main["WIDTH"] - 40, 300)
        # "Stop time:" (about 70 pixels), 5, the 145-pixel picker, 15, then the 24-pixel button.
        for dx in (247, 240, 254, 233, 261):
            self.tool("xdotool", "mousemove", str(sx + dx), str(sy + sh // 2), "click", "1")
            if shell.poll(lambda: self.reads("OutsideVisitor", *rows_region), 4):
                break
        else:
            fail("the search button did not list the visits")
        search_button = (sx + dx, sy + sh // 2)
        self.shot("f06_visit_log_searched.png")
        pager = (main["X"], main["Y"] + main["HEIGHT"] - 110, main["WIDTH"], 50)
        print("the pager reads: %r" % self.read("f06_visit_log_searched.png", *pager), flush=True)

        # "Export all" through Qt's own save dialog: every visit, as text, with the widths.
        all_file = os.path.join(self.root, "visits_all")
        self.export(proc, "all", all_file, pager)
        sheet = self.sheet(all_file + ".xlsx")
        if sheet.count("<row ") != 120 or "<f>" in sheet or "OutsideVistor" not in sheet or "delivery" not in sheet:
            fail("the exported workbook does not hold the 120 visits as text")
        for width in ("10.7109375", "20.7109375", "40.7109375", "50.7109375"):
            if 'width="%s"' % width not in sheet:
                fail("the exported workbook lacks the column width %s" % width)
        print("Export all: 120 rows of text, the five widths", flush=True)
        # Page 2 exported alone: 50 rows numbered 1 to 50.
        # The pager row: "Current page:", the page box, the jump button, "Total pages:", the count,
        # then first, previous, next and last; "next" lies 380 to 420 pixels right of "Current"
        # (the texts between take the font's widths). Tried from the left: first and previous
        # leave page 1 as it is, and "next" comes before "last".
        cx, cy, cw, ch = self.word_box("Current", pager)
        page_box = (cx + cw + 20, cy - 8, 60, ch + 16)
        for x in range(cx + 340, cx + 445, 6):
            self.tool("xdotool", "mousemove", str(x), str(cy + ch // 2), "click", "1")
            if shell.poll(lambda: self.reads("2", *page_box), 2):
                break
        else:
            fail("the next-page button did not turn to page 2")
        self.shot("f08_visit_log_page2.png")
        page_file = os.path.join(self.root, "visits_page2.xlsx")
        self.export(proc, "Export", page_file, pager)
        sheet = self.sheet(page_file)
        import re
        numbers = [(int(r), int(v)) for r, v in re.findall(r'<c r="A(\d+)"[^>]*><v>(\d+)</v>', sheet)]
        if sheet.count("<row ") != 50 or numbers != [(i, i) for i in range(1, 51)]:
            fail("the page export does not hold 50 rows numbered 1 to 50 (%s)" % numbers[:3])
        print("Export of page 2: 50 rows", flush=True)
        self.rejected_visits(proc, conditions, search_button, rows_region, pager)
        self.end(proc)
        self.expect_no_sanitizer_reports()
        self.no_null_pixmap()

    def chinese_name_row(self, main, table):
        """The third row's name cell shows 张伟 in CJK glyphs: a rendering of it matches the cell,
        and clearly better than other CJK texts (the row's own company 公司, another name), so
        boxes drawn for glyphs a font lacks, or the wrong column, do not pass."""
        # The rows lie about 40 pixels apart; the name column is centred near x 406.
        alice_y = self.row_of("Alice", table)
        cell = (main["X"] + 370, alice_y + 80 - 14, 72, 28)
        shot = os.path.join(self.shots, "f02_rnd_persons_name.png")
        seen = {}

        def shown():
            self.shot("f02_rnd_persons_name.png")
            seen["glyphs"] = centred_text_match(shot, *cell, "\u5f20\u4f1f", sizes=range(9, 17), fill="black",
                                                background="white")
            seen["other"] = max(centred_text_match(shot, *cell, other, sizes=range(9, 17), fill="black",
                                                   background="white") for other in ("\u516c\u53f8", "\u674e\u56db"))
            return seen["glyphs"] >= 0.6 and seen["glyphs"] >= seen["other"] + 0.2
        ok = shell.poll(shown, 15)
        print("the third row's name: %.3f like 张伟, other CJK texts %.3f at most" % (seen["glyphs"], seen["other"]),
              flush=True)
        if not ok:
            fail("the person table does not show the name 张伟 in CJK glyphs (%.3f)" % seen["glyphs"])

    def rejected_visits(self, proc, conditions, search_button, rows_region, pager):
        """The quoted name with the type RejectVisit lists its two turned-away visits, and
        Export all writes them with the reason "RejectPass" and the name as stored."""
        nx, ny, nw, nh = self.word_box("Name:", conditions)
        tx, ty, tw, th = self.word_box("Type:", conditions)
        type_box = (tx + tw, ty - 8, 140, th + 16)

        def choose_rejected():
            # RejectVisit is the last choice of the type list.
            self.choose_in_popup(proc, tx + tw + 60, ty + th // 2, "1", ("End", "Return"), "the type list")
            return shell.poll(lambda: self.reads("RejectVisit", *type_box), 5)
        wait_for(choose_rejected, 45, "the type RejectVisit")

        def listed():
            self.shot("probe.png", settle=False)
            text = self.read("probe.png", *rows_region)
            return "RejectVisit" in text and "Bob" in text and "Outside" not in text
        found = False
        for _ in range(3):
            # The name field right of "Name:", emptied and typed; typed again when xdotool
            # dropped a character under load (the exact name then finds nothing).
            self.tool("xdotool", "mousemove", str(nx + nw + 5 + 60), str(ny + nh // 2), "click", "1")
            self.tool("xdotool", "key", "ctrl+a", "BackSpace")
            self.tool("xdotool", "type", "--delay", "40", QUOTED)
            self.tool("xdotool", "mousemove", str(search_button[0]), str(search_button[1]), "click", "1")
            found = shell.poll(listed, 10)
            if found:
                break
        self.shot("f16_rejected_visits.png")
        if not found:
            fail("the quoted name with RejectVisit did not list its visits: %r"
                 % self.read("f16_rejected_visits.png", *rows_region))
        rejected_file = os.path.join(self.root, "visits_rejected.xlsx")
        self.export(proc, "all", rejected_file, pager)
        rows = self.sheet_rows(rejected_file)
        print("Export all of the rejected visits: %r" % rows, flush=True)
        if len(rows) != len(REJECTED_MINUTES):
            fail("the rejected visits' export holds %d rows, not %d" % (len(rows), len(REJECTED_MINUTES)))
        # The newest first, numbered from 1.
        for number, (row, time_text) in enumerate(zip(rows, self.rejected_times), 1):
            if row != [str(number), QUOTED, "RejectPass", time_text, "turned away"]:
                fail("a rejected visit was exported as %r" % row)
        print("the quoted name with RejectVisit exports its two rows with RejectPass", flush=True)

    def drag_out_and_back(self, proc, main):
        """The "Vistor" tab dragged off the title bar: the page in its own 1220 x 768 window
        with the blue title band; its Return button docks it again; the bottom bar's Total
        then opens the event centre."""
        tab = self.title_tab(main, "isto")
        self.tool("xdotool", "mousemove", str(tab[0]), str(tab[1]), "mousedown", "1")
        for step in range(1, 11):
            self.tool("xdotool", "mousemove", str(tab[0] + 10 * step), str(tab[1] + 40 * step))
        self.tool("xdotool", "mouseup", "1")
        window = wait_for(lambda: self.window_of_size(proc.pid, 1220, 768), 30, "the visitor page in its own window")
        g = window[1]
        self.shot("f14_visitor_dragged_out.png")
        shot = os.path.join(self.shots, "f14_visitor_dragged_out.png")
        band = _pixels(shot, g["X"] + 300, g["Y"] + 2, 600, 36)
        blue = sum(1 for p in band if near(tuple(p), (7, 130, 237), 12))
        below = _pixels(shot, g["X"] + 300, g["Y"] + 41, 600, 3)
        print("dragged out: %dx%d, %d of %d band pixels in the title blue" % (g["WIDTH"], g["HEIGHT"], blue, len(band)),
              flush=True)
        if blue < len(band) * 9 // 10 or any(near(tuple(p), (7, 130, 237), 12) for p in below):
            fail("the dragged-out visitor page lacks its 40-pixel title band")
        self.click(g, 1220 - 30 - 30 - 15, 15)  # Return, left of maximise and close
        wait_for(lambda: not self.window_of_size(proc.pid, 1220, 768), 30, "the visitor page to dock again")
        wait_for(lambda: self.reads("Access record", main["X"] + 5, main["Y"] + 55, 400, 35), 30,
                 "the docked visitor page")
        # "Total" in the bottom bar (light text on the dark bar).
        bottom = (main["X"], main["Y"] + main["HEIGHT"] - 60, 600, 60)
        self.shot("probe.png", settle=False)
        if "Total" not in self.text_in("probe.png", *bottom):
            fail("no Total in the visitor page's bottom bar")
        self.click(main, 5 + 50, main["HEIGHT"] - 5 - 25)
        def event_centre_tab():
            self.shot("probe.png", settle=False)
            return "Event" in self.text_in("probe.png", main["X"], main["Y"], 1000, 45)
        wait_for(event_centre_tab, 30, "the event centre opened by Total")
        self.shot("f15_event_centre_from_total.png")
        print("Total opened the event centre", flush=True)
        # Back to the visitor page through its tab (docking put it at the end of the row).
        tab = self.title_tab(main, "isto")
        self.tool("xdotool", "mousemove", str(tab[0]), str(tab[1]), "click", "1")

    def title_tab(self, main, part):
        """The screen point of the title bar's tab whose text holds `part` (read negated:
        light text on the dark bar)."""
        title = (main["X"], main["Y"], 1000, 45)
        self.shot("probe.png", settle=False)
        crop = os.path.join(self.root, "face-title.png")
        subprocess.run(["convert", os.path.join(self.root, "probe.png"), "-crop",
                        "%dx%d+%d+%d" % (title[2], title[3], title[0], title[1]), "+repage",
                        "-colorspace", "Gray", "-negate", "-resize", "200%", crop], check=True)
        tsv = subprocess.run(["tesseract", crop, "-", "--psm", "11", "tsv"], capture_output=True, text=True).stdout
        words = []
        for line in tsv.splitlines()[1:]:
            cells = line.split("\t")
            if len(cells) < 12:
                continue
            words.append(cells[11])
            if part in cells[11].lower():
                return (title[0] + (int(cells[6]) + int(cells[8]) * 3 // 4) // 2,
                        title[1] + (int(cells[7]) + int(cells[9]) // 2) // 2)
        fail("no tab reading %r in the title bar (%r)" % (part, " ".join(words)))

    def popup_ids(self, proc):
        """The visible windows of the process, of any size (a menu can be narrow)."""
        return set(self.tool("xdotool", "search", "--onlyvisible", "--pid", str(proc.pid), "--name", "").split())

    def choose_in_popup(self, proc, x, y, button, keys, what):
        """Clicks a screen point to open a pop-up (a context menu, a combo box's list), waits
        for its window (it takes the keys while it is open), presses the keys in it and waits
        for it to close."""
        before = self.popup_ids(proc)
        self.tool("xdotool", "mousemove", str(x), str(y), "click", button)
        popup = wait_for(lambda: self.popup_ids(proc) - before, 20, what)
        self.tool("xdotool", "key", *keys)
        wait_for(lambda: not (popup & self.popup_ids(proc)), 20, what + " to close")

    def new_window(self, proc, before, what):
        return wait_for(lambda: next((w for w in self.windows(proc.pid) if w[0] not in before), None), 30, what)

    def organisations(self, proc, main, tree):
        """"Add Child Group" under Head Office with a quoted name, then "Del Group" on Head Office."""
        hx, hy, hw, hh = self.word_box("Head", tree)
        quoted = "Lab \"A\" 'B' /\\..;x"
        before = {w for w, _ in self.windows(proc.pid)}
        self.choose_in_popup(proc, hx + 10, hy + hh // 2, "3", ("Down", "Return"),  # "Add Child Group"
                             "the organisation's context menu")
        popup = self.new_window(proc, before, "the name pop-up")
        g = popup[1]
        self.click(g, g["WIDTH"] // 2, g["HEIGHT"] // 4)
        self.tool("xdotool", "type", "--delay", "20", quoted)
        self.shot("f09_add_child_group.png")
        self.click(g, g["WIDTH"] // 4, g["HEIGHT"] * 3 // 4)  # "OK"
        stored = wait_for(lambda: self.visitor_db("select name, parentId from orgtable where orgId = 3"), 20,
                          "the new organisation's row")
        if stored != quoted + "|1":
            fail("the new organisation was stored as %r" % stored)
        print("Add Child Group stored %r under Head Office" % stored, flush=True)
        # "Del Group" on Head Office, answered Yes: the branch goes, the persons stay.
        before = {w for w, _ in self.windows(proc.pid)}
        self.choose_in_popup(proc, hx + 10, hy + hh // 2, "3", ("Down", "Down", "Return"),  # "Del Group"
                             "the organisation's context menu")
        question = self.new_window(proc, before, "the question Delete?")
        self.shot("f10_delete_group.png")
        self.tool("xdotool", "windowactivate", "--sync", question[0])
        self.tool("xdotool", "key", "Return")  # Yes has the focus
        wait_for(lambda: self.visitor_db("select count(*) from orgtable") == "0", 20, "the branch to go")
        if self.visitor_db("select count(*) from table_person") != "3":
            fail("deleting the organisation removed persons")
        wait_for(lambda: not self.reads("Head", *tree), 20, "the tree without Head Office")
        print("Del Group removed the branch and kept the persons", flush=True)

    def editor_stops_at_the_feature(self, proc, main):
        """The blacklist editor with every field filled stops at "Feature is empty!" and stores nothing."""
        # "Black", the second 100 x 40 tab of the page (light text on the dark strip).
        self.shot("before_black.png", settle=False)
        self.click(main, 5 + 100 + 50, 50 + 5 + 20)
        # Its page has no organisation column: the column's title goes.
        self.wait_changed(os.path.join(self.root, "before_black.png"), (main["X"] + 5, main["Y"] + 100, 190, 20),
                          "the Black tab's page")
        add_row = (main["X"] + main["WIDTH"] - 300, main["Y"] + 90, 300, 50)
        ax, ay, aw, ah = self.word_box("Add", add_row)
        self.tool("xdotool", "mousemove", str(ax + aw // 2), str(ay + ah // 2), "click", "1")
        editor = wait_for(lambda: self.window_of_size(proc.pid, 543, 544), 30, "the person editor")
        self.wait_active(editor)
        g = editor[1]
        # The name field: the first field of the form, right of "Name:".
        for x in (150, 170, 190):
            self.click(g, x, 65)
        self.tool("xdotool", "type", "--delay", "20", "Zoe <i>")
        for text in (None, None, "N-77", "Acme & Co"):  # gender, credential, number, unit (the organisation is fixed)
            self.tool("xdotool", "key", "Tab")
            if text:
                self.tool("xdotool", "type", "--delay", "20", text)
        self.shot("f11_editor_filled.png")
        # "Save", the right one of the two buttons at the foot of the editor.
        self.click(g, g["WIDTH"] // 2 + 70, g["HEIGHT"] - 7 - 20 - 12)
        screen_middle = (main["X"] + main["WIDTH"] // 4, main["Y"] + main["HEIGHT"] // 4, main["WIDTH"] // 2,
                         main["HEIGHT"] // 2)
        # The notice box draws light text on dark: read negated.
        def notice_reads():
            self.shot("probe.png", settle=False)
            return "Feature is empty" in self.text_in("probe.png", *screen_middle)
        wait_for(notice_reads, 30, "the notice Feature is empty!")
        self.shot("f12_feature_is_empty.png")
        print("the filled editor stops at: Feature is empty!", flush=True)
        self.tool("xdotool", "key", "Return")
        if self.visitor_db("select count(*) from table_person") != "3":
            fail("the editor stored a person without a feature")
        self.click(g, g["WIDTH"] - 15, 17)  # "X"
        wait_for(lambda: not self.window_of_size(proc.pid, 543, 544), 20, "the editor to close")

    def row_of(self, name, table):
        """The screen y of the table row that reads `name` (tesseract's word boxes)."""
        self.shot("probe.png", settle=False)
        crop = os.path.join(self.root, "face-rows.png")
        x, y, w, h = table
        subprocess.run(["convert", os.path.join(self.root, "probe.png"), "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                        "+repage", "-colorspace", "Gray", crop], check=True)
        tsv = subprocess.run(["tesseract", crop, "-", "--psm", "6", "tsv"], capture_output=True, text=True).stdout
        for line in tsv.splitlines()[1:]:
            cells = line.split("\t")
            if len(cells) >= 12 and name in cells[11]:
                return y + int(cells[7]) + int(cells[9]) // 2
        fail("no row reads " + name)

    def word_box(self, word, region):
        """The screen box (x, y, w, h) of the first word tesseract reads as `word` in a region."""
        self.shot("probe.png", settle=False)
        x, y, w, h = region
        crop = os.path.join(self.root, "face-words.png")
        # As it is, then with the light grey frames of buttons and tables dropped (black and
        # white at half grey): tesseract may take a small framed button for a picture.
        for extra in ([], ["-threshold", "50%"]):
            subprocess.run(["convert", os.path.join(self.root, "probe.png"), "-crop", "%dx%d+%d+%d" % (w, h, x, y),
                            "+repage", "-colorspace", "Gray", "-resize", "200%"] + extra + [crop], check=True)
            tsv = subprocess.run(["tesseract", crop, "-", "--psm", "11", "tsv"], capture_output=True, text=True).stdout
            for line in tsv.splitlines()[1:]:
                cells = line.split("\t")
                if len(cells) >= 12 and cells[11].startswith(word):
                    return (x + int(cells[6]) // 2, y + int(cells[7]) // 2, int(cells[8]) // 2, int(cells[9]) // 2)
        fail("no word %r on the screen" % word)

    def export(self, proc, button, path, pager):
        """Clicks an export button, types the file into Qt's save dialog and answers the notice."""
        before = {w for w, _ in self.windows(proc.pid)}
        bx, by, bw, bh = self.word_box("Export" if button == "Export" else "all", pager)
        self.tool("xdotool", "mousemove", str(bx + bw // 2), str(by + bh // 2), "click", "1")
        dialog = wait_for(lambda: next((w for w in self.windows(proc.pid) if w[0] not in before), None), 30,
                          "the save dialog")
        self.wait_active(dialog)
        self.shot("f07_save_dialog_%s.png" % ("all" if button == "all" else "page"))
        self.tool("xdotool", "key", "ctrl+a")
        self.tool("xdotool", "type", "--delay", "15", path)
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: os.path.exists(path if path.endswith(".xlsx") else path + ".xlsx"), 60, "the workbook")
        notice = wait_for(lambda: next((w for w in self.windows(proc.pid) if w[0] not in before), None), 30,
                          "the export notice")
        self.tool("xdotool", "windowactivate", "--sync", notice[0])
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: not any(w[0] not in before for w in self.windows(proc.pid)), 30, "the notice to close")

    @staticmethod
    def sheet(path):
        import zipfile
        with zipfile.ZipFile(path) as z:
            text = z.read("xl/worksheets/sheet1.xml").decode()
            if "xl/sharedStrings.xml" in z.namelist():
                text += z.read("xl/sharedStrings.xml").decode()
        return text

    @staticmethod
    def sheet_rows(path):
        """The texts of the first sheet's cells, row by row (a number as written, a shared or
        inline string resolved)."""
        import xml.etree.ElementTree as ET
        import zipfile
        ns = {"m": "http://schemas.openxmlformats.org/spreadsheetml/2006/main"}
        with zipfile.ZipFile(path) as z:
            shared = []
            if "xl/sharedStrings.xml" in z.namelist():
                for item in ET.fromstring(z.read("xl/sharedStrings.xml")).findall("m:si", ns):
                    shared.append("".join(t.text or "" for t in item.iter("{%s}t" % ns["m"])))
            sheet = ET.fromstring(z.read("xl/worksheets/sheet1.xml"))
        rows = []
        for row in sheet.iter("{%s}row" % ns["m"]):
            texts = []
            for c in row.findall("m:c", ns):
                kind = c.get("t")
                if kind == "s":
                    texts.append(shared[int(c.find("m:v", ns).text)])
                elif kind == "inlineStr":
                    texts.append("".join(t.text or "" for t in c.iter("{%s}t" % ns["m"])))
                else:
                    value = c.find("m:v", ns)
                    texts.append("" if value is None else value.text)
            rows.append(texts)
        return rows

    def no_null_pixmap(self):
        self.expect_no_missing_pictures("the person or visitor pages", [self.logs[-1]])


def main():
    args = shell.arguments("program", "devices", "shots")
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "sqlite3", "tesseract", "convert"))
    if missing is not None:
        return missing
    run = FaceRun(args)
    return shell.run_to_end(run, run.run, lambda: run.shot("failure.png"))


if __name__ == "__main__":
    sys.exit(main())
