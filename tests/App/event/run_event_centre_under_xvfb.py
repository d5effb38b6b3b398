#!/usr/bin/env python3
"""The event centre of the running program Orvane under a private Xvfb display.

A fresh program folder; a simulated hik device seeded with the sqlite3 tool, its motion
alarms subscribed on channels 1 to 4 at the four levels and its video-loss alarm of channel 1
with a pop-up. The operator opens the "Event Center" tile, whose card area is bare before any
alarm; the device raises 30 motion alarms: the alarm database holds 30 rows and the cards
stand in four columns, their event icons green, yellow, orange and red. A video-loss alarm opens the handling window, where
"Disposed" and "OK" (clicked with xdotool) store the handling. The History tab then lists
the stored alarms. No missing-picture warning is printed.

Exit code 77 (skipped) when a tool the run needs is missing.
"""

import argparse
import os
import signal
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_program_under_xvfb as harness  # noqa: E402
import run_alarm_path_under_xvfb as alarmpath  # noqa: E402
import screen_words  # noqa: E402
from screenshot_regions import centred_text_match  # noqa: E402

SKIP = 77
DEVICE_ID = alarmpath.DEVICE_ID
ALARMS = 30
# Positions in the 1920 x 1080 main window and the 800 x 500 handling window: the tile, the
# tab and OK as event_test_event_pages_in_window prints them (laid out offscreen); the
# "Disposed" label as the X server's fonts place it (measured on 22_handling_window.png,
# the offscreen fonts are taller).
EVENT_CENTER_TILE = (584, 187)
HISTORY_TAB = (557, 72)
DISPOSED_RADIO = (690, 254)
OK_BUTTON = (742, 482)
# The handling window's Opinion box (white) as x, y, width, height in the window.
OPINION_BOX = (660, 300, 120, 150)
# The history page's footer: "page 1 of 1, total N".
HISTORY_FOOTER = (180, 1044, 220, 26)
# The "Alarm" level tab of the event view (its label centred on the tab's own colour).
ALARM_TAB = (107, 58, 94, 32)
TAB_COLOUR = "#2a3850"
LEVEL_COLOURS = {"green": "#34B133", "yellow": "#FAAC0C", "orange": "#FF6E00", "red": "#FE0000"}


class EventCentreRun(alarmpath.AlarmRun):
    def db(self, name, statement):
        # The program writes the alarm database while the test reads it: wait for its lock.
        result = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", os.path.join(self.work, name), statement],
                                capture_output=True, text=True)
        if result.returncode != 0:
            harness.fail("sqlite3 %s: %s" % (name, result.stderr.strip()))
        return result.stdout.strip()

    def seed(self):
        self.db("db_device.db", "insert into DeviceTable values (%d,'Gate','127.0.0.1',%d,'admin','%s',0,'',3,1,1,"
                "'',4,0,0,0,0,'');" % (DEVICE_ID, alarmpath.DEVICE_PORT, alarmpath.DEVICE_PASSWORD))
        rows = []
        for channel in (1, 2, 3, 4):
            key = DEVICE_ID * 10000 + channel * 10 + 1
            rows.append("insert into AlarmSubscribe values (1,%d,0,%d,1);" % (DEVICE_ID, channel))
            # Motion (3) at plan level channel - 1, no actions.
            rows.append("insert into AlarmParameter values (1,%d,%d,3,%s,1,0,0,0,0,0,%d);"
                        % (DEVICE_ID, key, alarmpath.ARMED_WEEK, channel - 1))
        # Video loss (2) of channel 1 pops the handling window up.
        rows.append("insert into AlarmParameter values (1,%d,%d,2,%s,1,0,0,0,1,0,3);"
                    % (DEVICE_ID, DEVICE_ID * 10000 + 10 + 1, alarmpath.ARMED_WEEK))
        self.db("db_subscribe.db", "".join(rows))

    def alarm_count(self):
        return self.db("db_alarm.db", "select count(*) from table_alarm") if os.path.exists(
            os.path.join(self.work, "db_alarm.db")) else "0"

    def colour_columns(self, path, top, bottom):
        """The x ranges in which any level colour shows between the rows top and bottom."""
        mask = os.path.join(self.root, "mask.txt")
        args = ["convert", path, "-crop", "1920x%d+0+%d" % (bottom - top, top), "+repage"]
        # Everything that is not one of the level colours turns black, the colours white
        # (white text first turns black, so that only the colours stay lit).
        args += ["-fill", "black", "-opaque", "#FFFFFF", "-fill", "white"]
        for colour in LEVEL_COLOURS.values():
            args += ["-opaque", colour]
        args += ["-fill", "black", "+opaque", "white", "-scale", "1920x1!", "-depth", "8", "txt:" + mask]
        subprocess.run(args, check=True)
        # Lit pixels less than 100 apart belong to one column of cards (the icon and the
        # channel text of a card); the gaps between card columns are wider.
        columns = []
        with open(mask) as f:
            for line in f:
                if line.startswith("#") or "#000000" in line:
                    continue
                x = int(line.split(",")[0])
                if columns and x - columns[-1][1] < 100:
                    columns[-1][1] = x
                else:
                    columns.append([x, x])
        return columns

    def colour_pixels(self, path, colour):
        out = subprocess.run(["convert", path, "-fill", "black", "+opaque", colour, "-fill", "white", "-opaque", colour,
                              "-format", "%[fx:int(mean*w*h+0.5)]", "info:"], capture_output=True, text=True, check=True)
        return int(out.stdout.strip() or "0")

    def device_table_made(self):
        path = os.path.join(self.work, "db_device.db")
        return os.path.exists(path) and "DeviceTable" in self.db("db_device.db", ".tables").split()

    def run(self):
        first = self.first_run_and_login()
        # The main window shows before the program has made every table: the seed below
        # needs the device table.
        harness.wait_for(self.device_table_made, 90, "the device table of the first run")
        self.end(first)
        self.seed()
        proc = self.start("events")
        self.login_with_kept_password(proc, "the login dialog")
        main = harness.wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        harness.wait_for(lambda: "NET_DVR_SetupAlarmChan_V30" in self.call_log(), 120,
                         "the device to log in and arm its alarms")
        # The "Event Center" tile opens the page.
        home = self.shot_painted("20_home.png", main, "the home page")
        self.click(main, *EVENT_CENTER_TILE)
        self.shot_changed("20_event_centre_empty.png", home, main, "the event centre in place of the home page")
        # Before any alarm the page shows nothing in its card area, which is one colour.
        card_area = "%dx%d+%d+%d" % (main["WIDTH"] - 40, main["HEIGHT"] - 210, main["X"] + 20, main["Y"] + 110)

        def bare():
            out = subprocess.run(["convert", self.grab("20_event_centre_bare.png"), "-crop", card_area, "+repage",
                                  "-format", "%k", "info:"], capture_output=True, text=True, check=True)
            return out.stdout.strip() == "1"
        harness.wait_for(bare, 30, "the bare card area of the event centre before any alarm")
        lines = []
        for i in range(ALARMS):
            channel = 1 + i % 4
            lines += ["alarm 127.0.0.1 motion %d start" % channel, "alarm 127.0.0.1 motion %d end" % channel]
        self.control(*lines)
        harness.wait_for(lambda: self.alarm_count() == str(ALARMS), 120, "30 stored alarms")
        levels = self.db("db_alarm.db", "select alarmlevel, count(*) from table_alarm group by alarmlevel")
        if levels.split() != ["1|8", "2|8", "3|7", "4|7"]:
            harness.fail("unexpected levels: " + levels)
        shot = os.path.join(self.shots, "21_event_centre_cards.png")

        def cards_shown():
            self.grab("21_event_centre_cards.png")
            return (len(self.colour_columns(shot, 100, main["HEIGHT"] - 80)) == 4 and
                    all(self.colour_pixels(shot, colour) >= 20 for colour in LEVEL_COLOURS.values()))
        harness.poll(cards_shown, 30)  # the checks below name what is missing
        columns = self.colour_columns(shot, 100, main["HEIGHT"] - 80)
        print("icon columns %s" % columns, flush=True)
        if len(columns) != 4:
            harness.fail("expected the cards in 4 columns, found %d" % len(columns))
        for name, colour in LEVEL_COLOURS.items():
            if self.colour_pixels(shot, colour) < 20:
                harness.fail("no %s event icon on screen" % name)

        # A pop-up plan opens the handling window; "Disposed" and "OK" store the handling.
        self.control("alarm 127.0.0.1 videoloss 1 start")
        handling = harness.wait_for(lambda: self.window_of_size(proc.pid, 800, 500), 60, "the handling window")[1]
        # Its controls are painted (the Opinion box white over the cards) before they are clicked.
        opinion = (handling["X"] + OPINION_BOX[0], handling["Y"] + OPINION_BOX[1]) + OPINION_BOX[2:]
        harness.wait_for(lambda: min(harness.look(self.grab("22_handling_window.png"), *opinion).mean) >= 240, 30,
                         "the handling window's controls painted")
        harness.wait_for(lambda: self.db("db_alarm.db", "select count(*) from table_alarm where alarmtype=2") == "1", 60,
                         "the video-loss alarm row")
        # The "Disposed" choice by its text (the choices' rows follow the font).
        disposed = harness.wait_for(lambda: screen_words.find(
            self.grab("22_handling_window.png"), "Disposed",
            (handling["X"] + DISPOSED_RADIO[0] - 40, handling["Y"] + DISPOSED_RADIO[1] - 60, 160, 120), self.root),
            30, "the handling window's Disposed choice")
        self.click(handling, DISPOSED_RADIO[0], (disposed[1] + disposed[3]) // 2 - handling["Y"])
        self.click(handling, *OK_BUTTON)
        row = harness.wait_for(
            lambda: self.db("db_alarm.db", "select dealresult, dealstate, deal_man, length(deal_time) from table_alarm "
                                           "where alarmtype=2 and dealresult=1001"), 60, "the stored handling")
        if row != "1001|100|admin|19":
            harness.fail("unexpected handling row: " + row)
        harness.wait_for(lambda: not self.window_of_size(proc.pid, 800, 500), 30, "the handling window to close")

        # The History tab of the event view opens the history page with today's alarms.
        self.click(main, *HISTORY_TAB)
        harness.wait_for(lambda: "Normal alarm number :  %d" % (ALARMS + 1) in open(self.logs[-1], errors="replace").read(),
                         60, "the history's count")
        # The page shows the stored alarms: its footer counts them.
        footer = (main["X"] + HISTORY_FOOTER[0], main["Y"] + HISTORY_FOOTER[1]) + HISTORY_FOOTER[2:]
        seen = {}

        def footer_counts():
            seen["text"] = self.read_text(self.grab("23_history.png"), *footer)
            return "total%d" % (ALARMS + 1) in seen["text"].replace(" ", "")
        if not harness.poll(footer_counts, 30):
            harness.fail("the history page's footer reads %r, not the %d alarms" % (seen.get("text"), ALARMS + 1))
        self.expect_no_missing_pictures("the event pages", [proc.log])
        if proc.poll() is not None:
            harness.fail("the program ended")
        self.end(proc)
        self.chinese_pages()
        print("PASS", flush=True)

    def chinese_pages(self):
        """The event page in Chinese: its texts are translated and drawn in CJK glyphs."""
        self.set_config("system", "syslang", 1)
        proc = self.start("events_zh_CN")
        self.login_with_kept_password(proc, "the login dialog in Chinese")
        main = harness.wait_for(lambda: self.main_window(proc.pid), 90, "the Chinese main window")[1]
        english = os.path.join(self.shots, "20_event_centre_empty.png")
        chinese = os.path.join(self.shots, "24_event_centre_zh_CN.png")
        region = (main["X"] + ALARM_TAB[0], main["Y"] + ALARM_TAB[1], ALARM_TAB[2], ALARM_TAB[3])
        alarm = "\u62a5\u8b66"  # the "Alarm" tab's translation

        def tab_in_chinese():
            # The tile is clicked until the page shows (the main window may still be coming up);
            # once the page is open the click lands in the empty card area.
            self.click(main, *EVENT_CENTER_TILE)
            self.grab("24_event_centre_zh_CN.png")
            return centred_text_match(chinese, *region, alarm, background=TAB_COLOUR, sizes=range(11, 18)) >= 0.6

        harness.wait_for(tab_in_chinese, 90, "the event page's Alarm tab in CJK glyphs")
        self.expect_cjk_text(chinese, region, english, region, alarm, "the event page's Alarm tab",
                             background=TAB_COLOUR, sizes=range(11, 18))
        self.language = "zh"
        self.end(proc)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    missing = harness.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "tesseract"), ("aiosmtpd",))
    if missing is not None:
        return missing
    run = EventCentreRun(args)
    return harness.run_to_end(run, run.run)


if __name__ == "__main__":
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    sys.exit(main())
