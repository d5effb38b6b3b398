#!/usr/bin/python3
"""A pyftpdlib server on one loopback address for the tests: an anonymous read-only home and
one read-only account. Prints "PORT n" once it listens.

By default it offers no passive mode, so a download works only over an active-mode data
connection; --passive offers EPSV and PASV, --no-epsv PASV only. --rate slows every download
to that many bytes a second. --size-answer none refuses SIZE, --size-answer false answers it
with 10 bytes whatever the file holds; --sent-log FILE appends, as each data connection
closes, the bytes it sent. Two hostile modes:
  --pasv-names ADDR  the PASV answer names ADDR, where a decoy listens on the passive port and
                     would serve "INJECTED!"; a connection to it is written to --decoy-log.
  --stray-from ADDR  in active mode the data connection comes from ADDR and carries
                     "INJECTED!" over and over instead of the file, as many bytes as it has.
"""
import argparse
import logging
import os
import re
import socket
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

INJECTED = b"INJECTED!"


def refuse_passive(self, line=""):
    self.respond("502 Passive mode is not offered here.")


def start_decoy(address, log):
    decoy = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    decoy.bind((address, 0))
    decoy.listen(4)

    def serve():
        while True:
            try:
                conn, peer = decoy.accept()
            except OSError:
                return
            with open(log, "a") as f:
                f.write("connected from %s\n" % peer[0])
            conn.sendall(INJECTED)
            conn.close()

    threading.Thread(target=serve, daemon=True).start()
    return decoy.getsockname()[1]


def stray_handler(base, source):
    """Answers PORT and EPRT, then on RETR connects to the client from `source` itself."""
    class Stray(base):
        target = None

        def ftp_PORT(self, line):
            parts = line.split(",")
            self.target = (".".join(parts[:4]), int(parts[4]) * 256 + int(parts[5]))
            self.respond("200 Active data connection noted.")

        def ftp_EPRT(self, line):
            m = re.match(r"\|(\d)\|([^|]+)\|(\d+)\|", line)
            self.target = (m.group(2), int(m.group(3)))
            self.respond("200 Active data connection noted.")

        def ftp_RETR(self, file):
            self.respond("150 File status okay. About to open data connection.")
            try:
                s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
                s.bind((source, 0))
                s.connect(self.target)
                # As many bytes as the file has, so the client cannot tell them by their count.
                size = os.path.getsize(file)
                s.sendall((INJECTED * (size // len(INJECTED) + 1))[:size])
                s.close()
            except OSError as e:
                self.respond("425 %s" % e)
                return
            self.respond("226 Transfer complete.")

    return Stray


def refuse_size(self, path):
    self.respond("502 SIZE is not offered here.")


def false_size(self, path):
    self.respond("213 10")


def counting_dtp(base, log):
    class Counting(base):
        def close(self):
            if not getattr(self, "counted", False):
                self.counted = True
                with open(log, "a") as f:
                    f.write("%d\n" % self.tot_bytes_sent)
            base.close(self)

    return Counting


def make_server(address, port, anon_home, user=None, password=None, user_home=None, rate=0, passive=False,
                no_epsv=False, pasv_names=None, decoy_log="/dev/null", stray_from=None, size_answer=None,
                sent_log=None):
    authorizer = DummyAuthorizer()
    if anon_home:
        authorizer.add_anonymous(anon_home, perm="elr")
    if user:
        authorizer.add_user(user, password, user_home or anon_home, perm="elr")
    members = {}
    if not (passive or no_epsv or pasv_names):
        members.update({"ftp_PASV": refuse_passive, "ftp_EPSV": refuse_passive})
    elif no_epsv or pasv_names:
        members["ftp_EPSV"] = refuse_passive
    if size_answer == "none":
        members["ftp_SIZE"] = refuse_size
    elif size_answer == "false":
        members["ftp_SIZE"] = false_size
    handler = type("Handler", (FTPHandler,), members)
    if stray_from:
        handler = stray_handler(handler, stray_from)
    handler.authorizer = authorizer
    handler.banner = "test server ready"
    handler.auth_failed_timeout = 0.1
    if pasv_names:
        handler.passive_ports = [start_decoy(pasv_names, decoy_log)]
        handler.masquerade_address = pasv_names
    if rate:
        dtp = type("Dtp", (ThrottledDTPHandler,), {})
        dtp.write_limit = rate
        handler.dtp_handler = dtp
    if sent_log:
        handler.dtp_handler = counting_dtp(handler.dtp_handler, sent_log)
    return FTPServer((address, port), handler)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--address", default="127.0.0.1")
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--anon-home", required=True)
    ap.add_argument("--user")
    ap.add_argument("--password")
    ap.add_argument("--user-home")
    ap.add_argument("--rate", type=int, default=0)
    ap.add_argument("--passive", action="store_true")
    ap.add_argument("--no-epsv", action="store_true")
    ap.add_argument("--pasv-names")
    ap.add_argument("--decoy-log", default="/dev/null")
    ap.add_argument("--stray-from")
    ap.add_argument("--size-answer", choices=["none", "false"])
    ap.add_argument("--sent-log")
    a = ap.parse_args()
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    server = make_server(a.address, a.port, a.anon_home, a.user, a.password, a.user_home, a.rate, a.passive,
                         a.no_epsv, a.pasv_names, a.decoy_log, a.stray_from, a.size_answer, a.sent_log)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
