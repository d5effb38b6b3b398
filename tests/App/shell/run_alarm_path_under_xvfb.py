#!/usr/bin/env python3
"""The alarm path of the running program Orvane under a private Xvfb display.

A fresh program folder as the build makes it; a simulated hik device (the hik SDK stand-in's
device file) seeded into the device database with the sqlite3 tool, with a subscription of
its first channel that speaks and mails, and the mail settings pointing at aiosmtpd on
127.0.0.1. The program starts, the operator logs in, the device logs in by itself, and its
control FIFO raises a motion alarm: the program stores it (its row in db_alarm.db, read with
the sqlite3 tool), counts it (the status bar's counters, read from screenshots by tesseract,
go from 0 to 1 in "Total" and in the counter of the stored level), speaks it (the SDL disk
audio driver writes the speech, sox finds it non-silent) and mails it (aiosmtpd receives it).
Then the device
raises storms of 1,000 alarms on two subscribed channels: once each storm is stored and its
grace time has passed (the core clock is moved past it through its shift file rather than
waited out) and every notice is released, the program answers at its test probe with the
heap bytes it holds; a storm may leave nothing behind (the median growth per alarm over the
storms after the first ones stays within a few bytes).

Exit code 77 (skipped) when Xvfb, xdotool, ImageMagick, tesseract, sqlite3, sox or aiosmtpd is
missing.
"""
import array
import email
import email.policy
import math
import os
import signal
import statistics
import subprocess
import sys
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_program_under_xvfb as harness  # noqa: E402

DEVICE_ID = 7
DEVICE_PORT = 8000
DEVICE_PASSWORD = "dev-Pa55"
SAMPLE_RATE = 22050  # espeak-ng's rate; the speech sink opens the audio device with it
ALARMS = 1000
# The first storms only bring the program to its steady state: the alarm list's rows, the
# tables that grow by doubling and the allocator's own books reach the size a storm needs. Two
# are enough once SQLite's page caches are left out of the reading (see held_bytes).
WARM_UP_STORMS = 2
# The memory judgement: what the program holds after each of these storms, once every notice is
# released, read from the allocator's count of live heap bytes at the program's test probe. That
# count is what the program holds, not what the allocator keeps for reuse (the sanitizer's
# quarantine and caches, glibc's free lists) or the pages it has not handed back, so unlike the
# resident size it does not move with the allocator's caching or with the machine's load, and
# it is read at an event (the last notice released), not after a time. Something kept for every
# alarm adds to every storm's step; a one-off growth (a table doubling) or release moves a
# single step; so the judgement is on the median step per alarm. Over 60 runs under the
# sanitizers, six at a time, the steps moved by -65 to +6 kB a storm (now and then a one-off release
# of up to 2.5 MB), the median by -13 to -4 bytes an alarm; a 256-byte record kept for every
# alarm makes it 251.
MEASURED_STORMS = 5
HELD_BYTES_PER_ALARM_BOUND = 32
# How far the core clock is moved to take dispatched notices past the 30 s the program keeps
# them for late receivers.
GRACE_SECONDS = 35
# The status bar's height (its background picture) and the counter each alarm level adds to.
STATUS_BAR_HEIGHT = 40
LEVEL_COUNTERS = {1: "Notice", 2: "Normal", 3: "Important", 4: "Alarm"}
ARMED_WEEK = "X'" + "af" * (7 * 96) + "'"


class MailSink:
    """aiosmtpd on 127.0.0.1; every message's subject, kept in arrival order."""

    def __init__(self):
        from aiosmtpd.controller import Controller
        self.subjects = []
        self.lock = threading.Lock()
        sink = self

        class Handler:
            async def handle_DATA(self, server, session, envelope):
                message = email.message_from_bytes(envelope.content, policy=email.policy.default)
                with sink.lock:
                    sink.subjects.append(str(message["subject"] or ""))
                return "250 OK"

        self.port = harness.free_port()
        self.controller = Controller(Handler(), hostname="127.0.0.1", port=self.port)
        self.controller.start()

    def received(self):
        with self.lock:
            return list(self.subjects)

    def stop(self):
        self.controller.stop()


class AlarmRun(harness.Run):
    def __init__(self, args):
        super().__init__(args)
        self.fifo = os.path.join(self.root, "hik-control")
        self.calls = os.path.join(self.root, "hik-calls.log")
        self.speech = os.path.join(self.root, "speech.raw")
        self.clock_shift = os.path.join(self.root, "core-clock-shift")
        self.shifted = 0
        devices = os.path.join(self.root, "hik-devices.txt")
        with open(devices, "w") as f:
            f.write("[device]\naddress = 127.0.0.1\nport = %d\nuser = admin\npassword = %s\n"
                    "serial = SIM-ALARM\nanalog_channels = 4\nfirst_analog = 1\nalarm_repeat_ms = 600000\n"
                    % (DEVICE_PORT, DEVICE_PASSWORD))
        self.env.update({
            "ORVANE_HCNETSDK_DEVICES": devices, "ORVANE_HCNETSDK_CONTROL": self.fifo,
            "ORVANE_HCNETSDK_CALLLOG": self.calls,
            "ORVANE_HIKDEVICE_ALARM_LISTEN": "127.0.0.1:%d" % harness.free_port(),
            "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.speech, "SDL_DISKAUDIODELAY": "1",
            "ORVANE_CORE_CLOCK_SHIFT_FILE": self.clock_shift,
        })
        self.mail = MailSink()

    def db(self, name, statement):
        # The program may hold the database's write lock a moment: wait for it.
        result = subprocess.run(["sqlite3", "-cmd", ".timeout 5000", os.path.join(self.work, name), statement],
                                capture_output=True, text=True)
        if result.returncode != 0:
            harness.fail("sqlite3 %s: %s" % (name, result.stderr.strip()))
        return result.stdout.strip()

    def call_log(self):
        try:
            with open(self.calls, errors="replace") as f:
                return f.read()
        except OSError:
            return ""

    def control(self, *lines):
        # The SDK creates the FIFO when it starts and keeps it open for reading, so opening
        # it never blocks; a write waits while the FIFO is full.
        fd = os.open(self.fifo, os.O_WRONLY)
        try:
            data = "".join(line + "\n" for line in lines).encode()
            while data:
                data = data[os.write(fd, data):]
        finally:
            os.close(fd)

    def held_bytes(self, what):
        """The heap bytes the program holds once every record is dispatched and every notice
        released, less SQLite's page caches: each fills as its database grows, up to its
        connection's cache size (about 12,000 alarms here, 170 bytes an alarm until then), so
        with them the program would need a warm-up of a dozen storms to reach its steady
        state."""
        def released():
            figures = self.program_figures()
            return figures["pending_records"] == 0 and figures["grace_notices"] == 0 and figures
        figures = harness.wait_for(released, 60, "the notices to be released " + what)
        return figures["live_heap_bytes"] - figures["sqlite_page_cache_bytes"]

    def alarm_rows(self):
        return int(self.db("db_alarm.db", "select count(*) from table_alarm where dev=%d" % DEVICE_ID))

    def stored_alarms(self, expected):
        """The alarm rows once they reach the expected count; a generous wait, so that a busy
        machine only slows the storing, and the count when it never gets there."""
        seen = {"rows": 0}

        def stored():
            seen["rows"] = self.alarm_rows()
            return seen["rows"] >= expected

        if harness.poll(stored, 180) is None:
            harness.fail("%d of %d alarm rows stored in db_alarm.db" % (seen["rows"], expected))
        return seen["rows"]

    def past_grace(self, proc):
        """Moves the core clock past the grace of every notice dispatched so far and waits
        for the program's log to say it has read the shift; the notice tick that releases
        expired notices runs every 100 ms, and held_bytes waits until it has released them all."""
        self.shifted += GRACE_SECONDS
        with open(self.clock_shift + ".new", "w") as f:
            f.write("%d\n" % self.shifted)
        os.replace(self.clock_shift + ".new", self.clock_shift)
        line = "core clock: %d s ahead of the system clock" % self.shifted

        def read_shift():
            with open(proc.log, errors="replace") as f:
                return line in f.read()
        harness.wait_for(read_shift, 60, "the program to read the clock shift (%r in its log)" % line)

    def status_counters(self, pid, shot):
        """The status bar's counters as they read in a screenshot: {"Total": n, "Alarm": n, ...}.
        The bar is the bottom strip of the main window, its counters at its left."""
        _, g = self.main_window(pid)
        return self.read_counters(shot, (g["X"], g["Y"] + g["HEIGHT"] - STATUS_BAR_HEIGHT, 600, STATUS_BAR_HEIGHT))

    def speech_rms(self):
        """The RMS of the loudest quarter second of the speech device's output. The disk device
        writes silence whenever nothing is spoken, so over the whole file a spoken alarm is
        diluted by every second the device stayed open before it (long on a loaded machine)."""
        if not os.path.exists(self.speech) or os.path.getsize(self.speech) < SAMPLE_RATE:
            return 0.0
        # Read on from where the last call stopped: whole quarter seconds only.
        window = SAMPLE_RATE // 4
        done = getattr(self, "_speech_read", 0)
        loudest = getattr(self, "_speech_loudest", 0.0)
        if os.path.getsize(self.speech) < done:  # a new program run began the file again
            done, loudest = 0, 0.0
        with open(self.speech, "rb") as f:
            f.seek(done)
            data = f.read()
        whole = len(data) // (2 * window) * (2 * window)
        samples = array.array("h")
        samples.frombytes(data[:whole])
        if sys.byteorder != "little":
            samples.byteswap()
        for start in range(0, len(samples), window):
            block = samples[start:start + window]
            loudest = max(loudest, math.sqrt(sum(v * v for v in block) / window) / 32768.0)
        self._speech_read, self._speech_loudest = done + whole, loudest
        return loudest

    def first_run_and_login(self):
        proc = self.first_login()
        # The start-up splash is as wide as the main window: the run is ended only once the
        # start-up has made the tables the tests seed.
        for name, table in (("db_device.db", "DeviceTable"), ("basedata.db", "emailconfig"),
                            ("db_subscribe.db", "AlarmParameter")):
            path = os.path.join(self.work, name)
            harness.wait_for(lambda: os.path.exists(path) and subprocess.run(
                ["sqlite3", "-cmd", ".timeout 5000", path, "select count(*) from sqlite_master where name='%s'" % table],
                capture_output=True, text=True).stdout.strip() == "1", 90, "%s in %s" % (table, name))
        return proc

    def seed(self):
        # The device, as the resource page would have added it: a hik device (maker 3) whose
        # password an older version kept in clear.
        self.db("db_device.db", "insert into DeviceTable values (%d,'Gate','127.0.0.1',%d,'admin','%s',0,'',3,1,1,"
                "'',4,0,0,0,0,'');" % (DEVICE_ID, DEVICE_PORT, DEVICE_PASSWORD))
        # Channel 1 speaks and mails its motion alarms; channels 2 and 3 are subscribed without
        # actions, so their alarms are accepted, dispatched and released.
        rows = []
        for channel, sound, mail in ((1, 1, 1), (2, 0, 0), (3, 0, 0)):
            key = DEVICE_ID * 10000 + channel * 10 + 1
            rows.append("insert into AlarmSubscribe values (1,%d,0,%d,1);" % (DEVICE_ID, channel))
            rows.append("insert into AlarmParameter values (1,%d,%d,3,%s,1,%d,0,%d,0,0,0);"
                        % (DEVICE_ID, key, ARMED_WEEK, sound, mail))
        self.db("db_subscribe.db", "".join(rows))
        self.db("basedata.db", "delete from emailconfig; insert into emailconfig values (1,'Orvane','127.0.0.1',"
                "'guard@example.test','',%d,'vms@example.test','','Orvane',5);" % self.mail.port)

    def seeded_after_first_run(self):
        """The first run made the program's stores, which are then seeded."""
        first = self.first_run_and_login()
        self.end(first)
        for name in ("db_device.db", "db_subscribe.db", "basedata.db"):
            if not os.path.exists(os.path.join(self.work, name)):
                harness.fail(name + " was not made by the first run")
        self.seed()

    def start_armed(self, name):
        """The program started again and logged in, the device logged in with its alarms armed:
        the process and the main window's geometry."""
        proc = self.start(name)
        self.login_with_kept_password(proc, "the login dialog")
        main = harness.wait_for(lambda: self.main_window(proc.pid), 90, "the main window")[1]
        harness.wait_for(lambda: "NET_DVR_SetupAlarmChan_V30" in self.call_log(), 120,
                         "the device to log in and arm its alarms")
        return proc, main

    def run(self):
        self.seeded_after_first_run()
        proc, _ = self.start_armed("alarms")
        sealed = self.db("db_device.db", "select passwd from DeviceTable where deviceId=%d" % DEVICE_ID)
        if not sealed.startswith("$orvsec1$"):
            harness.fail("the device password is still kept in clear")
        self.shot("10_alarm_path_before.png")
        before = self.status_counters(proc.pid, "10_alarm_path_before.png")
        if before.get("Total") != 0:
            harness.fail("the status bar counts alarms before any was raised: %r" % before)

        # One motion alarm on channel 1: spoken and mailed, stored and counted.
        self.control("alarm 127.0.0.1 motion 1 start")
        harness.wait_for(lambda: self.db("db_alarm.db", "select count(*) from table_alarm where dev=%d"
                                         % DEVICE_ID) == "1", 120, "the alarm row in db_alarm.db")
        subjects = harness.wait_for(lambda: self.mail.received(), 120, "the alarm mail")
        if "Motion" not in subjects[0]:
            harness.fail("unexpected alarm mail subject: " + subjects[0])
        rms = harness.wait_for(lambda: self.speech_rms() > 0.01 and self.speech_rms(), 120, "the spoken alarm")
        print("alarm mail %r, speech RMS %.3f" % (subjects[0], rms), flush=True)
        self.control("alarm 127.0.0.1 motion 1 end")
        level = int(self.db("db_alarm.db", "select alarmlevel from table_alarm where dev=%d" % DEVICE_ID))
        word = LEVEL_COUNTERS.get(level)
        if word is None:
            harness.fail("the stored alarm has level %d, which no counter shows" % level)

        def counted():
            self.shot("11_alarm_path_after.png")
            after = self.status_counters(proc.pid, "11_alarm_path_after.png")
            return after if after.get("Total") == 1 and after.get(word) == 1 else None
        after = harness.wait_for(counted, 60, "the status bar to count the alarm")
        print("status bar before %r, after %r" % (before, after), flush=True)

        # Alarms that come and go: each message of a channel ends the other's alarm, so every
        # command below is one accepted alarm start.
        def storm(count, rows):
            lines = []
            for i in range(count):
                channel = 2 + i % 2
                lines += ["alarm 127.0.0.1 motion %d start" % channel, "alarm 127.0.0.1 motion %d end" % channel]
            last = "control alarm 127.0.0.1 motion %d end" % (2 + (count - 1) % 2)
            raised = self.call_log().count(last) + 1
            self.control(*lines)
            harness.wait_for(lambda: self.call_log().count(last) >= raised, 120, "the device to raise the alarms")
            # Every alarm handled before the clock moves: a notice dispatched afterwards would
            # start its grace on the moved clock.
            stored = self.stored_alarms(rows + count)
            print("%d of %d alarms stored" % (stored - rows, count), flush=True)
            # Every start is its own alarm: none may be lost or merged with another.
            if stored - rows != count:
                harness.fail("%d of %d alarms stored in db_alarm.db" % (stored - rows, count))
            self.past_grace(proc)
            return stored

        rows = 1
        for _ in range(WARM_UP_STORMS):
            rows = storm(ALARMS, rows)
        held = [self.held_bytes("after the warm-up")]
        for i in range(MEASURED_STORMS):
            rows = storm(ALARMS, rows)
            held.append(self.held_bytes("after storm %d" % (i + 1)))
        steps = [b - a for a, b in zip(held, held[1:])]
        per_alarm = statistics.median(steps) / ALARMS
        print("heap held after each storm: %s bytes; steps %s; median %.1f bytes an alarm"
              % (held, steps, per_alarm), flush=True)
        if per_alarm > HELD_BYTES_PER_ALARM_BOUND:
            harness.fail("the program holds %.1f bytes more for every alarm (storm steps %s bytes)" % (per_alarm, steps))
        if proc.poll() is not None:
            harness.fail("the program ended during the alarms")
        self.end(proc)
        print("PASS", flush=True)

    def cleanup(self):
        self.mail.stop()
        super().cleanup()


ALARM_RUN_TOOLS = ("Xvfb", "xdotool", "import", "convert", "tesseract", "sqlite3", "sox")


def main_of(run_class):
    """The main of a run over this run's device and mail server: the command line, the tools
    and the mail server's module (exit code 77, or a failure under CI, when one is missing),
    then run_class's run to the end, with the device's calls shown when it fails."""
    signal.signal(signal.SIGPIPE, signal.SIG_DFL)
    args = harness.arguments("program", "shots")
    missing = harness.missing_tool(ALARM_RUN_TOOLS, ("aiosmtpd",))
    if missing is not None:
        return missing
    run = run_class(args)

    def evidence():
        print("---- hik calls", flush=True)
        print(run.call_log()[-3000:], flush=True)
    return harness.run_to_end(run, run.run, evidence)


if __name__ == "__main__":
    sys.exit(main_of(AlarmRun))
