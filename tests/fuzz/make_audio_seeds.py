#!/usr/bin/env python3
"""Writes the audio fuzzers' seed scenarios into corpus/engine_audio and corpus/processor_audio.

Each byte string follows the scenario reader in AudioScenario.h: an operation byte
(mod 8), then that operation's arguments."""
import os
import struct

def gain(band, pick, unit=None):
    # op 0: band, pick (< 48 picks a corner value), else a 16-bit unit value
    out = bytes([0, band, pick])
    if pick >= 48:
        out += struct.pack('<H', unit)
    return out

def stereo(mode): return bytes([2, mode])
def bypass_param(on): return bytes([3, 1 if on else 0])
def host_bypass(on): return bytes([4, 1 if on else 0])

def prepare(rate_pick, stereo_bus=True, unit=None):
    # 160 .. 239: any rate between 8 and 384 kHz; 240 and up: a rate no host should send
    out = bytes([5, 0, rate_pick])
    if 160 <= rate_pick < 240:
        out += struct.pack('<H', unit)
    return out + bytes([1 if stereo_bus else 0])

def fill(kind, period=1, specials=()):
    out = bytes([kind, period])
    if kind % 6 >= 4:
        out += bytes([len(specials)])
        for at, which in specials:
            out += struct.pack('<H', at) + bytes([which])
    return out

def block(size_class, size, seed, two=True, left=fill(0), right=fill(0)):
    out = bytes([6, size_class])
    out += bytes([size]) if size_class < 96 else struct.pack('<H', size)
    out += struct.pack('<I', seed) + bytes([255 if two else 0]) + left
    return out + (right if two else b'')

NAN, INF, NINF, DENORM = 0, 1, 2, 3
seeds = {
    'boost_all_noise': b''.join(gain(b, 1) for b in range(6)) + block(200, 1000, 7) * 6,
    'cut_all_square': b''.join(gain(b, 0) for b in range(6)) + block(200, 1000, 3, left=fill(1, 20), right=fill(1, 20)) * 4,
    'nan_and_inf': gain(3, 1) + block(200, 600, 5, left=fill(4, 1, [(10, NAN), (300, INF)]), right=fill(4, 1, [(20, NINF)])) + block(200, 600, 9) * 3,
    'denormals_mono': prepare(3, False) + gain(0, 1) + block(200, 1000, 11, two=False, left=fill(2)) * 3,
    'bypass_flips': gain(5, 1) + block(200, 700, 1) + host_bypass(True) + block(200, 700, 2) + bypass_param(True) + host_bypass(False) + block(200, 700, 3) + bypass_param(False) + block(200, 700, 4),
    'rate_8k_air': prepare(0) + gain(5, 1) + stereo(2) + block(10, 1, 1) * 40 + block(255, 8191, 2),
    'rate_384k_weight': prepare(9) + gain(0, 0) + stereo(1) + block(255, 8191, 5) * 2,
    'rate_unusable': gain(5, 1) + gain(2, 0) + prepare(240) + block(200, 700, 1) + prepare(243, False) + block(200, 700, 2, two=False) + prepare(4) + block(200, 700, 3),
    'odd_rate_ramp': prepare(200, True, 40000) + gain(2, 100, 60000) + block(50, 31, 1) * 30 + gain(2, 100, 100) + block(50, 33, 2) * 30,
}
here = os.path.dirname(os.path.abspath(__file__))
for target in ('engine_audio', 'processor_audio'):
    folder = os.path.join(here, 'corpus', target)
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), 'wb') as f:
            f.write(data)
