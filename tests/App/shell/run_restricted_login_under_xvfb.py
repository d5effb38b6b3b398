#!/usr/bin/env python3
"""The workspace of the last run reopened for a user with fewer rights, in the running program.

The administrator names himself at the first run. Every page code of the page table is then
stored as open in basedata.db (table openmoudle), the user management page as the one shown
last, and system/initialpage is 2 (reopen every page). The administrator logs in: every page
comes back (the save job stores them all again) and no notice is shown. A user with only
the Preview right logs in on the same workspace: after the main window shows, one notice
"Has no enough right!" is read and answered, the pages he may not open stay closed (the save
job stores only the others), no second notice follows, and the program goes on until its
Exit command, its exit status 0 and its log free of sanitizer reports.
"""
import os
import subprocess
import time
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_program_under_xvfb as harness  # noqa: E402

# The page codes of the main window's page table (the home page, 1, is never stored).
EVERY_PAGE = list(range(2, 23))
USER_MANAGE = 18
# The pages a user with only the Preview right may not open: e-map, event centre,
# playback, event history, plan and resource configuration, user management.
REFUSED_TO_PREVIEW = {2, 7, 8, 9, 10, 11, 18}
PREVIEW_RIGHT = 1
NOTICE = "Has no enough right"


class RestrictedLoginRun(harness.Run):
    def main_window(self, pid):
        # Pages restored as windows of their own are large too: the main window covers the
        # screen's width.
        for wid, g in self.windows(pid):
            if g["WIDTH"] >= harness.SCREEN[0]:
                return wid, g
        return None

    def basedata(self, statement):
        result = subprocess.run(["sqlite3", "-cmd", ".timeout 10000", os.path.join(self.work, "basedata.db"),
                                 statement], capture_output=True, text=True)
        if result.returncode != 0:
            harness.fail("sqlite3 basedata.db: %s" % result.stderr.strip())
        return result.stdout.strip()

    def store_every_page(self):
        rows = "".join("insert into openmoudle (moudle) values (%d);" % code for code in EVERY_PAGE)
        self.basedata("delete from openmoudle;" + rows +
                      "insert or replace into config (id, configvalue) values (1, %d);" % USER_MANAGE)
        return int(self.basedata("select max(id) from openmoudle"))

    def stored_pages_after(self, seeded, what, expected):
        """The open pages the program's save job stored once it rewrote the seeded rows. The job
        runs every few seconds while the restore opens page after page, so an early pass stores
        only the pages open so far: the wait ends when a pass stores the expected pages, and
        otherwise reports what the last pass stored."""
        seen = []

        def stored():
            if not (int(self.basedata("select coalesce(max(id), 0) from openmoudle") or 0) > seeded
                    or self.basedata("select count(*) from openmoudle") == "0"):
                return False
            seen[:] = sorted(int(v) for v in self.basedata("select moudle from openmoudle").split())
            return seen == expected

        end = time.monotonic() + 90
        while time.monotonic() < end and not stored():
            time.sleep(0.2)
        return seen

    def log_in_as(self, name):
        path = os.path.join(self.work, "loginconfig.txt")
        with open(path) as f:
            lines = f.read().split("\n")
        lines[0] = lines[0][:2] + name
        with open(path, "w") as f:
            f.write("\n".join(lines))

    def run(self):
        first = self.first_login()
        harness.wait_for(lambda: "openmoudle" in self.basedata(".tables").split(), 60, "the workspace tables")
        self.end(first)
        self.set_config("system", "initialpage", 2)

        # The administrator gets every page back, without a notice.
        seeded = self.store_every_page()
        admin = self.start("admin")
        self.login_with_kept_password(admin, "the administrator's login")
        harness.wait_for(lambda: self.main_window(admin.pid), 90, "the administrator's main window")
        pages = self.stored_pages_after(seeded, "administrator", EVERY_PAGE)
        print("the administrator's pages: %s" % pages, flush=True)
        if pages != EVERY_PAGE:
            harness.fail("the administrator got back %s, not every page %s" % (pages, EVERY_PAGE))
        self.settle()
        self.expect_no_box(admin.pid, "the administrator's start")
        self.end(admin)

        # A user with only the Preview right on the same workspace.
        self.tool("sqlite3", os.path.join(self.work, "db_log.db"),
                  "insert into table_user (name, password, role, right) select 'viewer', password, 0, %d "
                  "from table_user where name = 'admin'" % PREVIEW_RIGHT)
        self.log_in_as("viewer")
        seeded = self.store_every_page()
        viewer = self.start("viewer")
        self.login_with_kept_password(viewer, "the viewer's login")
        main = harness.wait_for(lambda: self.main_window(viewer.pid), 90, "the viewer's main window")[1]
        self.shot_painted("restricted_main.png", main, "the viewer's main window")
        self.answer_box(viewer.pid, "the rights notice after the start", NOTICE, timeout=60)
        expected = [code for code in EVERY_PAGE if code not in REFUSED_TO_PREVIEW]
        pages = self.stored_pages_after(seeded, "viewer", expected)
        print("the viewer's pages: %s" % pages, flush=True)
        if pages != expected:
            harness.fail("the viewer got back %s, not %s" % (pages, expected))
        self.settle()
        self.expect_no_box(viewer.pid, "after the one rights notice")
        if viewer.poll() is not None:
            harness.fail("the program ended after the viewer's login (status %s)" % viewer.returncode)
        self.end(viewer)
        self.expect_no_sanitizer_reports()
        print("PASS", flush=True)


if __name__ == "__main__":
    sys.exit(harness.main_of(RestrictedLoginRun))
