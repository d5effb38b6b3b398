"""A mangling proxy between the RTSP session under test and the RTSP server, on loopback.

Server-to-client bytes are cut into interleaved frames and RTSP responses, optionally with
chosen video RTP packets dropped, garbage injected after the PLAY response, and written to the
client in chunks of a fixed size. Client-to-server requests are reported.

Prints "PORT n" once listening, then lines the tests wait for:
  REQ <method>        a request from the client
  AUTH <scheme>       the scheme of an Authorization field the client sent
  RR <hex>            an interleaved RTCP frame the client sent
  SSRC <hex>          the SSRC of the first video RTP packet from the server
  DROP <timestamp>    a dropped video RTP packet's RTP timestamp
  PAUSED [URI=TS ...]  after a "pause" command, once every paused connection has finished
                      the picture it was sending and written all it sent: for each, the RTP
                      timestamp of the last video picture it passed on
  RESUMED             after the "resume" command
  MUTED               after the "mute" command
With --video-clock the session description names that clock rate for the video; with
--video-step each picture's RTP time lies that many ticks after the one before (the server's
own video sender reports are then dropped), and with --sender-report one sender report for
the first picture follows it: a camera whose clock is hostile.
Commands on stdin:
  "pause"             from the end of the picture in flight on, media frames are dropped and
                      RTSP answers held, on every connection, present and future (a dead
                      server to the client)
  "pause TEXT"        the same for the connections whose requests named a URI holding TEXT
  "mute"              media frames are dropped, RTSP answers still pass (a server that plays
                      nothing)
  "resume"            everything passes again; held answers go out first
"""
import argparse
import re
import socket
import struct
import sys
import threading

lock = threading.Lock()
# Signalled whenever a connection settles after a pause, or ends.
settled = threading.Condition(lock)
paused = threading.Event()
muted = threading.Event()
paused_texts = set()
# Counts the pause commands; a connection has settled once it has seen the newest one.
pause_count = 0
connections = set()


class Connection:
    """What the two directions of one proxied connection share."""

    def __init__(self):
        self.uri = ""
        self.last_picture = None   # RTP timestamp of the last whole picture passed on
        self.settled_count = 0
        self.closed = False

    def paused(self):
        if paused.is_set():
            return True
        with lock:
            return self.paused_locked()

    def paused_locked(self):
        return paused.is_set() or any(t in self.uri for t in paused_texts)


def say(line):
    with lock:
        print(line, flush=True)


def client_to_server(c, s, conn):
    buf = b""
    while True:
        try:
            data = c.recv(65536)
        except OSError:
            break
        if not data:
            break
        buf += data
        while True:
            if buf.startswith(b"$"):
                if len(buf) < 4:
                    break
                n = int.from_bytes(buf[2:4], "big")
                if len(buf) < 4 + n:
                    break
                frame, buf = buf[:4 + n], buf[4 + n:]
                say("RR " + frame.hex())
                s.sendall(frame)
                continue
            end = buf.find(b"\r\n\r\n")
            if end < 0:
                break
            head, buf = buf[:end + 4], buf[end + 4:]
            lines = head.decode("latin-1").split("\r\n")
            say("REQ " + lines[0].split(" ")[0])
            parts = lines[0].split(" ")
            if len(parts) > 1 and not conn.uri:
                conn.uri = parts[1]
            for line in lines[1:]:
                if line.lower().startswith("range:"):
                    say("RANGE " + line.split(":", 1)[1].strip())
                if line.lower().startswith("authorization:"):
                    say("AUTH " + line.split(":", 1)[1].strip().split(" ")[0])
            s.sendall(head)
    try:
        s.shutdown(socket.SHUT_WR)
    except OSError:
        pass


def server_to_client(s, c, a, conn):
    drops = set(int(x) for x in a.drop.split(",") if x)
    middle_drops = set(int(x) for x in a.drop_middle.split(",") if x)
    video_index = 0
    middle_index = 0
    buf = b""
    seen_ssrc = False
    played = False
    pictures = {}         # original RTP time -> picture number, for --video-step
    first_time = None
    reported = False
    mid_picture = False   # video packets of a picture passed on, its last one not yet
    out = bytearray()     # what goes to the client next
    held = bytearray()    # RTSP answers kept back while paused

    def send(chunk):
        (held if conn.paused() else out).extend(chunk)

    # A short wait, so that answers held while paused go out at "resume" even when the server
    # sends nothing more.
    s.settimeout(0.1)
    while True:
        try:
            data = s.recv(65536)
        except socket.timeout:
            data = None
        except OSError:
            break
        if data == b"":
            break
        buf += data or b""
        while True:
            if buf.startswith(b"$"):
                if len(buf) < 4:
                    break
                n = int.from_bytes(buf[2:4], "big")
                if len(buf) < 4 + n:
                    break
                frame, buf = buf[:4 + n], buf[4 + n:]
                if frame[1] == 1 and a.video_step is not None:
                    continue  # the server's reports name the times it sent
                if frame[1] == 0 and n >= 12 and a.video_step is not None:
                    original = int.from_bytes(frame[8:12], "big")
                    if first_time is None:
                        first_time = original
                    number = pictures.setdefault(original, len(pictures))
                    stamp = (first_time + number * a.video_step) & 0xFFFFFFFF
                    frame = frame[:8] + stamp.to_bytes(4, "big") + frame[12:]
                    if a.sender_report and not reported:
                        reported = True
                        sr = struct.pack(">BBHIIIIII", 0x80, 200, 6, int.from_bytes(frame[12:16], "big"),
                                         0xE8000000, 0, stamp, 1, 100)
                        frame = frame + b"$\x01" + len(sr).to_bytes(2, "big") + sr
                if frame[1] == 0 and n >= 12:
                    if not seen_ssrc:
                        say("SSRC " + frame[12:16].hex())
                        say("FIRST %d" % int.from_bytes(frame[8:12], "big"))
                        seen_ssrc = True
                    payload = frame[16:]
                    if len(payload) >= 2 and (payload[0] & 0x1F) == 28 and (payload[1] & 0xC0) == 0:
                        # A fragment that neither starts nor ends its unit.
                        if middle_index in middle_drops:
                            say("DROP %d" % int.from_bytes(frame[8:12], "big"))
                            middle_index += 1
                            video_index += 1
                            continue
                        middle_index += 1
                    if video_index in drops:
                        say("DROP %d" % int.from_bytes(frame[8:12], "big"))
                        video_index += 1
                        continue
                    video_index += 1
                    # A pause lets the picture in flight end, so that the client has whole
                    # pictures only and the last one it got is the one the pause names.
                    if not muted.is_set() and (mid_picture or not conn.paused()):
                        out.extend(frame)
                        mid_picture = not (frame[5] & 0x80)
                        if not mid_picture:
                            conn.last_picture = int.from_bytes(frame[8:12], "big")
                    continue
                if muted.is_set() or conn.paused():
                    continue
                out.extend(frame)
                continue
            end = buf.find(b"\r\n\r\n")
            if end < 0:
                break
            head = buf[:end + 4].decode("latin-1")
            length = 0
            for line in head.split("\r\n"):
                if line.lower().startswith("content-length:"):
                    length = int(line.split(":", 1)[1])
            if len(buf) < end + 4 + length:
                break
            msg, buf = buf[:end + 4 + length], buf[end + 4 + length:]
            if a.video_clock is not None and b"a=rtpmap:" in msg:
                body = re.sub(rb"(a=rtpmap:\d+ H26[45]/)\d+", rb"\g<1>" + str(a.video_clock).encode(), msg[end + 4:])
                head = re.sub(r"(?im)^content-length:[^\r\n]*", "Content-Length: %d" % len(body), head)
                msg = head.encode("latin-1") + body
            send(msg)
            if "Range:" in head and "RTP-Info" in head and not played:
                played = True
                if a.garbage:
                    # Garbage, a short RTCP frame and a frame on an unknown channel.
                    send(b"GARBAGE\x00\x01")
                    send(b"$\x01\x00\x04abcd")
                    send(b"$\x09\x00\x03xyz")
        if not conn.paused() and held:
            out[0:0] = held
            del held[:]
        step = a.chunk if a.chunk > 0 else len(out)
        try:
            while out:
                piece = bytes(out[:step])
                del out[:step]
                c.sendall(piece)
        except OSError:
            break
        if conn.paused() and not mid_picture:
            with lock:
                if conn.settled_count != pause_count:
                    conn.settled_count = pause_count
                    settled.notify_all()
    with lock:
        conn.closed = True
        connections.discard(conn)
        settled.notify_all()
    c.close()


def announce_pause():
    """Says PAUSED once every paused connection has settled (or ended), with its last picture."""
    global pause_count
    with lock:
        pause_count += 1
        count = pause_count
        def waiting():
            return [c for c in connections if c.paused_locked() and c.settled_count != count and not c.closed]
        settled.wait_for(lambda: not waiting(), timeout=10)
        names = ["%s=%d" % (c.uri, c.last_picture) for c in connections
                 if c.paused_locked() and c.last_picture is not None]
    say(" ".join(["PAUSED"] + sorted(names)))


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--upstream", type=int, required=True)
    p.add_argument("--chunk", type=int, default=0)
    p.add_argument("--drop", default="")
    p.add_argument("--drop-middle", default="")
    p.add_argument("--garbage", action="store_true")
    p.add_argument("--video-clock", type=int, default=None)
    p.add_argument("--video-step", type=int, default=None)
    p.add_argument("--sender-report", action="store_true")
    a = p.parse_args()
    srv = socket.socket()
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(8)
    print("PORT %d" % srv.getsockname()[1], flush=True)

    def commands():
        for line in sys.stdin:
            words = line.split(None, 1)
            if not words:
                continue
            if words[0] == "pause" and len(words) == 1:
                paused.set()
                announce_pause()
            elif words[0] == "pause":
                with lock:
                    paused_texts.add(words[1].strip())
                announce_pause()
            elif words[0] == "mute":
                muted.set()
                say("MUTED")
            elif words[0] == "resume":
                with lock:
                    paused_texts.clear()
                paused.clear()
                muted.clear()
                say("RESUMED")
        import os
        os._exit(0)

    threading.Thread(target=commands, daemon=True).start()
    while True:
        c, _ = srv.accept()
        s = socket.create_connection(("127.0.0.1", a.upstream))
        conn = Connection()
        with lock:
            connections.add(conn)
        threading.Thread(target=client_to_server, args=(c, s, conn), daemon=True).start()
        threading.Thread(target=server_to_client, args=(s, c, a, conn), daemon=True).start()


if __name__ == "__main__":
    main()
