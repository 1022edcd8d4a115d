#!/usr/bin/env python3
"""Prints the receivers' signal-count to dB-Hz tables as steps: the first
count from which each dB-Hz value holds. The tables as the receivers'
documentation defines them: entry 0 is 0, entry i (1 to 255) the low byte of
ceil(10 log10(i^2 B pi / (4 a^2 N^2)) + 0.5), with pi written 3.141592653589793
and the product 314.1592653589793 (pi x 100) as documented; the C/A table has
N = 3580, a = 1.0, B = 920000, the P table N = 19494, a = 1.6, B = 9210000.
The output is pasted into strength_by_hand.h; the documented sample entries
are checked first."""
import math


def table(n, a, b):
    return [0] + [int(math.ceil(10 * math.log10(i * i * b * 314.1592653589793 /
                                              (4 * a * a * n * n)) + 0.5)) & 0xFF
                  for i in range(1, 256)]


def steps(t):
    return [(i, v) for i, v in enumerate(t) if i == 0 or v != t[i - 1]]


ca, p = table(3580.0, 1.0, 920000.0), table(19494.0, 1.6, 9210000.0)
assert [ca[i] for i in (1, 2, 10, 100, 255)] == [9, 15, 29, 49, 57]
assert [p[i] for i in (1, 2, 10, 100, 255)] == [0, 6, 20, 40, 48]
for name, t in (("CA", ca), ("P", p)):
    print(name, ", ".join("{%d, %d}" % s for s in steps(t)))
