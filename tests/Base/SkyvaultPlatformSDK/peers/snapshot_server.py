"""A camera's snapshot address: an HTTP server on loopback built on http.server.

Usage: snapshot_server.py --picture FILE --progressive FILE
Prints "PORT n" once listening, then one line "GET <path> HOST <Host field>" per request.
Commands on standard input (one per line, answered with "OK") choose how the next requests
are answered:
  mode ok            200 with Content-Length and the picture
  mode progressive   200 with Content-Length and the progressive picture
  mode nolength      200 without Content-Length; the picture, then the connection closes
  mode big           200 with a Content-Length above 2 MiB (a JPEG start, then padding)
  mode big_nolength  the same body without Content-Length
  mode text          200 with a short body that is no picture
  mode denied        401 with a WWW-Authenticate challenge
  mode missing       404
  mode silent        reads the request and never answers (until the server stops)
  count              prints "COUNT n", the number of requests so far, before its "OK"
"""
import argparse
import http.server
import sys
import threading

STATE = {"mode": "ok", "count": 0}
COUNT_LOCK = threading.Lock()
STOP = threading.Event()
BIG = 2 * 1024 * 1024 + 4096


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        with COUNT_LOCK:
            STATE["count"] += 1
        print("GET %s HOST %s" % (self.path, self.headers.get("Host", "")), flush=True)
        mode = STATE["mode"]
        if mode == "silent":
            STOP.wait()
            self.close_connection = True
            return
        if mode in ("denied", "missing"):
            self.send_response(401 if mode == "denied" else 404)
            if mode == "denied":
                self.send_header("WWW-Authenticate", 'Digest realm="cam", nonce="1", qop="auth"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = {
            "ok": self.server.picture,
            "progressive": self.server.progressive,
            "nolength": self.server.picture,
            "big": self.server.picture[:64] + bytes(BIG),
            "big_nolength": self.server.picture[:64] + bytes(BIG),
            "text": b"no picture here",
        }[mode]
        self.send_response(200)
        self.send_header("Content-Type", "image/jpeg")
        if mode in ("nolength", "big_nolength"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--picture", required=True)
    p.add_argument("--progressive", required=True)
    args = p.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    with open(args.picture, "rb") as f:
        server.picture = f.read()
    with open(args.progressive, "rb") as f:
        server.progressive = f.read()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("PORT %d" % server.server_address[1], flush=True)
    for line in sys.stdin:
        words = line.split()
        if len(words) == 2 and words[0] == "mode":
            STATE["mode"] = words[1]
        elif words == ["count"]:
            with COUNT_LOCK:
                print("COUNT %d" % STATE["count"], flush=True)
        print("OK", flush=True)
    STOP.set()


if __name__ == "__main__":
    main()
