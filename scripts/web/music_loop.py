#!/usr/bin/env python3
"""Cuts a two-times-through rendering of a tune down to its loop:
    music_loop.py TUNE.mid TWICE.wav OUT.wav SECONDS
The loop starts SECONDS into the tune (the first time's last notes have
faded out of the second time by then) and is as long as one time through,
measured in the rendering itself: the synthesiser's own loop is a few
samples off the tune's nominal length. Prints the loop start and length in
sample frames; OUT.wav holds the tune up to the loop's end."""
import array
import struct
import sys
import wave


def varlen(body, i):
    value = 0
    while True:
        b = body[i]
        i += 1
        value = (value << 7) | (b & 0x7F)
        if b < 0x80:
            return value, i


def tune_seconds(data):
    division = struct.unpack('>H', data[12:14])[0]
    pos, ends, tempos = 14, [], []
    while pos + 8 <= len(data):
        kind, size = data[pos:pos + 4], struct.unpack('>I', data[pos + 4:pos + 8])[0]
        body, pos = data[pos + 8:pos + 8 + size], pos + 8 + size
        if kind != b'MTrk':
            continue
        i, tick, status = 0, 0, 0
        while i < len(body):
            delta, i = varlen(body, i)
            tick += delta
            if body[i] & 0x80:
                status = body[i]
                i += 1
            if status == 0xFF:
                meta = body[i]
                length, i = varlen(body, i + 1)
                if meta == 0x51:
                    tempos.append((tick, int.from_bytes(body[i:i + 3], 'big')))
                i += length
            elif status in (0xF0, 0xF7):
                length, i = varlen(body, i)
                i += length
            else:
                i += 1 if (status & 0xF0) in (0xC0, 0xD0) else 2
        ends.append(tick)
    end = max(ends)
    seconds, last, tempo = 0.0, 0, 500000
    for at, t in sorted(tempos):
        if at >= end:
            break
        seconds += (at - last) * tempo / 1e6 / division
        last, tempo = at, t
    return seconds + (end - last) * tempo / 1e6 / division


def main():
    midi, twice, out, seconds = sys.argv[1], sys.argv[2], sys.argv[3], float(sys.argv[4])
    src = wave.open(twice, 'rb')
    rate, channels = src.getframerate(), src.getnchannels()
    samples = array.array('h', src.readframes(src.getnframes()))
    nominal = round(tune_seconds(open(midi, 'rb').read()) * rate)
    start = round(seconds * rate)

    # The shift that best lines the second time up with the first, a second
    # of sound compared from the loop's start.
    def mismatch(shift):
        return sum(abs(samples[channels * (start + k)] - samples[channels * (start + nominal + shift + k)])
                   for k in range(0, rate, 5))

    coarse = min(range(-2048, 2049, 8), key=mismatch)
    best = min(range(coarse - 8, coarse + 9), key=mismatch)
    length = nominal + best
    frames = start + length
    if channels * frames > len(samples):
        sys.exit('music_loop: the rendering is shorter than the loop')
    dst = wave.open(out, 'wb')
    dst.setparams(src.getparams())
    dst.writeframes(samples[:channels * frames].tobytes())
    print(start, length)


main()
