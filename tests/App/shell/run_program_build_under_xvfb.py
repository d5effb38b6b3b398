#!/usr/bin/env python3
"""The run command's own build (scripts/program-build.sh) carries none of the test machinery.

The program of that build is started under a private Xvfb display with the variables the
test build obeys set: ORVANE_TEST_PROBE names a path in a private folder and
ORVANE_CLOUD_EXTRA_CA the test CA that signed the cloud account double's certificate. After
the first-run dialog and the login the main window shows; nothing listens at the probe's path
(no file is there, a connection is refused, the log has no probe line). The title bar's cloud
login window, with an account typed in, logs in to the double: the program refuses the
double's certificate (the double records the broken-off handshake and no request) and says
"Login failure!!". The program then ends by its Exit command with status 0.

The build folder must have been built with ORVANE_TEST_HOOKS=OFF (its CMakeCache.txt says so);
scripts/test.sh builds it before the tests. A missing tool or build skips the run (exit 77),
under CI it fails it.
"""
import json
import os
import socket
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", "..", ".."))
sys.path.insert(0, HERE)
import run_program_under_xvfb as shell  # noqa: E402
import run_cloud_devices_under_xvfb as cloudrun  # noqa: E402

fail, poll, wait_for = shell.fail, shell.poll, shell.wait_for
PASSWORD = "Hooks-Pw-3"
CLOSE_FROM_RIGHT = (20, 20)  # the cloud login window's close button


def hooks_setting(program):
    """ORVANE_TEST_HOOKS as the program's build folder was configured with, or None."""
    cache = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(program))), "CMakeCache.txt")
    try:
        with open(cache, errors="replace") as f:
            for line in f:
                if line.startswith("ORVANE_TEST_HOOKS:"):
                    return line.strip().split("=", 1)[1]
    except OSError:
        return None
    return None


class ProgramBuildRun(shell.Run):
    def prepare(self):
        d = os.path.join(self.root, "cloud")
        os.makedirs(d, mode=0o700)
        cloudrun.make_certificates(d)
        cloud = {"app_key": cloudrun.APP_KEY, "credential": cloudrun.CREDENTIAL,
                 "accounts": [{"name": "alice", "password": PASSWORD, "auth_codes": ["code-alice"], "entries": []}]}
        cloud_file = os.path.join(d, "cloud.json")
        with open(cloud_file, "w", encoding="utf-8") as f:
            json.dump(cloud, f)
        self.requests = os.path.join(d, "requests.log")
        self.refusals = os.path.join(d, "refusals.log")
        self.peer, port = cloudrun.start_double(cloud_file, d, "--log", self.requests, "--refusals", self.refusals)
        # The program's own build reads its cloud settings beside itself only.
        cloudrun.write_cloud_settings(os.path.join(self.work, "cloudsdk.ini"), port)
        # The single-instance segment of this build has its fixed name; its key file lies in
        # the temporary folder, which is the run's own (self.tmp, in the program's TMPDIR).
        self.env.update({"ORVANE_CLOUD_EXTRA_CA": d + "/ca.pem", "ORVANE_LVKIT_CLOUD": cloud_file})

    def move_click(self, x, y):
        self.tool("xdotool", "mousemove", "--sync", str(x), str(y))
        self.tool("xdotool", "click", "1")

    def expect_no_probe(self, what):
        if os.path.lexists(self.probe_path):
            fail("%s: something is at the probe's path %s" % (what, self.probe_path))
        with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
            try:
                s.connect(self.probe_path)
            except OSError:
                return
        fail("%s: the probe's path takes connections" % what)

    def run(self):
        self.prepare()
        proc = self.first_login()
        self.expect_no_probe("with the main window up")
        with open(proc.log, errors="replace") as f:
            if "test probe" in f.read():
                fail("the program's log speaks of a test probe")

        main = self.main_window(proc.pid)[1]
        def login_window():
            self.move_click(main["X"] + cloudrun.CLOUD_BUTTON[0], main["Y"] + cloudrun.CLOUD_BUTTON[1])
            return self.window_of_size(proc.pid, 520, 550)
        found = wait_for(login_window, 60, "the cloud login window")
        g = found[1]
        self.tool("xdotool", "windowactivate", "--sync", found[0])
        for (x, y), text in ((cloudrun.LOGIN_USER, "alice"), (cloudrun.LOGIN_PASSWORD, PASSWORD)):
            self.move_click(g["X"] + x, g["Y"] + y)
            self.tool("xdotool", "key", "ctrl+a", "BackSpace")
            self.tool("xdotool", "type", "--delay", "20", text)
        self.move_click(g["X"] + cloudrun.LOGIN_BUTTON[0], g["Y"] + cloudrun.LOGIN_BUTTON[1])
        def written(path):
            return os.path.exists(path) and os.path.getsize(path) > 0
        wait_for(lambda: written(self.refusals) or written(self.requests), 120,
                 "the program to reach the double")
        if written(self.requests):
            with open(self.requests, errors="replace") as f:
                fail("the program trusted the extra CA: the double was asked\n" + f.read())
        self.answer_box(proc.pid, "the cloud login's failure", "Login failure", timeout=120)
        if written(self.requests):
            with open(self.requests, errors="replace") as f:
                fail("the program trusted the extra CA: the double was asked\n" + f.read())
        print("CHECK the extra CA is not trusted: ok", flush=True)
        # The login window's close button, at its top right corner.
        wait_for(lambda: not self.box(proc.pid), 30, "the failure's box to go")
        def closed():
            self.move_click(g["X"] + g["WIDTH"] - CLOSE_FROM_RIGHT[0], g["Y"] + CLOSE_FROM_RIGHT[1])
            return poll(lambda: found[0] not in [w for w, _ in self.windows(proc.pid)], 5)
        wait_for(closed, 60, "the cloud login window to close")
        self.expect_no_probe("after the cloud login")
        print("CHECK nothing listens at the probe's path: ok", flush=True)
        self.end(proc)
        print("PASS", flush=True)

    def cleanup(self):
        cloudrun.stop_double(getattr(self, "peer", None))
        super().cleanup()


def main():
    args = cloudrun.arguments()
    under_ci = os.environ.get("CI") == "true"
    if not os.access(args.program, os.X_OK):
        print("the run command's build is missing: %s (scripts/program-build.sh makes it)" % args.program, flush=True)
        return 1 if under_ci else 77
    hooks = hooks_setting(args.program)
    if hooks is None or hooks.upper() not in ("OFF", "0", "FALSE", "NO"):
        fail("%s was built with ORVANE_TEST_HOOKS=%s, not as the run command builds it" % (args.program, hooks))
    missing = shell.missing_tool(("Xvfb", "xdotool", "import", "convert", "identify", "openssl", "sqlite3",
                                  "tesseract"))
    if missing is not None:
        return missing
    run = ProgramBuildRun(args)
    return shell.run_to_end(run, run.run)


if __name__ == "__main__":
    sys.exit(main())
