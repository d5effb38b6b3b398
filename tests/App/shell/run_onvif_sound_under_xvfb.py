#!/usr/bin/env python3
"""A live ONVIF camera's sound in the running program, under a private Xvfb display, from a
fresh program folder.

Peers on loopback: the Python ONVIF camera of the SDK's tests and the GStreamer RTSP server in
its live mode as the camera's stream: one pipeline shared by its clients (a moving ball in
H.264, a 1 kHz tone in G.711 mu-law at 8 kHz), behind Digest authentication, whose tracks' RTP
clocks start at random values and which a client joins in the middle of a picture group. The
program runs with SDL's disk audio driver: what it plays lands in a file read as it grows.
The operator adds the camera through "Add Device" (manufacturer "ONVIF"); after a restart the
Monitor page plays its channel in window 1 (the ball moves); window 1's sound button and its
slider at the top give the camera's tone within 2 s of the device's samples from then on, and
it stays. The program ends by its Exit command: status 0, no sanitizer report, no camera
password in a log. Exit code 77 (skipped) when a tool is missing; under CI a failure naming it,
and a missing GStreamer element fails with its name (the server says it).
"""
import os
import subprocess
import sys
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "liveview"))
import run_program_under_xvfb as base  # noqa: E402
import run_onvif_operator_under_xvfb as op  # noqa: E402
import sound_controls  # noqa: E402

live = op.live
TONE = 1000.0
# Seconds of the device's samples within which the tone must be heard once the sound is on.
TONE_WITHIN = 2.0
TONE_LEAST = 0.2   # its amplitude, of full scale (the test source plays it at 0.8)


class OnvifSoundRun(op.OnvifOperatorRun):
    def __init__(self, args):
        super().__init__(args)
        import sound_capture
        self.sc = sound_capture
        self.audio = os.path.join(self.root, "sound.raw")
        self.env.update({"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.audio})
        self.capture = sound_capture.Capture(self.audio)

    def start_peers(self):
        self.server = subprocess.Popen(["/usr/bin/python3", "-u", os.path.join(op.onvif.PEERS, "rtsp_server.py"),
                                        "--live", "--auth", "digest", "--user", "admin",
                                        "--password", op.CAMERA_PASSWORD],
                                       stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.server.stdout.readline()
        if not line.startswith("PORT "):
            base.fail("the live RTSP server did not start (its message above names what is missing)")
        self.rtsp_port = int(line.split()[1])
        # The server's lines are read all the time (a full pipe would stall it).
        threading.Thread(target=lambda: [None for _ in self.server.stdout], daemon=True).start()
        self.start_camera(op.CAMERA_PASSWORD, ["--stream-base", "rtsp://127.0.0.1:%d/stream?profile=" % self.rtsp_port])
        self.alarm_port = base.free_port()
        self.env.update({"ORVANE_ONVIFBRIDGE_ALARM_PORT": str(self.alarm_port),
                         "ORVANE_SKYVAULT_LISTEN_ADDRESS": "127.0.0.1"})

    # --- window 1 -------------------------------------------------------------------------
    def play_window1(self):
        rect = self.open_in_window1()
        self.check_tree("playing")
        area = live.inner(rect, 20)
        # The ball moves: two pictures a moment apart differ inside the window.
        first = self.snap("window1_a")
        base.wait_for(lambda: self.snap("window1_b").differs(first, area) > 0, 60, "the camera's ball moving in window 1")
        print("CHECK window 1 plays the live camera (the ball moves)", flush=True)
        return rect

    def open_sound(self, rect, attempts=3):
        """The sound button of the window's bar shows its volume slider; a click on the groove
        gives it the keyboard; End puts it at the top. Done again until the knob is seen there:
        on a loaded machine the slider may be hidden again before the click comes, which then
        selects the window and End goes nowhere."""
        x1, y1 = rect[2], rect[3]
        band = (rect[0] + 8, y1 - 22, x1 - 120, y1 - 6)
        slider = (x1 - 30, y1 - 24 + 5 - 80, x1 - 10, y1 - 24 + 5)
        for attempt in range(attempts):
            # A slider still up from the attempt before (its End came late) stays: the sound
            # button would hide it again, and the next click and End would find the picture.
            if attempt > 0:
                if sound_controls.monitor_slider_shown(self.snap("slider"), slider):
                    self.move_click((slider[0] + slider[2]) // 2, slider[1] + 20)
                    self.capture.skip()
                    self.tool("xdotool", "key", "End")
                    if base.poll(lambda: sound_controls.monitor_knob_at_top(self.snap("knob"), slider), 20):
                        return
                    print("window 1's volume slider, still shown, did not take the click on its groove "
                          "(attempt %d of %d)" % (attempt + 1, attempts), flush=True)
                    continue
            before = self.snap("band")
            self.pointer_to(x1 - 100, y1 - 8)
            if not base.poll(lambda: self.snap("bar").differs(before, band) > 0, 10):
                self.pointer_to(x1 - 90, y1 - 9)
                base.wait_for(lambda: self.snap("bar").differs(before, band) > 0, 20, "window 1's control bar")
            self.snap("noslider")
            self.move_click(x1 - 10 - 11 - 1, y1 - 12)
            if not base.poll(lambda: sound_controls.monitor_slider_shown(self.snap("slider"), slider), 20):
                # The bar hid again before the click came, which then went to the picture.
                print("window 1's sound button showed no volume slider (attempt %d of %d)"
                      % (attempt + 1, attempts), flush=True)
                continue
            self.move_click((slider[0] + slider[2]) // 2, slider[1] + 20)
            self.capture.skip()
            self.tool("xdotool", "key", "End")
            if base.poll(lambda: sound_controls.monitor_knob_at_top(self.snap("knob"), slider), 20):
                return
            print("window 1's volume slider did not take the click on its groove (attempt %d of %d)"
                  % (attempt + 1, attempts), flush=True)
        base.fail("window 1's volume slider never took the click on its groove and End (%d attempts)" % attempts)

    def hear_tone(self):
        """Blocks of the device's samples from the sound's switch on: the tone within
        TONE_WITHIN seconds of them, then in most of the next blocks."""
        blocks = int(TONE_WITHIN / self.sc.BLOCK)
        levels = []
        for n in range(blocks):
            level = self.sc.tone_level(self.capture.read(self.sc.BLOCK, 30, base.fail), TONE)
            levels.append(round(level, 3))
            if level >= TONE_LEAST:
                break
        else:
            base.fail("no 1 kHz tone in the first %.1f s of sound after window 1's sound went on: %s"
                      % (TONE_WITHIN, levels))
        at = (n + 1) * self.sc.BLOCK
        held = sum(1 for _ in range(10)
                   if self.sc.tone_level(self.capture.read(self.sc.BLOCK, 30, base.fail), TONE) >= TONE_LEAST)
        if held < 8:
            base.fail("the tone came after %.1f s of sound but held only %d of the next 10 blocks" % (at, held))
        print("CHECK the camera's tone heard %.1f s into the sound of window 1 (within %.1f s), then %d of 10 blocks"
              % (at, TONE_WITHIN, held), flush=True)

    def camera_sound_on(self):
        """The camera added through the form, the program started again on the Monitor page,
        window 1 playing the camera with its sound on and the tone heard; returns the program
        (the sound bench measures it from here)."""
        self.start_peers()
        proc = self.first_login()
        self.proc = proc
        self.add_camera(proc)
        self.end(proc)

        self.set_config("system", "initialpage", 1)
        proc = self.login_again("monitor", "the login after the restart")
        base.wait_for(lambda: "Login Device OK %d " % self.device in self.read(self.logs[-1]), 120,
                      "the stored camera's login after the restart")
        rect = self.play_window1()
        self.open_sound(rect)
        self.hear_tone()
        return proc

    def run(self):
        self.finish(self.camera_sound_on())
        print("PASS", flush=True)


if __name__ == "__main__":
    sys.exit(op.main_of(OnvifSoundRun, modules=("numpy",)))
