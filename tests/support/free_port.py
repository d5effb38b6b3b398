"""A loopback port for a listener that somebody opens later (the program, a peer), shared by
every Python test.

The port comes from outside the kernel's ephemeral range. A port of that range that is free
now is handed out again by the next bind to port 0 or connect of any process, and the tests'
peers bind to port 0 all the time; a port outside it can only be taken by a bind that names
it (tests/support/FreePort.h is the C++ side)."""
import random
import socket


def _ephemeral_range():
    try:
        with open("/proc/sys/net/ipv4/ip_local_port_range") as f:
            low, high = (int(v) for v in f.read().split()[:2])
            return low, high
    except (OSError, ValueError):
        return 32768, 60999


def _port_free(address, port):
    for kind in (socket.SOCK_STREAM, socket.SOCK_DGRAM):
        with socket.socket(socket.AF_INET, kind) as s:
            try:
                s.bind((address, port))
            except OSError:
                return False
    return True


def free_port(address="127.0.0.1"):
    low, high = _ephemeral_range()
    ports = []
    if low > 10000:
        ports.append(range(10000, low))
    if high < 65535:
        ports.append(range(high + 1, 65536))
    if sum(len(r) for r in ports):
        pick = random.SystemRandom()
        for _ in range(200):
            n = pick.randrange(sum(len(r) for r in ports))
            for r in ports:
                if n < len(r):
                    port = r[n]
                    break
                n -= len(r)
            if _port_free(address, port):
                return port
    # A machine whose ephemeral range leaves nothing outside it: the kernel's choice.
    with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as s:
        s.bind((address, 0))
        return s.getsockname()[1]
