#!/usr/bin/python3
"""A face terminal for the tests, on its own loopback address: the HTTP/JSON commands (persons,
faces, paged records, settings, clock), pushes of heartbeats and recognition records to the
addresses the library registers, talk on port 9090, and pyftpdlib for the record pictures.

Every request is appended raw to the request log (one JSON line: method, path, body). Commands
come one a line on standard input or through the control FIFO; each is acknowledged on standard
output with "DONE <command>" (or "ERROR <reason>"), so a test knows when it has been carried out.

  fault PATH|* MODE      MODE: none, close, never, nonjson, result0, successfalse, http500,
                         single, wrongkey, slow, silent (never: no answer, the connection
                         closed after 30 s; silent: no answer, the connection kept open
                         until the other side closes it)
  http down|up           closes the HTTP port (connections are refused) or opens it again
  heartbeat json|form [FROM]        push a heartbeat (FROM: another source address)
  attendance inline|path|both|none [PERSON] [FROM] [type=TEXT] [time=MS] [personhex=HEX]
             [picture=FILE] [ftp=REMOTE]     options replace the record's fields: the person id
                                             as hex bytes, the inline picture from a file, the
                                             FTP path of the picture
  records N START_MS STEP_MS [PERSON...]  replaces the stored records by N records, the i-th at
                                          START_MS + i * STEP_MS for the persons in turn, each
                                          with the FTP picture /rec/<i>.jpg
  faces N                the number of faces /face/find gives per person (2 at start)
  feature N              the i-th face's feature text is N + i characters long (10 at start)
  push RAWFILE PATH [FROM]          push a file's bytes as the body to the listener's PATH
  talk send N            send N bytes (0, 1, 2, ... mod 251) to every talk connection
  talk close             close the talk connections
  talk stats             prints "TALK connections=C received=N"
  key                    prints "KEY <device key>", the key /getDeviceKey answers
"""
import argparse
import base64
import http.client
import http.server
import json
import logging
import os
import socket
import socketserver
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "Ftp", "peers"))
import ftp_server  # noqa: E402


class Terminal:
    def __init__(self, args):
        self.address = args.address
        self.password = args.password
        self.device_key = args.device_key
        self.encoding = args.encoding
        self.face_prefix = args.face_prefix
        self.log_path = args.log
        self.ftp_port = 0
        self.lock = threading.Lock()
        self.faults = {}
        self.heartbeat_url = ""
        self.attendance_url = ""
        self.persons = {}
        self.records = [
            {"id": 5000000000 + i, "path": "ftp://%s/rec/%d.jpg" % (args.address, i), "personId": "p%d" % i,
             "state": i % 2, "time": 1700000000000 + i, "type": 1} for i in range(3)]
        self.faces_per_person = 2
        self.feature_length = 10
        self.talk_conns = []
        self.talk_received = 0
        self.talk_connections = 0

    def log(self, entry):
        with self.lock:
            with open(self.log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(entry, ensure_ascii=False) + "\n")

    def fault(self, path):
        with self.lock:
            return self.faults.get(path) or self.faults.get("*") or "none"


def ok(data=None, result=1, success=True):
    reply = {"result": result, "success": success}
    if data is not None:
        reply["data"] = data
    return reply


def make_handler(t):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *a):
            pass

        def do_GET(self):
            self.handle_command("")

        def do_POST(self):
            n = int(self.headers.get("Content-Length") or 0)
            self.handle_command(self.rfile.read(n).decode("utf-8", "replace"))

        def send_json(self, obj, status=200):
            self.send_text(json.dumps(obj, ensure_ascii=False), status)

        def send_text(self, text, status=200):
            raw = text.encode(t.encoding)
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(raw)))
            self.send_header("Connection", "close")
            self.end_headers()
            self.wfile.write(raw)

        def handle_command(self, body):
            url = urllib.parse.urlsplit(self.path)
            path = url.path
            query = urllib.parse.parse_qs(url.query, keep_blank_values=True)
            form = urllib.parse.parse_qs(body, keep_blank_values=True)
            fields = {k: v[0] for k, v in list(query.items()) + list(form.items())}
            t.log({"method": self.command, "path": path, "target": self.path, "body": body,
                   "fields": {k: v for k, v in list(query.items()) + list(form.items())}})
            mode = t.fault(path)
            if mode == "close":
                self.close_connection = True
                self.connection.shutdown(socket.SHUT_RDWR)
                return
            if mode == "never":
                time.sleep(30)
                self.close_connection = True
                return
            if mode == "silent":
                # A terminal that hangs: it takes the request and never answers, and leaves
                # the connection open for as long as the other side keeps it.
                self.close_connection = True
                try:
                    while self.connection.recv(65536):
                        pass
                except OSError:
                    pass
                return
            if mode == "slow":
                time.sleep(0.3)
            if mode == "nonjson":
                return self.send_text("<html>not json</html>")
            if mode == "result0":
                return self.send_json(ok(result=0, success=False))
            if mode == "successfalse":
                return self.send_json(ok(success=False))
            if mode == "http500":
                return self.send_json(ok(result=0, success=False), 500)
            pw = fields.get("pass", fields.get("oldPass"))
            if pw != t.password:
                return self.send_json(ok(result=1, success=False, data="password error"))
            self.send_json(self.answer(path, fields, mode))

        def answer(self, path, f, mode):
            if path == "/getDeviceKey":
                return ok("0123456789abcdef-other" if mode == "wrongkey" else t.device_key)
            if path == "/setDeviceHeartBeat":
                t.heartbeat_url = f.get("url", "")
                return ok()
            if path == "/setIdentifyCallBack":
                t.attendance_url = f.get("callbackUrl", "")
                return ok()
            if path in ("/person/create", "/person/update", "/face/icCardRegist"):
                if path == "/face/icCardRegist":
                    p = t.persons.get(f.get("personId"), {"id": f.get("personId"), "idcardNum": "", "name": ""})
                    p = dict(p, idcardNum="IC-" + p["id"])
                else:
                    p = json.loads(f["person"])
                t.persons[p["id"]] = p
                return ok(p)
            if path == "/person/delete":
                t.persons.pop(f.get("id"), None)
                return ok({"effective": 1, "invalid": 0, "msg": ""})
            if path == "/person/find":
                wanted = f.get("id")
                found = [p for k, p in sorted(t.persons.items()) if wanted in ("-1", k)]
                if mode == "single":
                    return ok(found[0] if found else None)
                return ok(found)
            if path == "/face/create":
                return ok("face-" + f.get("personId", ""))
            if path == "/face/find":
                pid = f.get("personId")
                return ok([{"personId": pid, "faceId": "%s%s-%d" % (t.face_prefix, pid, i), "featureKey": "fk%d" % i,
                            "path": "ftp://%s:%d/faces/%d.jpg" % (t.address, t.ftp_port, i), "feature": "F" * (t.feature_length + i)}
                           for i in range(t.faces_per_person)])
            if path in ("/findRecords", "/findICRecords"):
                length = int(f.get("length", "0") or 0)
                index = int(f.get("index", "0") or 0)
                person = f.get("personId", "-1")
                kept = [r for r in t.records if person in ("-1", "") or r["personId"] == person]
                page = kept[index * length:(index + 1) * length] if length > 0 else kept
                return ok({"pageInfo": {"index": index, "length": length, "size": len(page),
                                        "total": len(kept)}, "records": page})
            if path == "/setConfig":
                c = json.loads(f["config"])
                c["nTtsModContent"] = c.pop("ttsModContent", "")
                return ok(c)
            return ok()

    return Handler


class ThreadingServer(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    request_queue_size = 256


def post(t, url, body, content_type, source):
    u = urllib.parse.urlsplit(url)
    # A generous wait for the answer: the listener may answer a push only once its handler
    # has taken it, and a busy machine only slows that.
    conn = http.client.HTTPConnection(u.hostname, u.port, timeout=60, source_address=(source, 0))
    conn.request("POST", u.path or "/", body=body, headers={"Content-Type": content_type})
    r = conn.getresponse()
    text = r.read().decode("utf-8", "replace")
    conn.close()
    return r.status, text


def talk_server(t):
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind((t.address, 9090))
    srv.listen(256)

    def reader(c):
        while True:
            try:
                data = c.recv(65536)
            except OSError:
                data = b""
            if not data:
                break
            with t.lock:
                t.talk_received += len(data)
        with t.lock:
            if c in t.talk_conns:
                t.talk_conns.remove(c)
        c.close()

    def accept():
        while True:
            c, _ = srv.accept()
            with t.lock:
                t.talk_conns.append(c)
                t.talk_connections += 1
            threading.Thread(target=reader, args=(c,), daemon=True).start()

    threading.Thread(target=accept, daemon=True).start()


def run_command(t, line):
    words = line.split()
    if not words:
        return "ERROR empty"
    cmd = words[0]
    if cmd == "fault":
        with t.lock:
            t.faults[words[1]] = words[2]
        return "DONE " + line
    if cmd == "http":
        if words[1] == "down":
            t.http_up.clear()
            t.httpd.shutdown()
            t.http_closed.wait()
        else:
            t.http_up.set()
            t.http_serving.wait()
        return "DONE " + line
    if cmd == "heartbeat":
        source = words[2] if len(words) > 2 else t.address
        if not t.heartbeat_url:
            return "ERROR no heartbeat url"
        if words[1] == "json":
            body = json.dumps({"deviceKey": t.device_key, "time": "1700000123", "ip": t.address,
                               "personCount": "%d" % len(t.persons), "faceCount": "7", "version": "V1.2"})
            status, _ = post(t, t.heartbeat_url, body, "application/json", source)
        else:
            body = "deviceKey=%s&time=1700000456&personCount=4" % t.device_key
            status, _ = post(t, t.heartbeat_url, body, "application/x-www-form-urlencoded", source)
        return "DONE %s status=%d" % (line, status)
    if cmd == "attendance":
        options = dict(w.split("=", 1) for w in words[1:] if "=" in w)
        words = [w for w in words if "=" not in w]
        kind = words[1]
        person = words[2] if len(words) > 2 else "p1"
        if "personhex" in options:
            person = bytes.fromhex(options["personhex"]).decode("utf-8")
        source = words[3] if len(words) > 3 else t.address
        if not t.attendance_url:
            return "ERROR no attendance url"
        rec = {"deviceKey": t.device_key, "personId": person, "time": options.get("time", "1700000789"),
               "ip": t.address, "type": options.get("type", "face_0"), "event": 3}
        picture = bytes(range(256)) * 3
        if "picture" in options:
            with open(options["picture"], "rb") as f:
                picture = f.read()
        if kind in ("inline", "both"):
            text = base64.encodebytes(picture).decode("ascii")  # lines of 76 characters
            rec["picture"] = text
        if kind in ("path", "both"):
            rec["path"] = "ftp://%s:%d%s" % (t.address, t.ftp_port, options.get("ftp", "/pics/event.jpg"))
        status, _ = post(t, t.attendance_url, json.dumps(rec), "application/json", source)
        return "DONE %s status=%d" % (line, status)
    if cmd == "records":
        n, start, step = int(words[1]), int(words[2]), int(words[3])
        persons = words[4:] or ["p0"]
        with t.lock:
            t.records = [{"id": 6000000000 + i, "path": "ftp://%s:%d/rec/%d.jpg" % (t.address, t.ftp_port, i),
                          "personId": persons[i % len(persons)], "state": i % 2, "time": start + i * step,
                          "type": 1} for i in range(n)]
        return "DONE " + line
    if cmd == "key":
        return "KEY " + t.device_key
    if cmd == "faces":
        with t.lock:
            t.faces_per_person = int(words[1])
        return "DONE " + line
    if cmd == "feature":
        with t.lock:
            t.feature_length = int(words[1])
        return "DONE " + line
    if cmd == "push":
        with open(words[1], "rb") as f:
            body = f.read()
        source = words[3] if len(words) > 3 else t.address
        base = t.heartbeat_url or t.attendance_url
        u = urllib.parse.urlsplit(base)
        status, _ = post(t, "http://%s%s" % (u.netloc, words[2]), body, "application/json", source)
        return "DONE %s status=%d" % (line, status)
    if cmd == "talk":
        with t.lock:
            conns = list(t.talk_conns)
        if words[1] == "send":
            n = int(words[2])
            data = bytes(i % 251 for i in range(n))
            for c in conns:
                c.sendall(data)
            return "DONE %s to=%d" % (line, len(conns))
        if words[1] == "close":
            for c in conns:
                try:
                    c.shutdown(socket.SHUT_RDWR)
                except OSError:
                    pass
            return "DONE " + line
        if words[1] == "stats":
            with t.lock:
                return "TALK connections=%d received=%d" % (t.talk_connections, t.talk_received)
    return "ERROR unknown command"


def serve_commands(t, stream):
    for line in stream:
        line = line.strip()
        if not line:
            continue
        try:
            answer = run_command(t, line)
        except Exception as e:  # a failed command is reported, the terminal goes on
            answer = "ERROR %s" % e
        print(answer, flush=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--address", required=True)
    ap.add_argument("--port", type=int, default=0)
    ap.add_argument("--password", default="12345678")
    ap.add_argument("--device-key", default="84E0F420576700A4")
    ap.add_argument("--encoding", default="utf-8", help="the answers' text encoding (gbk as many terminals write)")
    ap.add_argument("--face-prefix", default="face-", help="the face ids /face/find gives: PREFIX<person>-<i>")
    ap.add_argument("--log", required=True)
    ap.add_argument("--ftp-home", required=True)
    ap.add_argument("--control")
    ap.add_argument("--no-talk", action="store_true")
    a = ap.parse_args()
    logging.basicConfig(level=logging.WARNING, stream=sys.stderr)
    t = Terminal(a)
    t.http_up = threading.Event()
    t.http_up.set()
    t.http_closed = threading.Event()
    t.http_serving = threading.Event()
    httpd = ThreadingServer((a.address, a.port), make_handler(t))
    t.httpd = httpd
    ftpd = ftp_server.make_server(a.address, 0, a.ftp_home)
    t.ftp_port = ftpd.socket.getsockname()[1]
    threading.Thread(target=ftpd.serve_forever, daemon=True).start()
    if not a.no_talk:
        talk_server(t)
    if a.control:
        if not os.path.exists(a.control):
            os.mkfifo(a.control)

        def fifo():
            while True:
                with open(a.control, "r", encoding="utf-8") as f:
                    serve_commands(t, f)

        threading.Thread(target=fifo, daemon=True).start()
    threading.Thread(target=serve_commands, args=(t, sys.stdin), daemon=True).start()

    # A test that dies without ending its peer (a crash, an abort) must not leave the peer
    # holding its addresses and the test's output pipe: the peer ends once its parent is gone.
    parent = os.getppid()

    def end_with_parent():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=end_with_parent, daemon=True).start()
    port = httpd.server_address[1]
    print("PORT %d" % port, flush=True)
    print("FTP %d" % t.ftp_port, flush=True)
    while True:
        t.http_closed.clear()
        t.http_serving.set()
        t.httpd.serve_forever()
        t.httpd.server_close()
        t.http_serving.clear()
        t.http_closed.set()
        t.http_up.wait()
        t.httpd = ThreadingServer((a.address, port), make_handler(t))


if __name__ == "__main__":
    main()
