#!/usr/bin/env python3
"""Scripted run of Orvane's voice talk on a machine without a sound device, under a private
Xvfb display.

SDL is given a sound driver that does not exist, as on a machine without a sound card: the
microphone cannot be opened. D1 C1 plays in window 1; the window's menu "Open Talkback" is
refused with a notice that names the microphone, no talk mark comes on the tree, and the same
entry, chosen again, is refused again (the menu still offers to open the talk, not to close
it). The program ends without sanitizer reports. Exit code 77 when a tool is missing.
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("liverun", os.path.join(HERE, "run_liveview_under_xvfb.py"))
liverun = importlib.util.module_from_spec(spec)
spec.loader.exec_module(liverun)
shellrun = liverun.shellrun
fail, wait_for, poll = shellrun.fail, shellrun.wait_for, shellrun.poll

TALK_ENTRY = 10  # "Open Talkback", steps down the window's menu


class NoMicrophoneRun(liverun.Checks):
    def __init__(self, args):
        super().__init__(args)
        self.env["SDL_AUDIODRIVER"] = "orvane-no-sound-card"

    def talk_refused(self, proc, w1, what):
        known = self.ids(proc.pid)
        self.menu(proc.pid, liverun.centre(w1), TALK_ENTRY)
        found = wait_for(lambda: self.new_box(proc.pid, known), 30, what)
        self.grab("talk_refused")
        self.expect_box_text(found, "Open Talkback failed", what)
        self.expect_box_text(found, "microphone", what)
        self.ok_box(found, proc.pid, what)
        if self.grab("no_talk_mark").box_of(liverun.TALK_BADGE, liverun.TREE_ROW0_ICON):
            fail("%s: D1 C1's row in the tree shows the talk mark" % what)

    def run_no_microphone(self):
        self.prepare_devices()
        proc = self.first_login()
        w1 = self.play_d1c1_in_window1()
        self.check("D1 C1 plays in window 1")
        self.talk_refused(proc, w1, "the refused talk's notice")
        self.check("Open Talkback without a microphone is refused with a notice naming the microphone")
        self.talk_refused(proc, w1, "the second refused talk's notice")
        self.check("the menu still offers to open the talk: chosen again, it is refused again")
        if self.log_count("cannot open the microphone") + self.log_count("no audio system for capture") < 2:
            fail("the program's log does not tell the microphone's failure for each try")
        self.end(proc)
        self.expect_no_sanitizer_reports()


if __name__ == "__main__":
    sys.exit(liverun.main_of(NoMicrophoneRun, "run_no_microphone"))
