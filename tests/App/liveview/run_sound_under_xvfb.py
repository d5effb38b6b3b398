#!/usr/bin/env python3
"""Scripted run of the program's sound under a private Xvfb display.

One simulated hik device with four channels and recordings (the playback run's device file);
each channel's stream carries a tone of its own (400 Hz + 100 Hz per channel number). The
program runs with SDL's disk audio driver, so everything it plays lands in a file that this
run reads as it grows (sound_capture). Monitor 1 plays the four channels; the sound button of
window 2 and its volume slider give channel 2's tone alone; the slider's levels 50 and 10 give
the player the level the volume conversion makes of them (volume / 100 x 65535 of 65535); the
sound follows to window 3 (channel 3's tone alone); Stop All Play leaves silence. On the
Playback page a recording of channel 1 plays with its tone once the sound of its window is
raised. The program ends by its Exit command: status 0, no sanitizer report.
Exit code 77 (skipped) when a tool is missing.
"""
import importlib.util
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PLAYBACK = os.path.join(HERE, "..", "playback", "run_playback_under_xvfb.py")
spec = importlib.util.spec_from_file_location("playbackrun", PLAYBACK)
pb = importlib.util.module_from_spec(spec)
spec.loader.exec_module(pb)
live = pb.liverun
shellrun = pb.shellrun
fail, poll, wait_for = shellrun.fail, shellrun.poll, shellrun.wait_for
sys.path.insert(0, HERE)
from sound_controls import SoundControls  # noqa: E402

CHANNELS = (1, 2, 3, 4)
HOME_TAB = (198, 29)
# Seconds of sound within which a change must be heard (the player's queue and SDL's buffer
# lie between a request and the samples it changes).
SETTLE = 20.0


def volume_share(volume):
    """The share of full level a slider value 0..100 gives: the value as the data-logic
    library converts it for the player (single precision, truncated) over the player's
    full scale."""
    import numpy
    return int(numpy.float32(volume) / numpy.float32(100.0) * numpy.float32(65535.0)) / 65535.0


class SoundRun(SoundControls, pb.Checks, live.Checks):
    def __init__(self, args):
        super().__init__(args)
        import sound_capture
        self.sc = sound_capture
        self.audio = os.path.join(self.root, "sound.raw")
        self.env.update({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.audio})
        self.capture = sound_capture.Capture(self.audio)
        self.tones = os.path.abspath(args.tones)

    def check(self, name):
        print("CHECK %s: ok" % name, flush=True)

    def prepare_devices(self):
        super().prepare_devices()
        self.sc.add_tracks(self.env["ORVANE_HCNETSDK_DEVICES"], self.tones)

    # --- what is heard -----------------------------------------------------------------
    def block(self):
        return self.capture.read(self.sc.BLOCK, 30, fail)

    def wait_heard(self, channels, what):
        """Reads the sound as it comes until a block holds exactly the tones of `channels`,
        then five blocks more of which none may hold another channel's tone and three at least
        must hold them; returns the mean amplitude of each channel's tone over those. What was written before the call (before the
        action that changes the sound) is passed over."""
        self.capture.skip()
        limit = int(SETTLE / self.sc.BLOCK)
        seen = []
        for _ in range(limit):
            found, levels = self.sc.heard(self.block(), CHANNELS)
            seen.append(found)
            if found == sorted(channels):
                break
        else:
            fail("%s: %.0f s of sound never held the tones of %s alone; heard %s"
                 % (what, SETTLE, channels, seen[-10:]))
        # A loaded machine may show a picture late and drop its sound: a block without any
        # tone is a gap, but no block may hold another channel's tone.
        total = {c: 0.0 for c in CHANNELS}
        held = 0
        for _ in range(5):
            found, levels = self.sc.heard(self.block(), CHANNELS)
            if any(c not in channels for c in found):
                fail("%s: after the tones of %s came, a block holds %s (%s)"
                     % (what, channels, found, self.sc.describe(levels)))
            if found == sorted(channels):
                held += 1
                for c in CHANNELS:
                    total[c] += levels[c]
        if held < 3:
            fail("%s: the tones of %s held only %d of 5 blocks after they came" % (what, channels, held))
        total = {c: v / held for c, v in total.items()}
        print("%s: %s" % (what, self.sc.describe(total)), flush=True)
        return total

    def wait_level(self, channel, expected, what, tolerance=0.06):
        """Reads blocks until the channel's tone stands at `expected` amplitude (within the
        tolerance, relative) in three blocks in a row."""
        self.capture.skip()
        limit = int(SETTLE / self.sc.BLOCK)
        run, last = 0, []
        for _ in range(limit):
            samples = self.block()
            value = self.sc.tone_level(samples, self.sc.tone_of(channel))
            found, _ = self.sc.heard(samples, CHANNELS, least=0.001)
            last.append(round(value, 5))
            if abs(value - expected) <= tolerance * expected and found == [channel]:
                run += 1
                if run == 3:
                    return value
            else:
                run = 0
        fail("%s: channel %d's tone never stood at %.5f; the last blocks read %s"
             % (what, channel, expected, last[-10:]))

    def wait_silence(self, what):
        """Silence: blocks that hold no tone and next to no sound, or a file that stops
        growing (the output device closed) - whichever the player does."""
        self.capture.skip()
        end = time.monotonic() + 30
        while time.monotonic() < end:
            before = self.capture.size()
            if poll(lambda: self.capture.size() - before >= self.sc.BLOCK * self.sc.RATE * self.sc.FRAME_BYTES, 3):
                samples = self.block()
                if self.sc.level(samples) < 0.002:
                    return "silent samples"
            elif self.capture.size() == before:
                return "no more samples"
        fail("%s: the sound did not fall silent" % what)

    # --- the places on the screen ----------------------------------------------------------
    def run_sound(self):
        self.prepare_devices()
        proc = self.first_login()
        wait_for(lambda: self.log_has("Login Device OK 1 "), 120, "the device's login")
        self.move_click(*live.TILE_REALTIME)
        wait_for(lambda: self.grab("monitor1").box_of(live.FRAME, live.GRID), 30, "the framed window 1")
        self.open_tree_group()
        cells = live.cells(4)
        for row in range(4):
            self.move_click(live.TREE_X, live.TREE_ROW0 + row * 18, double=True)
            wait_for(lambda: self.grab("play%d" % (row + 1)).share_near(pb.SAMPLE, live.inner(cells[row])) >= 0.5,
                     30, "channel %d playing in window %d" % (row + 1, row + 1))
        self.check("Monitor 1 plays channels 1-4 in windows 1-4")

        self.slider_to_top(cells[1], "window2")
        full = self.wait_heard([2], "window 2's sound at 100")[2]
        self.check("window 2's sound button and slider give channel 2's tone alone")
        for steps, volume in ((5, 50), (4, 10)):
            for _ in range(steps):
                self.press("Page_Down")
            expected = full * volume_share(volume)
            got = self.wait_level(2, expected, "volume %d" % volume)
            self.check("volume %d: channel 2's tone at %.5f, %.4f of its level at 100 (conversion %.4f)"
                       % (volume, got, got / full, volume_share(volume)))

        self.slider_to_top(cells[2], "window3")
        self.wait_heard([3], "window 3's sound")
        self.check("the sound follows to window 3: channel 3's tone alone")

        self.menu(proc.pid, live.centre(cells[0]), 2)  # Stop All Play
        how = self.wait_silence("Stop All Play")
        self.check("Stop All Play leaves silence (%s)" % how)

        # The Playback page: channel 1's recording at 08:30 in window 1, its sound raised.
        self.move_click(*HOME_TAB)
        wait_for(lambda: (self.move_click(*pb.TILE_PLAYBACK), poll(lambda: self.page_shown(self.grab("page")), 3))[1],
                 60, "the Playback page")
        self.tick_group()
        self.move_click(*pb.SEARCH)
        img = wait_for(lambda: (lambda i: i if pb.runs(i, pb.ROW_Y[3]) else None)(self.grab("searched")), 60,
                       "the record bars")
        self.read_ruler(img)
        self.move_click(int(self.x_of(8.5)), pb.ROW_Y[1], double=True)
        w1 = pb.WINDOWS[1]
        wait_for(lambda: self.grab("playback").share_near(pb.SAMPLE, w1) > 0.5, 30, "window 1's recording")
        self.slider_to_top(w1, "playback1")
        self.wait_heard([1], "the recording's sound")
        self.check("the recording of channel 1 plays its tone")
        self.press("Home")
        how = self.wait_silence("the playback's slider at 0")
        self.check("the playback's slider at 0 leaves silence (%s)" % how)
        self.end(proc)
        print("PASS", flush=True)


def main():
    args = shellrun.arguments("program", "register", "tones", "shots")
    missing = shellrun.missing_tool(("Xvfb", "xdotool", "import", "convert", "sqlite3", "ffmpeg", "tesseract"),
                                    modules=("numpy",))
    if missing is not None:
        return missing
    run = SoundRun(args)
    return shellrun.run_to_end(run, run.run_sound, lambda: run.grab("failure"))


if __name__ == "__main__":
    sys.exit(main())
