#!/usr/bin/env python3
"""The event plan page of the running program Orvane under a private Xvfb display.

A fresh program folder with a simulated hik device in its own group and the mail settings
(no password) pointing at aiosmtpd on loopback; no subscription. The device raises motion on
channel 1, which goes on (repeated every second) and is refused: nothing stored or counted.
The operator opens the
"Event Plan" tile (step 3 shows its placeholder picture and text until an event is
chosen) and, by the mouse only (xdotool, targets found by tesseract on the
screen), picks channel 1, "Motion Detect", switches the subscription on, turns on sound,
mail and pop-up, links channel 2 through the link channel picker, sets level "Alarm" and
drags a disarmed period on a day away from today, then Saves. Checked: the page paints all
of step 2, the drawer's green mark, the red level badge, the week bars (armed cells green,
the dragged ones not), the save message, and the rows with the sqlite3 tool. The save takes
the motion alarm going on since before it, without a restart: stored at level 4, counted in
the status bar, the handling window shows it, the mail arrives, the speech is not silent (SDL
disk audio, sox). Then alarms started after the save: motion on channel 2 (no plan: nothing
stored) and on channel 1 (stored), and the event centre shows the red card of level 4. No missing-picture
warning is printed. After a restart in Chinese the page's Save button reads "保存".

Exit code 77 (skipped) when a tool the run needs is missing.
"""

import datetime
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_program_under_xvfb as harness  # noqa: E402
import run_alarm_path_under_xvfb as alarmpath  # noqa: E402
import screen_words  # noqa: E402

SKIP = 77
DEVICE_ID = alarmpath.DEVICE_ID
# The tile in the 1920 x 1080 main window, as event_test_event_plan_in_window prints it.
EVENT_PLAN_TILE = (1358, 794)
GREEN = "g>0.8&&r<0.3&&b<0.3"
GREENISH = "g>0.55&&r<0.45&&b<0.55&&g-r>0.25"
EVENT_CENTER_TILE = (584, 187)
CHANNEL_NAMES = {way: "Camera %02d" % way for way in (1, 2, 3, 4)}


class EventPlanRun(alarmpath.AlarmRun):
    def __init__(self, args):
        super().__init__(args)
        # The device repeats an alarm every second while it goes on, as a camera does, so an
        # alarm raised before anything is subscribed still goes on when the plan is saved.
        devices = self.env["ORVANE_HCNETSDK_DEVICES"]
        with open(devices) as f:
            text = f.read()
        with open(devices, "w") as f:
            f.write(text.replace("alarm_repeat_ms = 600000", "alarm_repeat_ms = 1000"))

    def db(self, name, statement):
        result = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", os.path.join(self.work, name), statement],
                                capture_output=True, text=True)
        if result.returncode != 0:
            harness.fail("sqlite3 %s: %s" % (name, result.stderr.strip()))
        return result.stdout.strip()

    def seed(self):
        # The device as the resource page adds it, and the mail settings (no password) as the
        # settings page stores them, pointing at aiosmtpd on loopback. No subscription: the
        # operator makes it on the page.
        # Its own group "Gate" holds its four channels, as adding it makes them.
        self.db("db_device.db", "insert into DeviceTable values (%d,'Gate','127.0.0.1',%d,'admin','%s',1,'',3,1,1,"
                "'',4,0,0,0,0,'');" % (DEVICE_ID, alarmpath.DEVICE_PORT, alarmpath.DEVICE_PASSWORD)
                + "insert into GroupTable values (1,'Gate',0,1);"
                + "".join("insert into ChannelTable values (1,'%s',%d,%d,1);" % (name, DEVICE_ID, way)
                          for way, name in CHANNEL_NAMES.items()))
        self.db("basedata.db", "delete from emailconfig; insert into emailconfig values (1,'Orvane','127.0.0.1',"
                "'guard@example.test','',%d,'vms@example.test','','Orvane',5);" % self.mail.port)

    def press(self, x, y, double=False):
        self.tool("xdotool", "mousemove", str(x), str(y), "click", "--repeat", "2" if double else "1", "1")

    def locate(self, name, phrase, region, what, light_on_dark=True, psm=11):
        """Takes screenshots until tesseract reads the phrase in the region; its box
        (left, top, right, bottom) in screen pixels."""
        def seen():
            shot = self.grab(name)
            return screen_words.find(shot, phrase, region, self.root, light_on_dark=light_on_dark, psm=psm)
        return harness.wait_for(seen, 60, what)

    def press_text(self, name, phrase, region, what, double=False, light_on_dark=True, psm=11):
        left, top, right, bottom = self.locate(name, phrase, region, what, light_on_dark, psm)
        self.press((left + right) // 2, (top + bottom) // 2, double)
        return left, top, right, bottom

    def dump_words(self, name, region):
        shot = self.grab(name)
        for w in screen_words.words(shot, region, self.root):
            print("word %r at %d,%d %dx%d" % w, flush=True)

    def visible_windows(self, pid):
        # Every visible window of the process, pop-up lists included (they are narrower than
        # the windows the harness lists).
        return set(self.tool("xdotool", "search", "--onlyvisible", "--pid", str(pid), "--name", "").split())

    def rows(self, statement):
        if not os.path.exists(os.path.join(self.work, "db_alarm.db")):
            return ""
        return self.db("db_alarm.db", statement)

    def region(self, main, x, y, w, h):
        return main["X"] + x, main["Y"] + y, w, h

    def box_text(self, pid, name, what):
        """The text of the program's message box, read by tesseract, once one shows."""
        wid, g = harness.wait_for(lambda: self.box(pid), 60, what)
        self.grab(name)
        return wid, self.read_text(name, g["X"], g["Y"], g["WIDTH"], g["HEIGHT"], scale=2)

    def pixels_where(self, path, region, condition):
        """How many pixels of the region (x, y, w, h) meet the fx condition (r, g, b in 0..1)."""
        x, y, w, h = region
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-fx",
                              "(%s)?1:0" % condition, "-format", "%[fx:int(mean*w*h+0.5)]", "info:"],
                             capture_output=True, text=True, check=True)
        return int(out.stdout.strip() or "0")

    def colours_in(self, path, region):
        x, y, w, h = region
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-format", "%k",
                              "info:"], capture_output=True, text=True, check=True)
        return int(out.stdout.strip() or "0")

    def colour_pixels(self, path, colour, x, y, w, h):
        out = subprocess.run(["convert", path, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage", "-fill", "black",
                              "+opaque", colour, "-fill", "white", "-opaque", colour,
                              "-format", "%[fx:int(mean*w*h+0.5)]", "info:"], capture_output=True, text=True,
                             check=True)
        return int(out.stdout.strip() or "0")

    def inside_step3(self, main):
        # Inside step 3's frame: tesseract reads nothing of a crop that holds the frame's lines.
        return self.region(main, 900, 100, 900, 900)

    def expect_step3_placeholder(self, main):
        """Before a channel is picked, step 3 says what goes there: its text, with the picture
        above it in the middle of a plain step."""
        left, top, right, bottom = self.locate("32_step3_empty.png", "alarm type first", self.inside_step3(main),
                                               "step 3's placeholder text")
        shot = os.path.join(self.shots, "32_step3_empty.png")
        middle = (left + right) // 2
        picture = (middle - 70, top - 170, 140, 160)
        beside = (middle - 400, top - 170, 140, 160)
        print("placeholder text at %d,%d-%d,%d: %d colours above it, %d beside" %
              (left, top, right, bottom, self.colours_in(shot, picture), self.colours_in(shot, beside)), flush=True)
        if self.colours_in(shot, picture) < 3 or self.colours_in(shot, beside) != 1:
            harness.fail("step 3 shows no placeholder picture above its text (32_step3_empty.png)")

    def edit_plan(self, proc, main):
        """Channel 1, "Motion Detect": subscribed, level "Alarm", sound, mail and pop-up on, and
        a period disarmed on a day away from today; then Save. All by the mouse."""
        tree = self.region(main, 0, 100, 570, 500)
        self.press_text("40_tree.png", "Local", tree, "the Local root of the channel tree", double=True)
        self.press_text("41_tree.png", "Gate", tree, "the group Gate", double=True)
        self.press_text("42_tree.png", CHANNEL_NAMES[1], tree, "channel 1 of Gate")
        drawer = self.region(main, 570, 60, 300, 700)
        self.press_text("43_drawer.png", "Motion Detect", drawer, "Motion Detect in the drawer")
        config = self.region(main, 860, 60, 1060, 1000)
        # The subscription switch stands right of its title, each notification switch left of its
        # title (positions from the page's fixed layout).
        left, top, right, bottom = self.locate("44_config.png", "Subcription", config, "the subscription switch")
        if screen_words.find(os.path.join(self.shots, "44_config.png"), "alarm type first", self.inside_step3(main),
                             self.root):
            harness.fail("step 3 still shows its placeholder with an event chosen (44_config.png)")
        self.press(right + 40, (top + bottom) // 2)
        # The drawer marks the subscribed alarm type's row with the green tick.
        motion = screen_words.find(os.path.join(self.shots, "43_drawer.png"), "Motion Detect", drawer, self.root)
        mark = (main["X"] + 578, motion[1] - 6, 280, motion[3] - motion[1] + 12)
        ticked = harness.wait_for(lambda: self.pixels_where(self.grab("44_drawer_mark.png"), mark, GREENISH) >= 20 and
                                  self.pixels_where(os.path.join(self.shots, "44_drawer_mark.png"), mark, GREENISH), 30,
                                  "the drawer's subscribed mark")
        if self.pixels_where(os.path.join(self.shots, "43_drawer.png"), mark, GREENISH) != 0:
            harness.fail("the drawer marked Motion Detect before it was subscribed")
        print("drawer mark: %d green pixels" % ticked, flush=True)
        for title in ("Alarm Sound", "Send Mail", "Alarm Popup"):
            left, top, right, bottom = self.locate("45_notification.png", title, config, title)
            self.press(left - 38, (top + bottom) // 2)
        self.grab("46_notification_on.png")

        # A link to channel 2, chosen in the link channel picker (its buttons at their places in
        # the 960 x 640 dialog).
        self.press_text("47_link_tab.png", "Link Video", config, "the Link Video tab")
        self.press_text("48_link.png", "Add Link", config, "the Add Link button", light_on_dark=False, psm=6)
        picker = harness.wait_for(lambda: self.window_of_size(proc.pid, 960, 640), 60, "the link channel picker")[1]
        devices = (picker["X"] + 26, picker["Y"] + 120, 386, 445)
        self.press_text("60_picker.png", "Local", devices, "Local in the picker", double=True)
        # The picker's rows: expander, check box, icon, name.
        left, top, right, bottom = self.locate("61_picker.png", "Gate", devices, "Gate in the picker")
        self.press(left - 54, (top + bottom) // 2)
        left, top, right, bottom = self.locate("62_picker.png", CHANNEL_NAMES[2], devices, "channel 2 in the picker")
        self.press(left - 35, (top + bottom) // 2)
        self.grab("63_picker_ticked.png")
        self.press(picker["X"] + 480, picker["Y"] + 289)  # Shift In
        # The channel leaves the device side for the selected side.
        harness.wait_for(lambda: not screen_words.find(self.grab("64_picker_shifted.png"), CHANNEL_NAMES[2], devices,
                                                       self.root), 30, "channel 2 to be shifted in")
        self.press(picker["X"] + 392, picker["Y"] + 611)  # OK
        harness.wait_for(lambda: not self.window_of_size(proc.pid, 960, 640), 30, "the picker to close")
        self.locate("65_link_table.png", "Number: 1", config, "the link table to count one link")

        self.press_text("66_tabs.png", "Level and Time", config, "the Level and Time tab")
        left, top, right, bottom = self.locate("48_level.png", "Event Level:", config, "the level box")
        # The box's list opens in a window of its own, which takes the keys.
        known = self.visible_windows(proc.pid)
        self.press(right + 110, (top + bottom) // 2)
        harness.wait_for(lambda: self.visible_windows(proc.pid) - known, 20, "the level box's list")
        self.tool("xdotool", "key", "--delay", "100", "Down", "Down", "Down", "Return")
        # One line of text: read as one (tesseract's sparse reading loses the word beside the
        # badge).
        self.locate("49_level_alarm.png", "Alarm", (right, top - 10, 300, bottom - top + 20), "the level Alarm", psm=7)
        # Level 4 shows its red badge in the box.
        if self.pixels_where(os.path.join(self.shots, "49_level_alarm.png"), (right, top - 10, 300, bottom - top + 20),
                             "r>0.8&&g<0.35&&b<0.35") < 20:
            harness.fail("the level box does not show the red badge of level 4")
        # Rows from the top: Sunday (7) to Monday (1), 48 pixels apart, Sunday's cells 66 pixels
        # below the "Deployment Time:" title; the cells run from x 953 to 1819. Two hours after midnight on the day three days from today.
        day = (datetime.date.today().isoweekday() + 2) % 7 + 1
        deployment_top = self.locate("50_week.png", "Deployment Time:", config, "the week rows")[1]
        y = deployment_top + 66 + (7 - day) * 48
        def drag():
            self.tool("xdotool", "mousemove", str(main["X"] + 960), str(y), "mousedown", "1")
            for x in range(970, 1040, 10):
                self.tool("xdotool", "mousemove", str(main["X"] + x), str(y))
            self.tool("xdotool", "mouseup", "1")
            # A busy program may take a moment to paint the edit.
            return harness.poll(lambda: self.pixels_where(self.grab("51_week_disarmed.png"),
                                                          (main["X"] + 955, y - 8, 60, 16), GREEN) < 60, 10)
        if not drag():
            drag()  # a press that reached the bar before it was laid out is retried once
        week = os.path.join(self.shots, "51_week_disarmed.png")
        # Armed cells are green: the dragged cells of the row no longer, the rest of it still.
        dragged = self.pixels_where(week, (main["X"] + 955, y - 8, 60, 16), GREEN)
        rest = self.pixels_where(week, (main["X"] + 1045, y - 8, 760, 16), GREEN)
        monday = self.pixels_where(week, (main["X"] + 955, deployment_top + 66 + 6 * 48 - 8, 860, 16), GREEN)
        print("green pixels: dragged %d, rest of the row %d, Monday %d" % (dragged, rest, monday), flush=True)
        if dragged > 60 or rest < 760 * 16 // 2 or monday < 860 * 16 // 2:
            harness.fail("the week bars do not show the armed cells green and the dragged ones not")
        self.disarmed_day = day

        # Save is the last of the buttons at the bottom right, right of "Copy To Device" (tesseract
        # reads the longer captions of the row as a line, not the short one alone).
        _, top, right, bottom = self.locate("52_save.png", "Copy To Device", self.region(main, 1500, 1030, 420, 50),
                                            "the buttons at the bottom", light_on_dark=False, psm=6)
        self.save_centre = (right + 74, (top + bottom) // 2)
        self.press(*self.save_centre)
        wid, text = self.box_text(proc.pid, "53_saved.png", "the save message")
        print("save message: %r" % text, flush=True)
        if "successful" not in text:
            harness.fail("Save did not report success: " + text)
        self.tool("xdotool", "windowactivate", "--sync", wid)
        self.tool("xdotool", "key", "Return")

    def run(self):
        self.seeded_after_first_run()
        proc, main = self.start_armed("eventplan")
        # Motion on channel 1 before anything is subscribed: refused (nothing stored, nothing
        # counted), and it goes on, repeated by the device every second.
        self.control("alarm 127.0.0.1 motion 1 start")
        refused = "Alarm 3 of device %d channel 1 not subscribed" % DEVICE_ID
        harness.wait_for(lambda: refused in open(proc.log, errors="replace").read(), 60,
                         "the program to refuse the unsubscribed motion alarm (%r in its log)" % refused)
        before = self.status_counters(proc.pid, self.shot("29_counters_before.png"))
        if before.get("Total") != 0 or self.rows("select count(*) from table_alarm") not in ("", "0"):
            harness.fail("an unsubscribed alarm was taken: counters %r" % before)
        home = self.shot_painted("30_home.png", main, "the home page")
        self.click(main, *EVENT_PLAN_TILE)

        # The tile is clicked again only when, after a long wait, the first click evidently never
        # arrived (seen once with four program runs sharing a loaded machine; not traced).
        def page_changed():
            path = self.grab("31_event_plan.png")
            return harness.changed(home, path, main["X"], main["Y"], main["WIDTH"], main["HEIGHT"]) >= 0.2
        if not harness.poll(page_changed, 20):
            print("the event plan page did not open in 20 s: the Event Plan tile is clicked again", flush=True)
            self.click(main, *EVENT_PLAN_TILE)
        self.shot_changed("31_event_plan.png", home, main, "the event plan page", least=0.2)
        # Step 2 paints its whole area: below the drawer's groups nothing of the home page or of
        # moved buttons stays on screen.
        below_drawer = self.region(main, 580, 420, 270, 580)
        if self.colours_in(os.path.join(self.shots, "31_event_plan.png"), below_drawer) != 1:
            harness.fail("step 2 shows stale pixels below the drawer (31_event_plan.png)")
        self.expect_step3_placeholder(main)
        self.edit_plan(proc, main)

        key = DEVICE_ID * 10000 + 1 * 10 + 1
        row = self.db("db_subscribe.db", "select PGroup,PDevice,WayNum,Type from AlarmSubscribe")
        if row != "1|%d|1|1" % DEVICE_ID:
            harness.fail("unexpected AlarmSubscribe rows: " + row)
        row = self.db("db_subscribe.db", "select AlarmType,Subscribed,AlarmSound,SendMail,AlarmPop,AlarmLevel,"
                      "length(Times) from AlarmParameter where ChanID=%d" % key)
        if row != "3|1|1|1|1|3|672":
            harness.fail("unexpected AlarmParameter row: " + row)
        # The dragged cells of the chosen day are disarmed (0), the rest armed (0xAF).
        times = self.db("db_subscribe.db", "select hex(Times) from AlarmParameter where ChanID=%d" % key)
        cells = [times[i:i + 2] for i in range(0, len(times), 2)]
        disarmed = [i for i, c in enumerate(cells) if c != "AF"]
        print("disarmed cells %s" % disarmed, flush=True)
        first_cell = (self.disarmed_day - 1) * 96
        if not disarmed or any(i < first_cell or i >= first_cell + 24 for i in disarmed):
            harness.fail("the disarmed cells are not the dragged ones of day %d: %s" % (self.disarmed_day, disarmed))

        row = self.db("db_subscribe.db", "select BelongAlarmType,ChanID,PGroup,EnableLive from LinkVideo "
                      "where BelongChanID=%d" % key)
        if row != "3|%d|1|1" % (DEVICE_ID * 10000 + 2 * 10 + 1):
            harness.fail("unexpected LinkVideo rows: " + row)

        # The save takes the motion alarm that goes on since before it, without a restart and
        # without a new start: stored at level 4, counted in the status bar, mailed, spoken, and
        # its handling window pops up.
        harness.wait_for(lambda: self.rows("select count(*) from table_alarm where alarmtype=3") == "1", 120,
                         "the motion alarm of channel 1, going on since before the save")
        if self.call_log().count("control alarm 127.0.0.1 motion 1 start") != 1:
            harness.fail("the device was told to start motion on channel 1 more than once")

        def counted():
            after = self.status_counters(proc.pid, self.shot("59_counters_after.png"))
            return after if after.get("Total") == 1 and after.get("Alarm") == 1 else None
        after = harness.wait_for(counted, 60, "the status bar to count the alarm taken by the save")
        print("status bar before %r, after the save %r" % (before, after), flush=True)
        row = self.rows("select chan, alarmlevel from table_alarm where alarmtype=3")
        if row != "0|4":
            harness.fail("expected channel 1 (stored as 0) at level 4, found " + row)
        handling = harness.wait_for(lambda: self.window_of_size(proc.pid, 800, 500), 60, "the handling window")[1]
        # Read until its detail has been painted.
        seen = {}

        def shows_alarm():
            self.grab("60_handling_window.png")
            seen["detail"] = self.read_text("60_handling_window.png", handling["X"] + 500, handling["Y"], 300, 200,
                                            scale=2)
            return "Motion Detect" in seen["detail"] and CHANNEL_NAMES[1] in seen["detail"]
        if not harness.poll(shows_alarm, 30):
            harness.fail("the handling window does not show the alarm: %r" % seen.get("detail"))
        subjects = harness.wait_for(lambda: self.mail.received(), 120, "the alarm mail")
        if "Motion" not in subjects[0]:
            harness.fail("unexpected alarm mail subject: " + subjects[0])
        rms = harness.wait_for(lambda: self.speech_rms() > 0.01 and self.speech_rms(), 120, "the spoken alarm")
        print("alarm mail %r, speech RMS %.3f" % (subjects[0], rms), flush=True)
        self.control("alarm 127.0.0.1 motion 1 end")
        # Then alarms that start after the save: motion on channel 2 (no plan) stores nothing,
        # motion on channel 1 is stored again.
        self.control("alarm 127.0.0.1 motion 2 start", "alarm 127.0.0.1 motion 2 end",
                     "alarm 127.0.0.1 motion 1 start")
        harness.wait_for(lambda: self.rows("select count(*) from table_alarm where alarmtype=3") == "2", 120,
                         "the next motion alarm of channel 1")
        if self.rows("select count(*) from table_alarm where chan<>0") != "0":
            harness.fail("the motion alarm of channel 2, which has no plan, was stored")
        self.control("alarm 127.0.0.1 motion 1 end")
        # A full save closed the page: the home page's "Event Center" tile opens the event centre,
        # which shows the alarm's card with the red icon of level 4 (the handling window, still
        # open, has no red).
        home = self.shot_painted("71_home.png", main, "the home page again")
        self.click(main, *EVENT_CENTER_TILE)
        red = harness.wait_for(lambda: self.colour_pixels(self.grab("72_event_centre.png"), "#FE0000", main["X"],
                                                          main["Y"] + 100, main["WIDTH"], main["HEIGHT"] - 180) >= 20
                               and True, 60, "the red card of level 4 in the event centre")

        self.expect_no_missing_pictures("the event plan page", [proc.log])
        if proc.poll() is not None:
            harness.fail("the program ended")
        self.end(proc)

        # After switching the language to Chinese the page's Save button reads "保存" in CJK
        # glyphs (its English picture does not).
        self.set_config("system", "syslang", 1)
        proc = self.start("eventplan_zh_CN")
        self.login_with_kept_password(proc, "the login dialog in Chinese")
        main = harness.wait_for(lambda: self.main_window(proc.pid), 90, "the Chinese main window")[1]
        home = self.shot_painted("80_home_zh.png", main, "the Chinese home page")
        self.click(main, *EVENT_PLAN_TILE)
        chinese = self.shot_changed("81_event_plan_zh.png", home, main, "the Chinese event plan page", least=0.2)
        x, y = self.save_centre
        button = (x - 55, y - 12, 110, 24)
        self.expect_cjk_text(chinese, button, os.path.join(self.shots, "52_save.png"), button, "\u4fdd\u5b58",
                             "the event plan page's Save button", fill="black", background="white",
                             sizes=range(10, 17))
        self.language = "zh"
        self.end(proc)
        print("PASS", flush=True)


if __name__ == "__main__":
    sys.exit(alarmpath.main_of(EventPlanRun))
