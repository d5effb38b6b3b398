#!/usr/bin/env python3
"""The event history's time pop-up in the running program, on a 1920 x 1080 screen.

The operator opens Event Center, then its History tab, and clicks the start of the time
range in the search panel: the 450 x 240 time pop-up opens wholly on the screen. OK answers
it and the stop time's pop-up opens, on the screen too; OK answers that one. The program goes
on: the panel's Search answers with "Select channel,please!" (no channel is ticked), read
from the screen and answered. Opened once more, the pop-up closes with Escape and the
program again takes the Search click. The program ends by its Exit command, status 0, no
sanitizer report.
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "shell"))
import run_program_under_xvfb as harness  # noqa: E402

# Positions in the 1920 x 1080 main window (measured on a screenshot of the history page):
# the Event Center tile, the event view's History tab, the start of the search panel's time
# range and the panel's Search button; the pop-up's OK button in the pop-up.
EVENT_CENTER_TILE = (584, 187)
HISTORY_TAB = (557, 72)
START_TIME = (1731, 549)
SEARCH_BUTTON = (1800, 1061)
POPUP_SIZE = (450, 240)
POPUP_OK = (426, 222)
NO_CHANNEL = "Select channel,please!"


class HistoryPopUpRun(harness.Run):
    def popup(self, pid):
        return self.window_of_size(pid, *POPUP_SIZE)

    def expect_on_screen(self, found, what):
        g = found[1]
        inside = (g["X"] >= 0 and g["Y"] >= 0 and g["X"] + g["WIDTH"] <= harness.SCREEN[0] and
                  g["Y"] + g["HEIGHT"] <= harness.SCREEN[1])
        print("%s at %d,%d" % (what, g["X"], g["Y"]), flush=True)
        if not inside:
            harness.fail("%s lies off the %dx%d screen at %d,%d" % ((what,) + harness.SCREEN + (g["X"], g["Y"])))

    def open_popup(self, pid, main, what):
        for _ in range(3):
            self.click(main, *START_TIME)
            found = harness.poll(lambda: self.popup(pid), 10)
            if found:
                self.expect_on_screen(found, what)
                return found
        harness.fail("no time pop-up opened for " + what)

    def search_answers(self, pid, main, what):
        """The panel's Search still reaches the program: it answers with its notice."""
        self.click(main, *SEARCH_BUTTON)
        self.answer_box(pid, what, NO_CHANNEL)

    def run(self):
        proc = self.first_login()
        main = harness.wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        home = self.shot_painted("30_home.png", main, "the home page")
        self.click(main, *EVENT_CENTER_TILE)
        centre = self.shot_changed("30_event_centre.png", home, main, "the event centre")
        self.click(main, *HISTORY_TAB)
        self.shot_changed("31_history.png", centre, main, "the history page")

        start = self.open_popup(proc.pid, main, "the start time's pop-up")
        self.shot("32_start_popup.png")
        self.click(start[1], *POPUP_OK)
        # OK for the start opens the stop time's pop-up (the same window, placed again).
        harness.wait_for(lambda: self.popup(proc.pid), 30, "the stop time's pop-up")
        stop = self.popup(proc.pid)
        self.expect_on_screen(stop, "the stop time's pop-up")
        self.shot("33_stop_popup.png")
        self.click(stop[1], *POPUP_OK)
        harness.wait_for(lambda: not self.popup(proc.pid), 30, "the stop time's pop-up to close")
        self.search_answers(proc.pid, main, "the search after the pop-ups were answered")

        # Escape closes the modal pop-up without a choice.
        found = self.open_popup(proc.pid, main, "the pop-up opened again")
        self.tool("xdotool", "windowactivate", "--sync", found[0])
        self.tool("xdotool", "key", "Escape")
        harness.wait_for(lambda: not self.popup(proc.pid), 30, "the pop-up to close on Escape")
        self.search_answers(proc.pid, main, "the search after Escape")

        if proc.poll() is not None:
            harness.fail("the program ended")
        self.end(proc)
        self.expect_no_sanitizer_reports()
        print("PASS", flush=True)


if __name__ == "__main__":
    sys.exit(harness.main_of(HistoryPopUpRun))
