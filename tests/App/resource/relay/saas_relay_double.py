#!/usr/bin/python3
"""A stand-in for the cloud relay of cloud devices' web pages, with a fake device page.

It listens on 127.0.0.1 (path /socket), answers a session open (kind 0) with kind 5
{"result":true}, a close (kind 1) with kind 6, and relays each kind-4 request to a local
HTTP server that plays the device's pages, sending its answer back in pieces of at most
16 KiB numbered 0, 1, ... with -1 on the last. On command it reports the device offline or
refuses the session with a text. Prints "relay RELAY_PORT device DEVICE_PORT" when ready;
writes every session JSON it receives to --sessions (one per line, compacted), and with
--requests every request it relays to the device ({"raw": the bytes as Latin-1}, one a line).
With --token it also plays the cloud host's account service (plain HTTP): a POST to
/flying/sysUser/login answers that session token, a POST to /flying/sysUser/logout answers {};
the line then ends in "account ACCOUNT_PORT".
"""
import argparse
import asyncio
import http.server
import json
import struct
import sys
import threading

import websockets

PIECE = 16 * 1024


def page_bytes(size):
    # A deterministic body: the test compares what passed the proxy with a direct fetch.
    pattern = bytes((i * 7 + i // 256) % 256 for i in range(65536))
    return (pattern * (size // len(pattern) + 1))[:size]


class DevicePage(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def log_message(self, *args):
        pass

    def send_body(self, body, kind="application/octet-stream"):
        self.send_response(200)
        self.send_header("Content-Type", kind)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        if self.path == "/big":
            self.send_body(page_bytes(200 * 1024), "text/html")
        elif self.path == "/file":
            self.send_body(page_bytes(50 * 1024 * 1024))
        else:
            self.send_body(b"<html>device</html>", "text/html")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.send_body(self.rfile.read(length))


class AccountService(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"
    token = ""

    def log_message(self, *args):
        pass

    def do_POST(self):
        self.rfile.read(int(self.headers.get("Content-Length", "0")))
        path = self.path.split("?")[0]
        if path == "/flying/sysUser/login":
            body = json.dumps({"resultCode": 200, "resultData": {"token": self.token}}).encode()
        elif path == "/flying/sysUser/logout":
            body = b"{}"
        else:
            self.send_error(404)
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def frame(ident, kind, index, payload):
    return b"SAAS" + struct.pack(">IIIi", ident, kind, len(payload), index) + payload


async def relay_request(websocket, request_id, request, device_port):
    reader, writer = await asyncio.open_connection("127.0.0.1", device_port)
    writer.write(request)
    await writer.drain()
    answer = await reader.read(-1)
    writer.close()
    pieces = [answer[i:i + PIECE] for i in range(0, len(answer), PIECE)] or [b""]
    for number, piece in enumerate(pieces):
        index = -1 if number == len(pieces) - 1 else number
        # The kind's upper bytes are noise the client ignores.
        await websocket.send(frame(request_id, 0x104, index, piece))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sessions", required=True)
    parser.add_argument("--offline", action="store_true")
    parser.add_argument("--refuse", default=None)
    parser.add_argument("--token", default=None)
    parser.add_argument("--requests", default=None)
    args = parser.parse_args()

    device = http.server.ThreadingHTTPServer(("127.0.0.1", 0), DevicePage)
    threading.Thread(target=device.serve_forever, daemon=True).start()
    device_port = device.server_address[1]
    account_words = ""
    if args.token is not None:
        AccountService.token = args.token
        account = http.server.ThreadingHTTPServer(("127.0.0.1", 0), AccountService)
        threading.Thread(target=account.serve_forever, daemon=True).start()
        account_words = " account %d" % account.server_address[1]

    async def handler(websocket, path):
        if path != "/socket":
            await websocket.close()
            return
        tasks = []
        async for message in websocket:
            if isinstance(message, str) or len(message) < 20 or message[:4] != b"SAAS":
                continue
            ident, kind, _length, _index = struct.unpack(">IIIi", message[4:20])
            payload = message[20:]
            if kind in (0, 1):
                with open(args.sessions, "a") as sessions:
                    sessions.write(json.dumps({"kind": kind, "raw": payload.decode()}) + "\n")
            if kind == 0:
                if args.offline:
                    await websocket.send(json.dumps({"result": False, "id": -1}))
                elif args.refuse is not None:
                    await websocket.send(json.dumps({"result": False, "id": 0, "message": args.refuse}))
                else:
                    await websocket.send(frame(1, 5, -1, b'{"result":true}'))
            elif kind == 1:
                await websocket.send(frame(2, 6, -1, b'{"result":true}'))
            elif kind == 4:
                if args.requests:
                    with open(args.requests, "a") as requests:
                        requests.write(json.dumps({"raw": payload.decode("latin-1")}) + "\n")
                tasks.append(asyncio.ensure_future(relay_request(websocket, ident, payload, device_port)))
        for task in tasks:
            task.cancel()

    async def serve():
        async with websockets.serve(handler, "127.0.0.1", 0, max_size=None) as server:
            relay_port = server.sockets[0].getsockname()[1]
            print("relay %d device %d%s" % (relay_port, device_port, account_words), flush=True)
            await asyncio.Future()

    try:
        asyncio.run(serve())
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
