#!/usr/bin/python3
# Writes the committed seed inputs of fuzz_qxstream2 into corpus/qxstream2/.
# Byte 0 bit 7 picks the mode: clear = raw bytes to the parser (bits 0-2 options, bits 3-5 the
# number of chunk-size bytes that follow), set = frames built and parsed back (see the target).
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "qxstream2")


def frame(kind, sequence, payload, items=b"", magic=b"QXAV"):
    total = 24 + len(items) + len(payload) + 8
    header = bytearray(magic + bytes([kind, 0, 0, 0]) + struct.pack("<II", sequence, total) + bytes(6))
    header += bytes([len(items)])
    header += bytes([sum(header) & 0xFF])
    return bytes(header) + items + payload + magic.lower() + struct.pack("<I", total)


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


os.makedirs(OUT, exist_ok=True)
key = frame(0xFD, 0, b"\x00\x00\x00\x01\x67" + bytes(40), bytes([0x80, 0, 240, 135, 0x81, 0xFF, 2, 25]))
p = frame(0xFC, 1, b"\x00\x00\x00\x01\x41" + bytes(20))
audio = frame(0xF0, 2, bytes(16), bytes([0x83, 1, 7, 1]))
private = frame(0xFC, 3, bytes([0x89, 0, 0, 6, 1, 2]) + b"data", magic=b"DHAV")
size_item = frame(0xFD, 4, bytes(8), bytes([0x82, 0, 0, 0, 0, 10, 208, 5]))
write("two_frames_whole", bytes([0x01]) + key + p)
write("chunked_three", bytes([0x01 | (3 << 3), 0, 2, 9]) + key + p + audio)
write("garbage_between", bytes([0x07 | (1 << 3), 4]) + b"xxQXA" + key + b"garbage" + private + size_item)
write("truncated", bytes([0x01]) + (key + p)[:-10])
write("impossible_length", bytes([0x01]) + b"QXAV" + bytes([0xFD, 0, 0, 0]) + struct.pack("<II", 0, 0x7FFFFFFF) + bytes(20))
write("too_short_for_items", bytes([0x01]) + b"QXAV" + bytes([0xFD, 0, 0, 0]) + struct.pack("<II", 0, 40) + bytes(6) + bytes([20, 0]) + bytes(20))
write("round_trip_three", bytes([0x80, 0x07, 0x02, 0x01, 5, 1, 9]) + bytes(range(64)))
write("round_trip_empty_frames", bytes([0x80, 0x02, 0x07, 0x00, 0]) + bytes(3))
write("round_trip_dhav_wide", bytes([0x80, 0x10, 0x01, 0x03, 255, 0]) + bytes(range(200)))

# The converter's seeds: byte 0 picks the delivery sizes (and its top bit repeats the input past
# the frame cap), the rest is camera bytes (made by
# ffmpeg: a tiny H.264 and H.265 stream), cut wherever the sizes fall.
import subprocess

CONV = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "stream_converter")
os.makedirs(CONV, exist_ok=True)


def encode(codec_args, fmt):
    return subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=64x48:rate=25", "-t", "0.2"]
                          + codec_args + ["-f", fmt, "-"], capture_output=True, check=True).stdout


h264 = encode(["-c:v", "libx264", "-g", "3", "-bf", "0", "-pix_fmt", "yuv420p"], "h264")
h265 = encode(["-c:v", "libx265", "-x265-params", "log-level=none", "-g", "3", "-bf", "0", "-pix_fmt", "yuv420p"], "hevc")
for name, data in (("h264_small", bytes([7]) + h264), ("h264_bytewise", bytes([0]) + h264[:1500]),
                   ("h265_small", bytes([40]) + h265), ("garbage", bytes([3]) + bytes(range(256)) * 2),
                   # Top bit of byte 0: the rest is fed again and again past the frame cap.
                   ("slice_flood", bytes([0x81]) + b"\0\0\0\1\x41" + b"\x55" * 3000),
                   ("h264_repeated", bytes([0x87]) + h264)):
    with open(os.path.join(CONV, name), "wb") as f:
        f.write(data)
