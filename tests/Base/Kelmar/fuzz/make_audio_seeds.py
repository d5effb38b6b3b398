#!/usr/bin/python3
# Writes the committed seed inputs of fuzz_audio_frames into corpus/audio_frames/: per frame 4
# code bytes (codec, rate, size, stereo), a 4-byte time-stamp step and a length byte, then the
# payload (see the target).
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "audio_frames")


def audio(codec, rate, size, stereo, step, payload):
    return bytes([codec, rate, size, stereo]) + struct.pack("<I", step & 0xFFFFFFFF) + bytes([len(payload)]) + payload


def write(name, data):
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(data)


os.makedirs(OUT, exist_ok=True)
write("g711_run", b"".join(audio(10, 2, 1, 0, 40, bytes(range(i, i + 160 - 5))) for i in range(4)))
write("every_code", b"".join(audio(c, r, 2, c & 1, 20, bytes([c, r]) * 10) for c in range(12) for r in (0, 4, 8, 12)))
write("clock_wraps", audio(9, 4, 2, 1, 0xFFFFFF00, b"\x21" * 100) + audio(9, 4, 2, 1, 0x200, b"\x22" * 100))
write("empty_payloads", audio(10, 2, 1, 0, 40, b"") + audio(10, 2, 1, 0, 40, b"x") + audio(1, 2, 1, 0, 0, b""))
write("cut_short", audio(4, 2, 1, 0, 40, b"abc" * 20)[:30])
write("stereo_flags", audio(10, 2, 1, 1, 40, b"s" * 64) + audio(10, 2, 1, 2, 40, b"t" * 64) +
      audio(10, 2, 1, 255, 40, b"u" * 64))
