"""TCP and UDP peers for the socket-layer tests, on loopback.

Modes:
  echo          accept connections and echo every byte back
  reset         accept, read the first bytes, then reset the connection (RST)
  burst N       accept, send N bytes (a counting pattern) at once, then wait for a line on stdin
  accept_hold   listen; the test connects clients of its own to it
  udp_echo      echo every datagram back to its sender
Prints "PORT n" once listening; prints "GOT n" for every n bytes received where useful.
"""
import os
import select
import socket
import struct
import sys
import threading


def pattern(n):
    return bytes((i * 7 + (i >> 8)) & 0xFF for i in range(n))


def main():
    mode = sys.argv[1]
    if mode == "udp_echo":
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        print("PORT %d" % s.getsockname()[1], flush=True)
        while True:
            data, addr = s.recvfrom(65536)
            s.sendto(data, addr)
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", 0))
    srv.listen(2048)
    print("PORT %d" % srv.getsockname()[1], flush=True)
    if mode == "accept_hold":
        sys.stdin.readline()
        return
    while True:
        c, _ = srv.accept()
        if mode == "echo":
            threading.Thread(target=echo, args=(c,), daemon=True).start()
        elif mode == "reset":
            c.recv(65536)
            c.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            c.close()
            print("RESET", flush=True)
        elif mode == "burst":
            c.sendall(pattern(int(sys.argv[2])))
            print("SENT", flush=True)
            sys.stdin.readline()
            c.close()


def echo(c):
    while True:
        data = c.recv(65536)
        if not data:
            c.close()
            return
        c.sendall(data)


if __name__ == "__main__":
    try:
        main()
    except (KeyboardInterrupt, BrokenPipeError):
        pass
