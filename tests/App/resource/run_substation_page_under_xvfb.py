#!/usr/bin/env python3
"""Scripted run of the program Orvane under a private Xvfb display through the sub-station
page: a sub-station stored while the program is down (with its password still in clear, as
an old file holds it), the page reopened by the workspace restore, the password sealed in
the file, the program's sign-in round reaching the simulated qx decoder ("OnLine"), and the
wizard's first step with its step picture and a sign-in test by mouse. Exit code 77
(skipped) when Xvfb, xdotool, ImageMagick, tesseract or the sqlite3 tool is missing.
"""
import argparse
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_program_under_xvfb as shell  # noqa: E402
import run_resource_pages_under_xvfb as resource  # noqa: E402
from screenshot_regions import _pixels  # noqa: E402

SKIP = 77
STATION_PASSWORD = "Qx-Dec0der"
SEALED_MARKER = "$orvsec1$"
STEP_BLUE = (0x44, 0x9A, 0xEA)
SUCCESS_GREEN = (0x67, 0xC0, 0x28)
fail = shell.fail
wait_for = shell.wait_for


def pixel(path, x, y):
    raw = subprocess.run(["convert", path, "-crop", "1x1+%d+%d" % (x, y), "+repage", "-depth", "8", "rgb:-"],
                         capture_output=True, check=True).stdout
    return tuple(raw[:3])


def near(a, b, tolerance=40):
    return all(abs(a[i] - b[i]) <= tolerance for i in range(3))


class SubStationRun(resource.ResourceRun):
    def __init__(self, args):
        super().__init__(args)
        self.env["ORVANE_QXNETSDK_DEVICES"] = os.path.join(HERE, "data", "qx_substation.txt")

    def stations(self, statement):
        return self.tool("sqlite3", os.path.join(self.work, "db_substation.db"), statement)

    def run(self):
        first = self.first_login()
        self.end(first)
        # Page 20 is reopened by the workspace restore (it has no tile on the home page).
        self.set_config("system", "initialpage", 2)
        base = os.path.join(self.work, "basedata.db")
        self.tool("sqlite3", base, "delete from openmoudle; insert into openmoudle (id, moudle) values (NULL, 20)")
        if self.tool("sqlite3", base, "select moudle from openmoudle") != "20":
            fail("the open page could not be stored")
        self.stations("insert into SlaveInfo (ID, Name, IP, Port, UserName, PassWd, Remark) values "
                      "(10001, 'North Gate', '192.168.1.90', 37777, 'admin', '%s', 'main gate')" % STATION_PASSWORD)
        if self.stations("select count(*) from SlaveInfo") != "1":
            fail("the sub-station could not be seeded")

        proc = self.start("second")
        self.proc = proc
        self.login_with_kept_password(proc, "the login dialog")
        main = wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        self.main = main
        width = main["WIDTH"]
        self.wait_for_text("North Gate", 0, 120, width, 45, 60, "the sub-station's row on the restored page")
        self.shot("s01_substation_page.png")
        # The clear password of the old file is sealed when the program reads it.
        sealed = wait_for(lambda: (lambda p: p if p.startswith(SEALED_MARKER) else "")(
            self.stations("select PassWd from SlaveInfo where ID = 10001")), 20, "the sealed password")
        if STATION_PASSWORD in sealed or STATION_PASSWORD in self.stations(".dump"):
            fail("the sub-station password is stored in clear text")
        print("password sealed in db_substation.db", flush=True)
        # The program's 20-second sign-in round logs the sub-station in.
        self.wait_for_text("OnLine", int(width * 0.5), 120, int(width * 0.1) + 2, 45, 90,
                           "the sub-station's row to read OnLine")
        self.shot("s02_substation_online.png")

        # "Add" (right of the tab bar, before "Delete") opens the wizard on step 1.
        wizard = None
        for x in (width - 121, width - 117, width - 125):
            self.click(main, x, 20 + 50)
            wizard = shell.poll(lambda: self.window_of_size(proc.pid, 610, 500), 5)
            if wizard:
                break
        if not wizard:
            fail("the wizard did not open on Add")
        self.wait_active(wizard)
        g = wizard[1]
        self.shot("s03_wizard_step1.png")
        shot = os.path.join(self.shots, "s03_wizard_step1.png")
        first_step = pixel(shot, g["X"] + (610 - 360) // 2 + 11, g["Y"] + 85 + 11 - 8)
        later_step = pixel(shot, g["X"] + (610 - 360) // 2 + 180, g["Y"] + 85 + 11)
        if not near(first_step, STEP_BLUE) or near(later_step, STEP_BLUE):
            fail("the step picture does not mark step 1 (%s, %s)" % (first_step, later_step))
        print("step picture marks step 1", flush=True)

        # The sign-in test by mouse: the fields, then "Signin device".
        rows = {"name": 36, "ip": 73, "port": 110, "user": 147, "pass": 184}
        top = 134  # the stacked pages start below the captions and the step picture
        for field, text in (("name", "South Gate"), ("ip", "192.168.001.090"), ("port", "37777"),
                            ("user", "admin"), ("pass", STATION_PASSWORD)):
            self.click(g, 5 + 150 + 135 + 75, top + rows[field])
            self.tool("xdotool", "key", "ctrl+a")
            self.tool("xdotool", "type", "--delay", "20", text)
        self.shot("s04_wizard_filled.png")
        self.click(g, 5 + 290 + 40, top + 259)
        # "login successful!" in green under the form.
        def signed_in():
            self.shot("probe.png", settle=False)
            pixels = _pixels(os.path.join(self.root, "probe.png"), g["X"] + 150, g["Y"] + top + 248, 135, 22)
            return sum(1 for p in pixels if near(tuple(p), SUCCESS_GREEN, 50)) >= 20
        wait_for(signed_in, 60, "the green sign-in result")
        self.shot("s05_wizard_signed_in.png")
        # Cancel asks; Ok closes the wizard and nothing is stored.
        self.click(g, 434, 474)
        question = wait_for(lambda: next((w for w in self.windows(proc.pid)
                                          if w[1]["WIDTH"] < 700 and (w[1]["WIDTH"], w[1]["HEIGHT"]) != (610, 500)),
                                         None), 30, "the Cancel question")
        self.expect_box_text(question, "Cancel?", "the Cancel question")
        self.tool("xdotool", "windowactivate", "--sync", question[0])
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: not self.window_of_size(proc.pid, 610, 500), 20, "the wizard to close")
        if self.stations("select count(*) from SlaveInfo") != "1":
            fail("cancelling stored a sub-station")

        # The row's modify button opens the wizard on the stored sub-station, "Next" at once.
        self.click(main, int(width * 0.9) + 5, 149)
        wizard = shell.poll(lambda: self.window_of_size(proc.pid, 610, 500), 10)
        if not wizard:
            for x in range(int(width * 0.8), int(width * 0.98), 12):
                self.click(main, x, 149)
                wizard = shell.poll(lambda: self.window_of_size(proc.pid, 610, 500), 2)
                if wizard:
                    break
        if not wizard:
            fail("the modify button did not open the wizard")
        self.wait_active(wizard)
        g = wizard[1]
        self.wait_for_text("North", g["X"] + 290, g["Y"] + top + 25, 150, 22, 20, "the stored name in the form")
        self.shot("s07_modify_step1.png")
        self.click(g, 518, 474)  # "Next"
        def on_step2():
            self.shot("probe.png", settle=False)
            ring = pixel(os.path.join(self.root, "probe.png"), g["X"] + (610 - 360) // 2 + 180, g["Y"] + 85 + 3)
            return near(ring, STEP_BLUE)
        wait_for(on_step2, 20, "the step picture to mark step 2")
        self.shot("s08_modify_step2.png")
        # The stored sub-station has no channel the registry knows: "Next" is refused.
        before = {w for w, _ in self.windows(proc.pid)}
        self.click(g, 518, 474)
        notice = wait_for(lambda: next((w for w in self.windows(proc.pid) if w[0] not in before), None), 20,
                          "the notice that the channel list is empty")
        self.shot("s09_channel_is_empty.png")
        self.expect_box_text(notice, "Channel is empty", "the notice that the channel list is empty")
        self.tool("xdotool", "windowactivate", "--sync", notice[0])
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: not any(w[0] == notice[0] for w in self.windows(proc.pid)), 20, "the notice to close")
        self.click(g, 351, 474)  # "Cancel", left of "Previous" on this step
        question = wait_for(lambda: next((w for w in self.windows(proc.pid)
                                          if w[1]["WIDTH"] < 700 and (w[1]["WIDTH"], w[1]["HEIGHT"]) != (610, 500)),
                                         None), 30, "the Cancel question")
        self.expect_box_text(question, "Cancel?", "the Cancel question")
        self.tool("xdotool", "windowactivate", "--sync", question[0])
        self.tool("xdotool", "key", "Return")
        wait_for(lambda: not self.window_of_size(proc.pid, 610, 500), 20, "the modify wizard to close")
        if self.stations("select Name, Remark from SlaveInfo") != "North Gate|main gate":
            fail("cancelling a modification changed the stored sub-station")
        self.end(proc)
        self.expect_no_sanitizer_reports()
        # Every picture of the page and the wizard exists (drawn by us where we lacked one).
        self.expect_no_missing_pictures("the sub-station pages", [proc.log])

        # In Chinese the page shows its texts in CJK glyphs: "Add" reads "\u6dfb\u52a0".
        self.set_config("system", "syslang", 1)
        chinese = self.start("chinese")
        self.login_with_kept_password(chinese, "the Chinese login dialog")
        main = wait_for(lambda: self.main_window(chinese.pid), 90, "the Chinese main window")[1]
        self.wait_for_text("North Gate", 0, 120, main["WIDTH"], 45, 60, "the sub-station's row in Chinese")
        self.shot("s06_substation_page_zh_CN.png")
        add = (main["X"] + main["WIDTH"] - 157, main["Y"] + 58, 72, 24)
        english = os.path.join(self.shots, "s02_substation_online.png")
        zh = os.path.join(self.shots, "s06_substation_page_zh_CN.png")
        text = "\u6dfb\u52a0"
        self.expect_cjk_text(zh, add, english, add, text, "the Chinese Add button", sizes=range(10, 18),
                             background="#1e2838", slack=(12, 4))
        self.language = "zh"
        self.end(chinese)
        self.expect_no_sanitizer_reports()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--theme", required=True)
    parser.add_argument("--shots", required=True)
    parser.add_argument("--devices", required=True)
    args = parser.parse_args()
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "sqlite3", "tesseract", "convert"))
    if missing is not None:
        return missing
    run = SubStationRun(args)

    return shell.run_to_end(run, run.run, lambda: run.shot("failure.png"))


if __name__ == "__main__":
    sys.exit(main())
