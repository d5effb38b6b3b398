"""Pushes one WS-BaseNotification Notify to the SDK's listener, as a camera does.

  notify_sender.py HOST PORT SOURCE_IP MODE [PATH]
MODE: motion (one motion message), empty (no message), oversize (a 2 MiB body),
      trickle (the body one byte at a time, until the listener gives up).
Prints "PORT 0" at start (the harness waits for it), then "STATUS n" with the HTTP status of
the answer, or "CLOSED" when the listener closed without one.
"""
import socket
import sys
import time

BODY = ('<?xml version="1.0" encoding="UTF-8"?>'
        '<s:Envelope xmlns:s="http://www.w3.org/2003/05/soap-envelope" '
        'xmlns:wsnt="http://docs.oasis-open.org/wsn/b-2" xmlns:tt="http://www.onvif.org/ver10/schema" '
        'xmlns:tns1="http://www.onvif.org/ver10/topics" xmlns:wsa="http://www.w3.org/2005/08/addressing">'
        '<s:Body><wsnt:Notify>%s</wsnt:Notify></s:Body></s:Envelope>')
MESSAGE = ('<wsnt:NotificationMessage>'
           '<wsnt:SubscriptionReference><wsa:Address>http://cam/sub/1</wsa:Address></wsnt:SubscriptionReference>'
           '<wsnt:Topic Dialect="http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet">'
           'tns1:VideoSource/MotionAlarm</wsnt:Topic>'
           '<wsnt:Message><tt:Message UtcTime="2026-01-02T03:04:05Z" PropertyOperation="Changed">'
           '<tt:Source><tt:SimpleItem Name="Source" Value="VideoSource_1"/></tt:Source>'
           '<tt:Data><tt:SimpleItem Name="State" Value="true"/><tt:SimpleItem Name="" Value="x"/></tt:Data>'
           '</tt:Message></wsnt:Message></wsnt:NotificationMessage>')


def main():
    host, port, source, mode = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    path = sys.argv[5] if len(sys.argv) > 5 else "/onvif_notify_server"
    print("PORT 0", flush=True)
    if mode == "oversize":
        body = BODY % ("<!--" + "x" * (2 * 1024 * 1024) + "-->" + MESSAGE)
    elif mode == "empty":
        body = BODY % ""
    else:
        body = BODY % MESSAGE
    data = body.encode()
    head = ("POST %s HTTP/1.1\r\nHost: %s:%d\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
            "Content-Length: %d\r\nConnection: close\r\n\r\n" % (path, host, port, len(data))).encode()
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.bind((source, 0))
    s.connect((host, port))
    try:
        if mode == "trickle":
            s.sendall(head)
            s.settimeout(0.05)
            for b in data:
                s.sendall(bytes([b]))
                try:
                    if s.recv(4096) == b"":
                        break
                except socket.timeout:
                    continue
        else:
            s.sendall(head + data)
        s.settimeout(30)
        reply = b""
        while True:
            chunk = s.recv(4096)
            if not chunk:
                break
            reply += chunk
    except (ConnectionResetError, BrokenPipeError):
        reply = b""
    if reply.startswith(b"HTTP/"):
        print("STATUS %s" % reply.split()[1].decode(), flush=True)
    else:
        print("CLOSED", flush=True)
    sys.stdin.readline()


if __name__ == "__main__":
    main()
