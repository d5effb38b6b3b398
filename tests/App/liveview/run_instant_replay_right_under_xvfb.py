#!/usr/bin/env python3
"""Scripted run of Orvane's instant replay for a user without the Playback right, under a
private Xvfb display.

The first run's administrator is given the Preview right alone in the user table (sqlite3),
and logs in again. D1 C1 plays live in window 1; the window's menu "Instant replay" is refused
with the right's message "Has no enough right!", the device is asked for no playback, and the
window goes on showing the live video. Exit code 77 when a tool is missing.
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("liverun", os.path.join(HERE, "run_liveview_under_xvfb.py"))
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
shellrun = liverun.shellrun
fail, wait_for = shellrun.fail, shellrun.wait_for

REPLAY_ENTRY = 7   # "Instant replay", steps down the window's menu
PREVIEW = 0x1      # the Preview right alone


class ReplayRightRun(liverun.Checks):
    def run_replay_right(self):
        self.prepare_devices()
        first = self.first_login()
        self.end(first)
        self.sql("update table_user set right = %d" % PREVIEW)
        if self.sql("select right from table_user") != str(PREVIEW):
            fail("the user table does not take the Preview right alone")
        proc = self.start("preview_only")
        self.login_with_kept_password(proc, "the login of the user with the Preview right")
        wait_for(lambda: self.main_window(proc.pid), 90, "the main window")
        w1 = self.play_d1c1_in_window1()
        self.check("with the Preview right alone, D1 C1 plays live in window 1")

        known = self.ids(proc.pid)
        self.menu(proc.pid, liverun.centre(w1), REPLAY_ENTRY)
        found = wait_for(lambda: self.new_box(proc.pid, known), 30, "the refusal of the instant replay")
        self.grab("replay_refused")
        self.expect_box_text(found, "Has no enough right!", "the refusal of the instant replay")
        self.ok_box(found, proc.pid, "the refusal of the instant replay")
        self.check('"Instant replay" is refused with "Has no enough right!"')
        if self.calls("PlayBack"):
            fail("the device was asked for a playback: %s" % self.calls("PlayBack"))
        self.playing(w1, liverun.D1_COLOUR, "d1c1_still_live")
        self.check("no playback is asked for and window 1 goes on playing live")
        self.end(proc)
        self.expect_no_sanitizer_reports()


if __name__ == "__main__":
    sys.exit(liverun.main_of(ReplayRightRun, "run_replay_right"))
