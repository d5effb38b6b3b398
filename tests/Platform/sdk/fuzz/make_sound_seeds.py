#!/usr/bin/python3
# Writes the committed seed inputs of fuzz_sound_frames into corpus/sound_frames/. Byte 0 picks
# the delivery sizes, byte 1 bit 0 a second pass in one piece (see the target).
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "sound_frames")


def frame(kind, sequence, payload, items=b"", magic=b"QXAV", stamp=0):
    total = 24 + len(items) + len(payload) + 8
    header = bytearray(magic + bytes([kind, 0, 0, 0]) + struct.pack("<II", sequence, total) + bytes(4))
    header += struct.pack("<H", stamp & 0xFFFF) + bytes([len(items)])
    header += bytes([sum(header) & 0xFF])
    return bytes(header) + items + payload + magic.lower() + struct.pack("<I", total)


def audio(sequence, codec, rate, channels, payload, magic=b"QXAV"):
    return frame(0xF0, sequence, payload, bytes([0x83, channels, codec, rate]), magic, sequence * 40)


def tone(n):
    return bytes(int(128 + 100 * math.sin(i / 5.0)) & 0xFF for i in range(n))


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


os.makedirs(OUT, exist_ok=True)
write("g711u_whole", bytes([0xFF, 1]) + b"".join(audio(i, 10, 2, 1, tone(320)) for i in range(3)))
write("g711a_bytewise", bytes([0x00, 0]) + b"".join(audio(i, 14, 2, 1, tone(160)) for i in range(2)))
write("g711_stereo_odd", bytes([0x07, 1]) + audio(0, 10, 4, 2, tone(161)) + audio(1, 10, 4, 2, tone(160)))
write("g726_dhav", bytes([0x10, 1]) + b"".join(audio(i, 17, 2, 1, tone(80), b"DHAV") for i in range(3)))
write("aac_nonsense", bytes([0x33, 1]) + audio(0, 26, 9, 2, tone(200)) + audio(1, 26, 1, 1, bytes(7)))
write("unknown_rate_and_codec", bytes([0x02, 0]) + audio(0, 10, 200, 1, tone(50)) + audio(1, 99, 2, 1, tone(50)))
write("format_changes", bytes([0x05, 1]) + audio(0, 10, 2, 1, tone(160)) + audio(1, 26, 8, 2, tone(300)) +
      audio(2, 17, 2, 1, tone(40)) + audio(3, 14, 9, 1, tone(480)))
write("items_before_sound", bytes([0x09, 1]) + frame(0xF0, 0, tone(160), bytes([0x80, 0, 1, 1, 0x88, 0, 0, 0, 0, 0, 0, 0,
                                                                                  0x83, 1, 10, 2])))
write("video_and_sound", bytes([0x40, 1]) + frame(0xFD, 0, b"\x00\x00\x00\x01\x67" + bytes(40),
                                                  bytes([0x80, 0, 240, 135, 0x81, 0xFF, 2, 25])) +
      audio(1, 10, 2, 1, tone(160)) + frame(0xFC, 2, b"\x00\x00\x00\x01\x41" + bytes(20)))
write("garbage_between", bytes([0x21, 1]) + b"xyzQXA" + audio(0, 10, 2, 1, tone(64)) + b"QXAVnope" +
      audio(1, 14, 2, 1, tone(64)))
write("truncated", bytes([0x03, 1]) + audio(0, 10, 2, 1, tone(320))[:-20])
