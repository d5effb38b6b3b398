"""What the running program plays, read from SDL's disk audio driver.

The program is started with SDL_AUDIODRIVER=disk and SDL_DISKAUDIOFILE naming a file of the
run: SDL writes the raw samples of the opened audio device there, in the device's format and at
the pace of a real sound card. The simulated devices give every channel a tone of its own
(400 Hz + 100 Hz per channel number), so what is heard tells which channel plays. The file is
read as it grows: each step waits for the samples that arrive after it, never for a time.

The device format is the one the player library opens and allows SDL no change of: signed
16-bit little-endian mono samples at 48 kHz. The library opens its output once sound is wanted
and closes it when no player is left, so a file that shrinks was opened again: reading starts
over at its beginning.
"""
import os
import time

import numpy

# The format the player library opens its output device in.
RATE = 48000
CHANNELS = 1
SAMPLE_BYTES = 2
FRAME_BYTES = CHANNELS * SAMPLE_BYTES

# A block of this many seconds is the unit of every judgement (a whole number of tone periods
# for every channel's tone: 0.1 s holds 40 + 10 n periods of 400 + 100 n Hz).
BLOCK = 0.1


def tone_of(channel):
    """The tone of a simulated device's channel, in Hz: its track is named by the device's own
    channel number, which is the program's channel number (counted from 1) for the devices
    these runs set up (first analog channel 1)."""
    return 400.0 + 100.0 * channel


def add_tracks(device_file, tones):
    """Gives every device of a simulated device file the build's sound tracks (one tone per
    channel): an `audio` line after each `[device]` line."""
    line = "audio = %s\n" % os.path.join(tones, "tone_{channel}.ulaw")
    with open(device_file, encoding="utf-8") as f:
        lines = f.readlines()
    with open(device_file, "w", encoding="utf-8") as f:
        for text in lines:
            f.write(text)
            if text.strip() == "[device]":
                f.write(line)


class Capture:
    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.total = 0  # frames read since the start

    def size(self):
        try:
            return os.path.getsize(self.path)
        except OSError:
            return 0

    def skip(self):
        """Forgets what was written so far: the next read starts with the samples to come."""
        size = self.size()
        self.offset = size - size % FRAME_BYTES

    def read(self, seconds, timeout, fail):
        """The next `seconds` of samples as a float array in -1..1 (channels mixed), once that
        many have arrived; fail(message) when they do not come within `timeout` seconds."""
        wanted = int(seconds * RATE) * FRAME_BYTES
        end = time.monotonic() + timeout
        while True:
            size = self.size()
            if size < self.offset:
                self.offset = 0  # opened again: a new file
            if size - self.offset >= wanted:
                break
            if time.monotonic() > end:
                fail("%.2f s of sound did not arrive in %.0f s (the file %s holds %d bytes, read to %d)"
                     % (seconds, timeout, self.path, size, self.offset))
            time.sleep(0.02)
        with open(self.path, "rb") as f:
            f.seek(self.offset)
            data = f.read(wanted)
        self.offset += len(data)
        self.total += len(data) // FRAME_BYTES
        samples = numpy.frombuffer(data, dtype="<i2").astype(numpy.float64) / 32768.0
        return samples.reshape(-1, CHANNELS).mean(axis=1)


def level(samples):
    """The root mean square of the block."""
    return float(numpy.sqrt(numpy.mean(samples * samples))) if len(samples) else 0.0


# The player keeps timed sound on its pictures' clock by playing it up to half a per cent faster
# or slower, which moves a tone by as much. Over a block of a tenth of a second a tone 0.6 % off
# reads only 85 % of its amplitude in the one bin of its own frequency, so the tone is looked for
# within this share of its frequency (the tones of the channels lie 100 Hz apart, far outside).
TONE_SPAN = 0.015


def tone_level(samples, frequency):
    """Amplitude of one tone in the block (Goertzel's single-bin transform, the strongest of the
    bins within TONE_SPAN of its frequency): a full-scale sine of that frequency reads as 1."""
    n = len(samples)
    if n == 0:
        return 0.0
    t = numpy.arange(n) / RATE
    # A Hann window keeps a neighbouring channel's tone out of the bins looked at, which an
    # off-centre bin of the plain transform would let in.
    window = numpy.hanning(n)
    weighted = samples * window
    best = 0.0
    for f in frequency * (1.0 + numpy.linspace(-TONE_SPAN, TONE_SPAN, 13)):
        ref = numpy.exp(-2j * numpy.pi * f * t)
        best = max(best, float(2.0 * abs(numpy.dot(weighted, ref)) / window.sum()))
    return best


def silent_runs(samples, min_seconds=0.005, loud=0.02, quiet=0.002):
    """The runs of silence of at least `min_seconds` between the first and the last sample
    louder than `loud` (in -1..1): gaps inside a tone, each heard as a click. A sample within
    `quiet` of zero counts as silent (a tone's zero crossings last a sample or two). Returns
    [(start index, length in samples)]."""
    loud_at = numpy.flatnonzero(numpy.abs(samples) > loud)
    if len(loud_at) == 0:
        return []
    inside = numpy.abs(samples[loud_at[0]:loud_at[-1] + 1]) <= quiet
    # Edges of the silent stretches: +1 where one starts, -1 after it ends.
    edges = numpy.diff(numpy.concatenate(([0], inside.astype(numpy.int8), [0])))
    starts, ends = numpy.flatnonzero(edges == 1), numpy.flatnonzero(edges == -1)
    shortest = int(min_seconds * RATE)
    return [(int(loud_at[0] + a), int(b - a)) for a, b in zip(starts, ends) if b - a >= shortest]


def channel_levels(samples, channels):
    """{channel: amplitude of its tone} for the given channel numbers."""
    return {c: tone_level(samples, tone_of(c)) for c in channels}


def heard(samples, channels, least=0.01, share=0.05):
    """The channels whose tone is in the block: at least `least` in amplitude and at least
    `share` of the strongest one."""
    levels = channel_levels(samples, channels)
    top = max(levels.values()) if levels else 0.0
    return sorted(c for c, v in levels.items() if v >= least and v >= share * top), levels


def describe(levels):
    return ", ".join("ch%d %.4f" % (c, v) for c, v in sorted(levels.items()))
