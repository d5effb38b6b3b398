#!/usr/bin/python3
"""The cloud account service and picture store that cloudsdk talks to, on 127.0.0.1.

HTTPS (certificate and key given) serves:
  POST /flying/sysAppUser/appLogin   {"loginAccount", "password" (MD5 hex)} from the cloud
       file's accounts ("name", "password", "auth_codes"); an account's "login_answer"
       picks another answer: "500", "missing" (no resultCode), "notjson", "silent" (never
       answers within the client's limit)
  GET  /pictures/NAME                the file NAME of the picture folder (404 when absent)
  GET  /slow/NAME                    the same, after a stall longer than any client limit
  GET  /oversized                    21 MiB of bytes
Every request line is appended to the request log given with --log (without bodies), and
every connection a client gave up on before its first request (a handshake it broke off, or
one it closed once its own check of the certificate failed) to the file given with --refusals.
Prints "PORT n" once it listens.
"""
import argparse
import hashlib
import http.server
import json
import os
import socketserver
import ssl
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def parse_request(self):
        self.requests_seen = getattr(self, "requests_seen", 0) + 1
        return super().parse_request()

    def handle(self):
        super().handle()
        if not getattr(self, "requests_seen", 0) and self.server.refusals:
            with self.server.lock, open(self.server.refusals, "a") as out:
                out.write("closed before a request\n")

    def record(self):
        if self.server.log:
            with self.server.lock, open(self.server.log, "a") as log:
                log.write("%s %s\n" % (self.command, self.path.split("?")[0]))

    def answer(self, code, body, kind="application/json"):
        self.send_response(code)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        self.record()
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length)
        if self.path.split("?")[0] != "/flying/sysAppUser/appLogin":
            return self.answer(404, b"{}")
        try:
            request = json.loads(raw.decode("utf-8"))
        except ValueError:
            return self.answer(400, b"{}")
        with open(self.server.cloud, encoding="utf-8") as f:
            cloud = json.load(f)
        for account in cloud.get("accounts", []):
            if account.get("name") != request.get("loginAccount"):
                continue
            mode = account.get("login_answer", "")
            if mode == "silent":
                time.sleep(30)
                return
            if mode == "notjson":
                return self.answer(200, b"<html>maintenance</html>", "text/html")
            if mode == "missing":
                return self.answer(200, json.dumps({"resultData": {}}).encode())
            if mode == "500":
                return self.answer(200, json.dumps({"resultCode": 500, "resultMsg": "server busy"}).encode())
            digest = hashlib.md5(account.get("password", "").encode("utf-8")).hexdigest()
            if request.get("password") != digest:
                break
            # "issued_code": a code the double hands out that the kit does not accept.
            code = account.get("issued_code") or (account.get("auth_codes") or [""])[0]
            body = {"resultCode": 200, "resultData": {"apiKey": "key", "token": "token-" + account["name"],
                                                       "authCode": code}}
            return self.answer(200, json.dumps(body).encode())
        return self.answer(200, json.dumps({"resultCode": 401, "resultMsg": "wrong account or password"}).encode())

    def do_GET(self):
        self.record()
        path = self.path.split("?")[0]
        if path == "/oversized":
            size = 21 * 1024 * 1024
            self.send_response(200)
            self.send_header("Content-Type", "image/jpeg")
            self.send_header("Content-Length", str(size))
            self.end_headers()
            chunk = b"\xff" * 65536
            try:
                for _ in range(size // len(chunk)):
                    self.wfile.write(chunk)
            except OSError:
                pass
            return
        for prefix, stall in (("/pictures/", 0), ("/slow/", 30)):
            if path.startswith(prefix):
                name = os.path.basename(path[len(prefix):])
                file = os.path.join(self.server.pictures or "", name)
                if not name or not os.path.isfile(file):
                    return self.answer(404, b"not found", "text/plain")
                time.sleep(stall)
                with open(file, "rb") as f:
                    return self.answer(200, f.read(), "image/jpeg")
        return self.answer(404, b"not found", "text/plain")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        # A client that refuses the certificate ends the handshake: expected, not a fault.
        error = sys.exc_info()[1]
        if self.refusals and isinstance(error, ssl.SSLError):
            with self.lock, open(self.refusals, "a") as out:
                out.write("handshake %s\n" % error)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cloud", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--pictures")
    parser.add_argument("--log")
    parser.add_argument("--refusals")
    args = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.cloud = args.cloud
    server.pictures = args.pictures
    server.log = args.log
    server.refusals = args.refusals
    server.lock = threading.Lock()
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True, do_handshake_on_connect=False)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    # Ends when the test closes our standard input.
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
