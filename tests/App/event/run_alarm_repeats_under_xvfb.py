#!/usr/bin/env python3
"""Alarms that stay on, in the running program Orvane under a private Xvfb display with no
window manager (as CI runs it).

A fresh program folder with the simulated hik device of the event plan run; motion on its
channels 1 and 2 is subscribed with the pop-up on (seeded with the sqlite3 tool, as the event
plan page saves it). The device repeats every alarm that is on once a second, as a camera
does, and its call log names the channels of every record it sends.

1. Motion on channels 1 and 2 goes on and stays on together for 30 of the device's repeats
   (30 s of its clock): each is one alarm, stored once (db_alarm.db), counted once in the
   status bar ("Total: 2") and given one tab of the handling window.
2. Channel 2's alarm ends (the device's next record leaves it out) and starts again: that is
   a second alarm of channel 2, stored, counted ("Total: 3") and given its tab.
3. The handling window's close button asks "Make sure to close?". While the box is up, fresh
   alarms of channel 2 come and each raises the handling window; the box stays above it (the
   screenshot shows its text where it stands; nothing raises it for the test) and answers a
   mouse click on "No", which keeps the window with its alarms.

Exit code 77 (skipped) when a tool the run needs is missing.
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_program_under_xvfb as harness  # noqa: E402
import run_alarm_path_under_xvfb as alarmpath  # noqa: E402
import run_event_plan_under_xvfb as eventplan  # noqa: E402

DEVICE_ID = alarmpath.DEVICE_ID
MOTION = 3
# Repeats of the device's record while both alarms are on: at one a second, 30 s of its clock.
HELD_REPEATS = 30
FRESH_ALARMS = 2
HANDLING_WINDOW = (800, 500)
TAG_ROW_HEIGHT = 40
RAISED = re.compile(r"control raised alarm 127\.0\.0\.1:%d %d ([\d,]+)$" % (alarmpath.DEVICE_PORT, MOTION))
CLOSE_QUESTION = "Make sure to close"


class AlarmRepeatsRun(eventplan.EventPlanRun):
    def seed(self):
        super().seed()
        # Motion on channels 1 and 2, armed all week, pop-up on, level "Alarm"; nothing else.
        rows = []
        for channel in (1, 2):
            key = DEVICE_ID * 10000 + channel * 10 + 1
            rows.append("insert into AlarmSubscribe values (1,%d,0,%d,1);" % (DEVICE_ID, channel))
            rows.append("insert into AlarmParameter values (1,%d,%d,%d,%s,1,0,0,0,1,0,3);"
                        % (DEVICE_ID, key, MOTION, alarmpath.ARMED_WEEK))
        self.db("db_subscribe.db", "".join(rows))

    def records(self):
        """The channels of every motion record the device has sent, in order (sets of ints)."""
        found = []
        for line in self.call_log().splitlines():
            match = RAISED.search(line)
            if match:
                found.append({int(c) for c in match.group(1).split(",")})
        return found

    def records_after(self, text, nth):
        """The motion records sent after the nth call-log line (from 1) that holds `text`; None
        while there are fewer such lines."""
        lines = self.call_log().splitlines()
        found = [i for i, line in enumerate(lines) if text in line]
        if len(found) < nth:
            return None
        return [{int(c) for c in m.group(1).split(",")} for m in (RAISED.search(l) for l in lines[found[nth - 1] + 1:])
                if m]

    def stored(self):
        return int(self.rows("select count(*) from table_alarm where alarmtype=%d" % MOTION) or "0")

    def stored_per_channel(self):
        rows = self.rows("select chan, count(*) from table_alarm where alarmtype=%d group by chan" % MOTION)
        return dict(tuple(int(v) for v in line.split("|")) for line in rows.splitlines() if line)

    def handling_window(self, pid):
        return self.window_of_size(pid, *HANDLING_WINDOW)

    def tabs(self, pid, name):
        """How many alarm tabs the handling window's tag row shows (each reads "Alarm N")."""
        found = self.handling_window(pid)
        if not found:
            return 0
        g = found[1]
        self.grab(name)
        text = self.read_text(name, g["X"] + 1, g["Y"], 5 * 126, TAG_ROW_HEIGHT, scale=2)
        return len(re.findall(r"Alarm", text))

    def counted(self, pid, name, total):
        after = self.status_counters(pid, self.shot(name))
        return after if after.get("Total") == total and after.get("Alarm") == total else None

    def expect_counted(self, pid, name, total, what):
        # The count may still be on its way: read until it is reached, then once more after
        # the device's next repeats (a repeat taken as a start would raise it further).
        if not harness.poll(lambda: self.counted(pid, name, total), 60):
            harness.fail("%s: the status bar reads %r and %d alarms are stored, not %d (%s)" %
                         (what, self.status_counters(pid, self.shot(name)), self.stored(), total, name))
        repeats = len(self.records())
        harness.wait_for(lambda: len(self.records()) >= repeats + 3, 30, "three more repeats of the device")
        again = self.status_counters(pid, self.shot(name))
        if again.get("Total") != total or self.stored() != total:
            harness.fail("%s: the status bar reads %r and %d alarms are stored, not %d" %
                         (what, again, self.stored(), total))
        print("%s: status bar %r, stored per channel %r" % (what, again, self.stored_per_channel()), flush=True)

    def end_channel_2(self):
        """Ends channel 2's motion and waits for the device's record that leaves it out, which
        is what ends it for the program (channel 1 stays on). An end and a start with no record
        between them are no end to anyone, so the next start waits for that record."""
        line = "control alarm 127.0.0.1 motion 2 end"
        nth = self.call_log().count(line) + 1
        self.control("alarm 127.0.0.1 motion 2 end")
        harness.wait_for(lambda: any(r == {1} for r in (self.records_after(line, nth) or [])), 30,
                         "the device's record without channel 2")

    def box_text_as_it_stands(self, pid, name):
        """What the message box shows in a screenshot, read where it stands (it is not raised
        for the reading); "" when no box of the program is mapped."""
        found = self.box(pid)
        if not found:
            return ""
        g = found[1]
        self.grab(name)
        return " ".join(self.read_text(name, g["X"], g["Y"], g["WIDTH"], max(g["HEIGHT"] - 45, 30)).split())

    def run(self):
        self.seeded_after_first_run()
        proc, _ = self.start_armed("repeats")
        before = self.status_counters(proc.pid, self.shot("10_counters_before.png"))
        if before.get("Total") != 0:
            harness.fail("the status bar counts alarms before any was raised: %r" % before)

        # 1. Two channels in alarm together for 30 repeats.
        self.control("alarm 127.0.0.1 motion 1 start", "alarm 127.0.0.1 motion 2 start")

        def held():
            both = self.records_after("control alarm 127.0.0.1 motion 2 start", 1) or []
            ones = sum(1 for r in both if 1 in r)
            twos = sum(1 for r in both if 2 in r)
            return ones >= HELD_REPEATS and twos >= HELD_REPEATS and (ones, twos)
        repeats = harness.wait_for(held, HELD_REPEATS * 4 + 60, "%d repeats of both alarms" % HELD_REPEATS)
        print("device records while both were on: channel 1 in %d, channel 2 in %d" % repeats, flush=True)
        self.expect_counted(proc.pid, "11_counters_held.png", 2, "two alarms held on together")
        if self.stored_per_channel() != {0: 1, 1: 1}:
            harness.fail("alarms stored per channel (stored from 0): %r" % self.stored_per_channel())
        tabs = harness.wait_for(lambda: self.tabs(proc.pid, "12_handling_two.png"), 60, "the handling window's tabs")
        if tabs != 2:
            harness.fail("the handling window shows %d alarm tabs for two alarms (12_handling_two.png)" % tabs)

        # 2. The same alarm after its end and a new start is a second alarm.
        self.end_channel_2()
        self.control("alarm 127.0.0.1 motion 2 start")
        harness.wait_for(lambda: self.stored() == 3, 60, "the new start of channel 2 to be stored")
        self.expect_counted(proc.pid, "13_counters_again.png", 3, "channel 2 after its end and a new start")
        if self.stored_per_channel() != {0: 1, 1: 2}:
            harness.fail("alarms stored per channel (stored from 0): %r" % self.stored_per_channel())
        tabs = harness.wait_for(lambda: self.tabs(proc.pid, "14_handling_three.png") == 3 and 3, 60,
                                "a third tab in the handling window")

        # 3. The close question stays above the handling window while fresh alarms raise it.
        wid, g = self.handling_window(proc.pid)
        # The close button is the rightmost thing of the tag row, 20 x 20, centred in it.
        self.tool("xdotool", "mousemove", str(g["X"] + g["WIDTH"] - 10), str(g["Y"] + TAG_ROW_HEIGHT // 2),
                  "click", "1")
        harness.wait_for(lambda: self.box(proc.pid), 30, "the close question")
        text = harness.wait_for(lambda: (lambda t: CLOSE_QUESTION in t and t)(
            self.box_text_as_it_stands(proc.pid, "20_close_question.png")), 30, "the close question's text")
        print("the box says %r" % text, flush=True)
        for fresh in range(FRESH_ALARMS):
            self.end_channel_2()
            self.control("alarm 127.0.0.1 motion 2 start")
            harness.wait_for(lambda: self.stored() == 4 + fresh, 60, "fresh alarm %d to be stored" % (fresh + 1))
            # The main window hands the alarm to the handling window and raises it: its new tab
            # is there once that has happened.
            name = "21_fresh_%d.png" % (fresh + 1)
            harness.wait_for(lambda: self.tabs(proc.pid, name) == 4 + fresh, 60,
                             "the handling window to take fresh alarm %d" % (fresh + 1))
            seen = {}

            def box_shows():
                seen["text"] = self.box_text_as_it_stands(proc.pid, name)
                return CLOSE_QUESTION in seen["text"]
            if not harness.poll(box_shows, 10):
                harness.fail("after fresh alarm %d the close question is not to be seen (%s): its place reads %r"
                             % (fresh + 1, name, seen.get("text")))
        # The box answers a click: "No", the second of its buttons (95 x 25 each, spread over
        # its button row with equal gaps, 12 px above its bottom edge).
        box_wid, b = self.box(proc.pid)
        gap = (b["WIDTH"] - 40 - 2 * 95) // 4
        self.tool("xdotool", "mousemove", str(b["X"] + b["WIDTH"] - 20 - gap - 47),
                  str(b["Y"] + b["HEIGHT"] - 12 - 12), "click", "1")
        harness.wait_for(lambda: box_wid not in [w for w, _ in self.windows(proc.pid)], 30,
                         "the close question to close on a click of No")
        if not self.handling_window(proc.pid):
            harness.fail("No to the close question closed the handling window")
        self.shot("22_after_no.png")
        if proc.poll() is not None:
            harness.fail("the program ended")
        self.control("alarm 127.0.0.1 motion 1 end", "alarm 127.0.0.1 motion 2 end")
        self.end(proc)
        print("PASS", flush=True)


if __name__ == "__main__":
    sys.exit(alarmpath.main_of(AlarmRepeatsRun))
