#!/usr/bin/env python3
"""Writes the hand-made seeds of the stateful fuzz target: call sequences a
host really makes (a mixture on one grid, the spectrum of a decayed store,
a grid change, refused calls between them, a shield and a build-up table).

The bytes follow the decoding in fuzz_input.h and stateful_fuzzer.cpp; each
seed is a valid sequence by construction. Run from anywhere:
    python3 tests/fuzz/make_seed_corpus.py
The coverage-guided part of the corpus comes from a short campaign merged
into the same folder (see README.md).
"""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus", "stateful")

# Operation selectors (first byte of each call, taken modulo 16).
DECAY, RESETMEM, SPECTRUM, SETTINGS, LOAD_SHIELD, SHIELD_QUERY = 0, 4, 5, 7, 8, 9
LOAD_BUILDUP, GET_BUILDUP, LOAD_TAYLORS, STATELESS = 10, 11, 12, 13


def u32(v):
    return struct.pack(">I", v & 0xFFFFFFFF)


def exact_double(v):
    """AnyDouble, selector 9: the double's bits, high word first."""
    bits = struct.unpack(">Q", struct.pack(">d", v))[0]
    return bytes([9]) + u32(bits >> 32) + u32(bits)


def identity(z, a, i):
    """PickIdentity, kind 200..234: Z, A, I in range, taken literally."""
    return bytes([200, z - 1]) + u32(a - 1) + bytes([i])


def small_int(v):
    """AnyInt, kind 4: a byte plus 256 x (a byte mod 4)."""
    return bytes([4, v % 256, v // 256])


def decay(z, a, i, grams, start, end, points, mode, remembered):
    """DECAY with exact arguments. `remembered`: whether the model holds a
    grid before the call (then one byte chooses a new grid)."""
    b = bytes([DECAY]) + identity(z, a, i) + bytes([0]) + exact_double(grams)
    if remembered:
        b += bytes([0])  # a grid of its own, not the remembered one
    b += bytes([0]) + exact_double(start)
    b += bytes([0]) + exact_double(end)
    b += bytes([0]) + small_int(points)
    b += bytes([mode - 1 if 1 <= mode <= 4 else 12])
    return b


def spectrum(with_xrays):
    return bytes([SPECTRUM, 1 if with_xrays else 0])


def buildup_seed():
    """A 4 x 4 build-up table (one byte per entry, see CallLoadBuildup),
    then lookups at tabulated points, between them and outside."""
    table = bytes([LOAD_BUILDUP, 3, 2, 2])  # default dimensions: 2 + 2 = 4 and 4
    table += u32(0x80000000)  # first energy 10^4.5
    table += bytes([8, 8, 8, 8])  # energies rising by 1.5
    table += u32(0x80000000)  # largest depth 10
    for row in range(4):
        table += bytes([16])  # the depth halves
        table += bytes([20 - 4 * row + c for c in range(4)])  # factors
    lookups = b""
    for column in range(4):
        for row in range(5):
            kind = (column + row) % 4
            lookups += bytes([GET_BUILDUP, kind, column, row])
            if kind != 0:
                lookups += bytes([0x40, 0, 0, 0, column & 1])
            if kind != 1:
                lookups += u32(0x70000000)
    return table + lookups


SEEDS = {
    # A mixture on a geometric grid, its gamma and photon spectra, then a
    # second parent, and the same parents again in activity mode (-6 first).
    "mixture_cs137_co60m": decay(55, 137, 0, 1.0, 3.15e7, 3.15e9, 5, 1, False)
    + decay(27, 60, 1, 2.0, 3.15e7, 3.15e9, 5, 1, True)
    + spectrum(False) + spectrum(True)
    + decay(55, 137, 0, 1.0, 3.15e7, 3.15e9, 5, 2, True)
    + decay(55, 137, 0, 1.0, 3.15e7, 3.15e9, 5, 2, False) + spectrum(True),
    # A grid that ends at t = 0, then a call on another grid.
    "grid_ending_at_zero": decay(55, 137, 0, 1.0, 0.0, 0.0, 5, 1, False)
    + decay(27, 60, 0, 1.0, 0.0, 0.0, 5, 1, True)
    + decay(27, 60, 0, 1.0, 0.0, 3.15e9, 3, 1, True) + spectrum(True),
    # Refused calls between a filled store and its spectrum.
    "refused_calls_keep_the_store": decay(55, 137, 0, 1.0, 0.0, 0.0, 5, 1, False)
    + decay(27, 60, 0, 1.0, 0.0, 0.0, 5, 1, True) + spectrum(True)
    + decay(55, 137, 0, 1.0, 0.0, 100.0, 0, 1, True) + spectrum(True)
    + decay(55, 137, 0, 1.0, 0.0, 100.0, 1001, 1, True) + spectrum(True)
    + decay(55, 137, 0, 1.0, 10.0, 5.0, 5, 0, True) + spectrum(True),
    # Dose-rate mode on one point; long chains; failures that merge.
    "dose_rate_mode": decay(27, 60, 0, 1.0, 0.0, 1.0, 1, 3, False) + spectrum(False),
    "uranium_chain": decay(92, 238, 0, 1.0, 0.0, 3.15e16, 6, 1, False) + spectrum(True),
    "fission_share": decay(98, 252, 0, 1.0, 0.0, 3.15e9, 5, 1, False) + spectrum(True),
    "absent_parent_and_neutron": decay(27, 1, 0, 1.0, 0.0, 100.0, 2, 1, False)
    + decay(2, 5, 0, 1.0, 0.0, 100.0, 2, 1, True) + spectrum(True),
    "huge_amount": decay(27, 60, 0, 1e300, 0.0, 0.0, 1, 1, False) + spectrum(True)
    + bytes([RESETMEM]) + decay(27, 60, 0, 1e300, 0.0, 0.0, 1, 2, False),
    # The cut-off, the shield and its queries: the fuzzer fills in their
    # arguments from the bytes that follow each selector.
    "shield": bytes([SETTINGS, 0, 1]) + bytes([LOAD_SHIELD] + [3] * 24)
    + bytes([SHIELD_QUERY, 3, 0, 0, 0, 0, 3]) + bytes([SHIELD_QUERY, 3, 0x80, 0, 0, 0, 0])
    + bytes([SHIELD_QUERY, 3, 0x80, 0, 0, 0, 3]) + identity(27, 60, 0),
    "buildup": buildup_seed(),
    "taylors": bytes([LOAD_TAYLORS, 2, 3, 4, 2, 0]) + bytes([1] * 40)
    + bytes([LOAD_TAYLORS, 2, 1, 0, 2, 0]) + bytes([2] * 24),
}


def main():
    os.makedirs(OUT, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(OUT, "seed_" + name), "wb") as f:
            f.write(data)
    print(f"{len(SEEDS)} seeds in {OUT}")


if __name__ == "__main__":
    main()
