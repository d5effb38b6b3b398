"""The sound controls of a live-view window's control bar, worked as a person would: the pointer
rests on the window's foot until the bar is seen, the bar's sound button is clicked until the
volume slider is seen, then the slider's groove is clicked. Each step waits for what it shows on
the screen, so a loaded machine only makes it slower.

Mixed into a run of the live-view harness (its grab, pointer_to and move_click)."""
import importlib.util
import os

HERE = os.path.dirname(os.path.abspath(__file__))
_spec = importlib.util.spec_from_file_location(
    "shellrun_for_sound_controls", os.path.join(HERE, "..", "shell", "run_program_under_xvfb.py"))
_shellrun = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(_shellrun)
poll, wait_for = _shellrun.poll, _shellrun.wait_for


class SoundControls:
    def show_bar(self, rect, what):
        """Rests the pointer on the bottom band of the window until its control bar covers it."""
        x1, y1 = rect[2], rect[3]
        band = (rect[0] + 8, y1 - 22, x1 - 120, y1 - 6)
        before = self.grab("band_" + what)
        shown = lambda: self.grab("bar_" + what).differs(before, band) > 0  # noqa: E731
        self.pointer_to(x1 - 100, y1 - 8)
        if not poll(shown, 10):
            self.pointer_to(x1 - 90, y1 - 9)
            wait_for(shown, 20, "%s's control bar under the pointer" % what)

    def slider_at(self, rect):
        """The volume slider's rectangle over a window: 20 x 80, its left 30 pixels in from the
        window's right edge, its bottom 5 pixels into the bar (24 high) at the window's foot."""
        x1, y1 = rect[2], rect[3]
        return (x1 - 30, y1 - 24 + 5 - 80, x1 - 10, y1 - 24 + 5)

    def open_slider(self, rect, what, attempts=3):
        """The sound button of the window's bar shows the slider; a click on its groove gives it
        the keyboard (and a page step of 10). Returns the screen with the slider shown. On a
        loaded machine the bar may hide again before the click on its sound button arrives, so
        the click finds the picture instead: the bar is shown and the button clicked again."""
        slider = self.slider_at(rect)
        for attempt in range(attempts):
            self.show_bar(rect, what)
            before = self.grab("noslider_" + what)
            self.move_click(rect[2] - 10 - 11 - 1, rect[3] - 12)
            slider_image = poll(lambda: (lambda image: image if image.differs(before, slider) > 0 else None)(
                self.grab("slider_" + what)), 20)
            if slider_image:
                self.move_click((slider[0] + slider[2]) // 2, slider[1] + 20)
                return slider_image
            print("%s's sound button showed no volume slider (attempt %d of %d)" % (what, attempt + 1, attempts),
                  flush=True)
        _shellrun.fail("timed out waiting for %s's volume slider (%d attempts)" % (what, attempts))

    def slider_to_top(self, rect, what, attempts=3):
        """The slider opened and End pressed, until the knob is seen at its new place. On a loaded
        machine the slider may be hidden again (the window's bar handling runs late) between
        its showing and the click on its groove: the click then selects the window under it,
        End goes nowhere and the sound never goes on, so it is done again."""
        for attempt in range(attempts):
            shown = self.open_slider(rect, what)
            self.press("End")
            if poll(lambda: knob_moved(shown, self.grab("knob_" + what), self.slider_at(rect)), 20):
                return
            print("%s's volume slider did not take the click on its groove (attempt %d of %d)"
                  % (what, attempt + 1, attempts), flush=True)
        _shellrun.fail("%s's volume slider never took the click on its groove and End (%d attempts)" % (what, attempts))


def knob_moved(shown, after, slider):
    """The slider's knob moved since `shown` and the slider is still there: a few of its points
    changed (the knob's old and new place), not most of them (the picture under a slider gone)."""
    points = len(range(slider[0], slider[2], 2)) * len(range(slider[1], slider[3], 2))
    return 0 < after.differs(shown, slider) < points // 2


# Over a moving picture (a camera's ball) a change in the slider's rectangle proves nothing: a
# ball crossing it once passed for a slider shown and its knob moved, while the bar had hidden
# and the clicks had gone to the picture. These judge the live monitor's slider by its own look.
def _longest_run(image, slider, looks):
    """The longest vertical run of points that look so, in any column of the slider's rectangle."""
    x0, y0, x1, y1 = slider
    best = 0
    for x in range(x0, x1):
        run = 0
        for y in range(y0, y1):
            run = run + 1 if looks(image.at(x, y)) else 0
            best = max(best, run)
    return best


def _groove(p):
    """The light grey of the monitor slider's groove above the knob."""
    return max(p) - min(p) < 12 and 140 <= p[0] <= 240


def _filled(p):
    """The blue of its groove below the knob."""
    return p[2] > p[0] + 60 and p[2] > 150


def monitor_slider_shown(image, slider):
    """The live monitor's volume slider stands over the window: a straight stretch of its
    groove, grey or filled, runs down a column of its rectangle (no picture draws such a line)."""
    return _longest_run(image, slider, _groove) >= 25 or _longest_run(image, slider, _filled) >= 25


def monitor_knob_at_top(image, slider):
    """The live monitor slider's knob is at the top: its groove is filled from the knob down to
    the bottom (some 65 of the slider's 80 pixels)."""
    return _longest_run(image, slider, _filled) >= 55
