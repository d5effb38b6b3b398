#!/usr/bin/env python3
"""Spoken alarms of the running program Orvane on a machine without a sound device, under a
private Xvfb display.

The alarm path's device and subscription (run_alarm_path_under_xvfb.py: channel 1 speaks and
mails its motion alarms, and here channels 2 and 3 do too), with SDL given a sound driver that
does not exist, as on a machine without a sound card. A motion alarm comes on each of the three
channels, one after the other; each is mailed (aiosmtpd receives it, which is also the sign that
its speech, queued before the mail, has been tried).
The program says once that the sound device cannot be used, not at every alarm.

Exit code 77 (skipped) when Xvfb, xdotool, ImageMagick, tesseract, sqlite3, sox or aiosmtpd is
missing.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_alarm_path_under_xvfb as alarmpath  # noqa: E402

harness = alarmpath.harness
ALARMS = 3


class NoSoundRun(alarmpath.AlarmRun):
    def __init__(self, args):
        super().__init__(args)
        self.env["SDL_AUDIODRIVER"] = "orvane-no-sound-card"

    def seed(self):
        super().seed()
        self.db("db_subscribe.db", "update AlarmParameter set %s = 1, %s = 1;" % self.sound_and_mail_columns())

    def sound_and_mail_columns(self):
        """The names of AlarmParameter's sound and mail columns (the seed fills them by place)."""
        names = [row.split("|")[1] for row in self.db("db_subscribe.db", "pragma table_info(AlarmParameter)").splitlines()]
        return names[6], names[8]

    def run(self):
        self.seeded_after_first_run()
        proc, _ = self.start_armed("alarms")
        for n in range(1, ALARMS + 1):
            self.control("alarm 127.0.0.1 motion %d start" % n)
            harness.wait_for(lambda: len(self.mail.received()) >= n, 120, "channel %d's alarm mail" % n)
        with open(proc.log, errors="replace") as f:
            told = [line for line in f if "speech:" in line]
        print("speech lines: %r" % told, flush=True)
        if len(told) != 1:
            harness.fail("%d alarms told the missing sound device %d times: %r" % (ALARMS, len(told), told))
        print("ok - %d spoken alarms without a sound device tell it once" % ALARMS, flush=True)
        self.end(proc)
        self.expect_no_sanitizer_reports()
        print("PASS", flush=True)


if __name__ == "__main__":
    sys.exit(alarmpath.main_of(NoSoundRun))
