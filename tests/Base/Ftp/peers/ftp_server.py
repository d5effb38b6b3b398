#!/usr/bin/python3
"""A pyftpdlib server on one loopback address for the tests: an anonymous read-only home and
one read-only account, active mode only. Prints "PORT n" once it listens; --rate slows every transfer to that
many bytes a second, so a test can cut one off half way."""
import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def make_server(address, port, anon_home, user=None, password=None, user_home=None, rate=0):
    authorizer = DummyAuthorizer()
    if anon_home:
        authorizer.add_anonymous(anon_home, perm="elr")
    if user:
        authorizer.add_user(user, password, user_home or anon_home, perm="elr")
    # Passive mode is refused, so a download works only over an active-mode data connection.
    def refuse_passive(self, line=""):
        self.respond("502 Passive mode is not offered here.")

    handler = type("Handler", (FTPHandler,), {"ftp_PASV": refuse_passive, "ftp_EPSV": refuse_passive})
    handler.authorizer = authorizer
    handler.banner = "test server ready"
    handler.auth_failed_timeout = 0.1
    if rate:
        dtp = type("Dtp", (ThrottledDTPHandler,), {})
        dtp.read_limit = rate
        handler.dtp_handler = dtp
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
    a = ap.parse_args()
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    server = make_server(a.address, a.port, a.anon_home, a.user, a.password, a.user_home, a.rate)
    print("PORT %d" % server.socket.getsockname()[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
