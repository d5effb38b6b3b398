#!/usr/bin/python3
"""An SMTP server on 127.0.0.1 for the mail tests (aiosmtpd from Debian).

Every message it accepts is written to OUT/mail-N.json: the envelope, the decoded headers and
every leaf part with its payload in base64, parsed by Python's own e-mail package. Every login
attempt is appended to OUT/auth.log with whether the connection was encrypted. The server
prints "PORT <n>" when it listens and stops when its standard input closes.
"""
import argparse
import base64
import email
import email.header
import email.policy
import json
import os
import ssl
import sys
import threading

from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult


sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "support"))
from free_port import free_port  # noqa: E402


class Sink:
    def __init__(self, out):
        self.out = out
        self.count = 0
        self.lock = threading.Lock()

    async def handle_DATA(self, server, session, envelope):
        message = email.message_from_bytes(envelope.content, policy=email.policy.default)
        parts = []
        for part in message.walk():
            if part.is_multipart():
                continue
            payload = part.get_payload(decode=True) or b""
            parts.append({
                "content_type": part.get_content_type(),
                "filename": part.get_filename() or "",
                "disposition": part.get_content_disposition() or "",
                "payload": base64.b64encode(payload).decode("ascii"),
            })
        summary = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "subject": str(message["subject"] or ""),
            "from": str(message["from"] or ""),
            "to": [str(a) for a in message.get_all("to", [])],
            "header_names": list(message.keys()),
            "tls": session.ssl is not None,
            "parts": parts,
        }
        with self.lock:
            self.count += 1
            path = os.path.join(self.out, "mail-%d.json" % self.count)
        with open(path + ".tmp", "w", encoding="utf-8") as f:
            json.dump(summary, f)
        os.rename(path + ".tmp", path)
        return "250 OK"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--smtps", action="store_true")
    parser.add_argument("--auth", help="user:password")
    parser.add_argument("--auth-without-tls", action="store_true")
    args = parser.parse_args()

    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    auth_log = os.path.join(args.out, "auth.log")

    def authenticator(server, session, envelope, mechanism, auth_data):
        with open(auth_log, "a", encoding="utf-8") as f:
            f.write("%s tls=%d\n" % (mechanism, 1 if session.ssl is not None else 0))
        user, password = args.auth.split(":", 1)
        ok = (auth_data.login.decode() == user and auth_data.password.decode() == password)
        return AuthResult(success=ok, handled=False)

    kwargs = {}
    if args.auth:
        kwargs["authenticator"] = authenticator
        kwargs["auth_required"] = True
        kwargs["auth_require_tls"] = not args.auth_without_tls
    port = free_port()
    if args.smtps:
        controller = Controller(Sink(args.out), hostname="127.0.0.1", port=port, ssl_context=context, **kwargs)
    else:
        controller = Controller(Sink(args.out), hostname="127.0.0.1", port=port, tls_context=context,
                                require_starttls=False, **kwargs)
    # The readiness check of the controller connects without TLS; with SMTPS it cannot greet.
    if args.smtps:
        controller.ready_timeout = 5
    try:
        controller.start()
    except Exception:  # SMTPS: the plain readiness probe fails while the server runs
        if not args.smtps:
            raise
    print("PORT %d" % port, flush=True)
    sys.stdin.read()
    controller.stop()


if __name__ == "__main__":
    main()
