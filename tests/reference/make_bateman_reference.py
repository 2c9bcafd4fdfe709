#!/usr/bin/env python3
"""Writes bateman_reference.txt: decay-chain inventories worked out at high
precision, independently of the library's solver, for the tests to compare
against.

Each chain is unfolded here from data/nuclides.txt (a nuclide's branch
fractions are its branching percentages over their sum; spontaneous fission
ends in the sink, identity 110 270 0), and every member of every linear path
is evaluated with the plain Bateman sum

    N_m(t) / N_1(0) = (l1 ... l(m-1)) sum_i exp(-li t) / prod_{k != i} (lk - li)

in mpmath at 600 significant digits, enough to carry the worst cancellation
of the sum (terms up to ~1e240 times the result) with more than 40 digits to
spare. Exactly equal constants in a path are separated by a relative 1e-100,
which moves the result by far less than the 40 digits kept. Every value is
also evaluated at 700 digits and the two must agree to 45 digits.

The result is the mass (g) of each member per gram of parent at t = 0:
atoms times M(member) / M(parent) (the sink keeps the parent's mass).

Needs mpmath (not needed to run the tests, which read the committed file).
Usage: python3 tests/reference/make_bateman_reference.py
"""
import os
import sys
from collections import defaultdict

import mpmath as mp

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, '..', '..', 'data', 'nuclides.txt')
OUT = os.path.join(HERE, 'bateman_reference.txt')

YEAR = 3.15576e7  # s, Julian year
SINK = (110, 270, 0)

CHAINS = [
    ('U-238', (92, 238, 0)), ('Th-232', (90, 232, 0)), ('U-235', (92, 235, 0)),
    ('Ra-226', (88, 226, 0)), ('Cs-137', (55, 137, 0)), ('Co-60m', (27, 60, 1)),
    ('S-49', (16, 49, 0)), ('Cl-48', (17, 48, 0)),
]

# Chains evaluated on the dense grid as well.
DENSE = ('U-238', 'Th-232', 'U-235')


def linear_grid(end, count):
    """0, end/(count-1), ... as a running sum of doubles."""
    step = end / (count - 1)
    times = [0.0]
    for _ in range(count - 1):
        times.append(times[-1] + step)
    return times


def geometric_grid(start, end, count):
    """0, then count-1 points from start to end in a constant ratio."""
    ratio = (end / start) ** (1.0 / (count - 2))
    times = [0.0, start]
    for _ in range(count - 2):
        times.append(times[-1] * ratio)
    return times


def read_nuclides():
    branches = defaultdict(list)
    info = {}
    with open(DATA) as f:
        for line in f:
            if line.startswith('#'):
                continue
            c = line.split()
            a, z, i = int(c[1]), int(c[2]), int(c[3])
            key = (z, a, i)
            info.setdefault(key, (c[4], c[6]))  # atomic mass, decay constant (as written)
            branches[key].append((int(c[8]), int(c[9]), int(c[10]), c[11]))
    return info, branches


def unfold(parent, info, branches):
    """Tree of distinct path beginnings: {prefix tuple: weight of the atoms}."""
    nodes = defaultdict(lambda: mp.mpf(0))
    stack = [((parent,), mp.mpf(1))]
    while stack:
        prefix, weight = stack.pop()
        nodes[prefix] += weight
        member = prefix[-1]
        if member == SINK or mp.mpf(info[member][1]) == 0:
            continue
        rows = branches[member]
        total = sum(mp.mpf(r[3]) for r in rows)
        for da, dz, di, percent in rows:
            if dz >= 1000:
                daughter = SINK
            else:
                daughter = (member[0] + dz, member[1] + da, member[2] + di)
            stack.append((prefix + (daughter,), weight * mp.mpf(percent) / total))
    return nodes


def constants(prefix, info):
    lam = []
    for n in prefix:
        l = mp.mpf(0) if n == SINK else mp.mpf(info[n][1])
        # Separate exact repeats (the confluent case) by a relative 1e-100.
        while l != 0 and l in lam:
            l = l * (1 + mp.mpf(10) ** -100)
        lam.append(l)
    return lam


def amounts(parent, nodes, info, t):
    t = mp.mpf(t)
    parent_mass = mp.mpf(info[parent][0])
    result = defaultdict(lambda: mp.mpf(0))
    for prefix, weight in nodes.items():
        lam = constants(prefix, info)
        m = len(lam)
        if m == 1:
            value = mp.exp(-lam[0] * t)
        elif t == 0:
            value = mp.mpf(0)
        else:
            s = mp.mpf(0)
            for i in range(m):
                d = mp.mpf(1)
                for k in range(m):
                    if k != i:
                        d *= lam[k] - lam[i]
                s += mp.exp(-lam[i] * t) / d
            p = mp.mpf(1)
            for k in range(m - 1):
                p *= lam[k]
            value = p * s
        member = prefix[-1]
        ratio = 1 if member == SINK else mp.mpf(info[member][0]) / parent_mass
        result[member] += weight * value * ratio
    return result


def main():
    info, branches = read_nuclides()
    grids = [
        ('linear to 1e10 y', 0.0, 1e10 * YEAR, linear_grid(1e10 * YEAR, 9)),
        ('geometric from 1 ns to 1e10 y', 1e-9, 1e10 * YEAR, geometric_grid(1e-9, 1e10 * YEAR, 30)),
    ]
    # The long chains again on a dense grid: their long-lived members cluster
    # differently at every decade of time, and each arrangement must be met.
    dense = ('geometric from 1 s to 1e17 s, dense', 1.0, 1e17, geometric_grid(1.0, 1e17, 101))
    out = ['# Decay-chain inventories at high precision, written by make_bateman_reference.py.',
           '# Do not edit: re-run the script. Masses in g per g of parent at t = 0.',
           '# P Z A I name | G label start end points | T time(s) | M Z A I mass(g)']
    for name, parent in CHAINS:
        out.append('P %d %d %d %s' % (parent + (name,)))
        for label, start, end, times in grids + ([dense] if name in DENSE else []):
            out.append('G %r %r %d %s' % (start, end, len(times), label))
            for t in times:
                mp.mp.dps = 600
                nodes = unfold(parent, info, branches)
                low = amounts(parent, nodes, info, t)
                mp.mp.dps = 700
                nodes = unfold(parent, info, branches)
                high = amounts(parent, nodes, info, t)
                out.append('T %r' % t)
                for member in sorted(high):
                    a, b = low[member], high[member]
                    if b != 0 and abs(a - b) > abs(b) * mp.mpf(10) ** -45:
                        sys.exit('%s %r at t=%r: precision check failed' % (name, member, t))
                    out.append('M %d %d %d %s' % (member + (mp.nstr(b, 40),)))
        print(name, 'done', file=sys.stderr)
    with open(OUT, 'w', newline='\n') as f:
        f.write('\n'.join(out) + '\n')


if __name__ == '__main__':
    main()
