"""Unit tests of the importer's nuclide-set rules (data/import/nuclide_set.py).

    python3 -m unittest tests/importer_nuclide_set_test.py   (from the repository root)

A small hand-made library exercises selection, closure, the treatment of
stable materials that carry a decay mode, spontaneous fission,
equal decay constants kept as evaluated, and the row layout.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, 'data', 'import'))

import endf          # noqa: E402
import nuclide_set   # noqa: E402


def mode(rtyp, rfs=0, br=1.0):
    return endf.DecayMode(rtyp, endf.rtyp_digits(rtyp), rfs, 0.0, br)


def material(z, a, liso, half_life, modes=(), nst=None):
    if nst is None:
        nst = 1 if half_life == 0.0 and not modes else 0
    return endf.DecayMaterial('dec-%03d_X_%03d%s.endf' % (z, a, 'm%d' % liso if liso else ''),
                              z, a, liso, liso, float(a), nst, half_life, list(modes), [])


LIBRARY = [
    material(0, 1, 0, 613.9, [mode(1.0)]),                 # free neutron -> H-1
    material(1, 1, 0, 0.0),                                # H-1, stable
    material(10, 20, 0, 5.0, [mode(1.0)]),                 # -> (11, 20, 0), same half-life
    material(11, 20, 0, 5.0, [mode(1.0, br=0.969), mode(1.5, br=0.031)]),
    material(12, 19, 0, 0.0),
    material(12, 20, 0, 0.0),                              # stable end of the chain
    material(10, 20, 1, 2.0, [mode(3.0)]),                 # IT -> ground state
    material(10, 21, 1, 1.0, [mode(3.0)]),                 # IT to (10, 21, 0), not in the library
    material(9, 21, 0, 3.0, [mode(1.0, rfs=1)]),           # -> (10, 21, 1): left out in round 2
    material(92, 238, 0, 1.4e17, [mode(6.0, br=5.4e-7), mode(4.0, br=0.9999995)]),
    material(90, 234, 0, 0.0),
    material(30, 70, 0, 0.0, [mode(1.1)]),                 # zero half-life with a mode: stable
    material(50, 120, 0, 7.0, []),                         # radioactive, no decay mode
    material(111, 272, 0, 1.0, [mode(4.0)]),               # outside the identity ranges
    material(110, 270, 0, 1e-4, [mode(4.0)]),              # the sink's key
]


class NuclideSetTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.nset = nuclide_set.build_nuclide_set(LIBRARY, {(10, 20, 0): 1e-9, (50, 120, 0): 2e-9})

    def test_selection_and_closure(self):
        keys = [n.key for n in self.nset.nuclides]
        self.assertEqual(keys, [(0, 1, 0), (1, 1, 0), (12, 19, 0), (10, 20, 0), (10, 20, 1), (11, 20, 0),
                                (12, 20, 0), (30, 70, 0), (90, 234, 0), (92, 238, 0)])
        left_out = {(e.z, e.a, e.i): e.reason for e in self.nset.exclusions}
        self.assertEqual(set(left_out), {(10, 21, 1), (9, 21, 0), (50, 120, 0), (111, 272, 0),
                                         (110, 270, 0)})
        self.assertIn('not in the decay library', left_out[(10, 21, 1)])
        self.assertIn('left out itself (closure round 2)', left_out[(9, 21, 0)])
        self.assertEqual(left_out[(50, 120, 0)], 'radioactive but no decay mode')

    def test_equal_decay_constants_keep_the_evaluated_half_life(self):
        # (10, 20, 1) -> (10, 20, 0) -> (11, 20, 0): the last two share 5 s,
        # and both keep it.
        daughter = self.nset.by_key[(11, 20, 0)]
        self.assertEqual(daughter.mean_life, 5.0 * 1.442695041)
        self.assertEqual(daughter.decay_constant, self.nset.by_key[(10, 20, 0)].decay_constant)

    def test_rows(self):
        recs = nuclide_set.nuclide_records(self.nset)
        self.assertEqual(recs[0][:4], [1, 1, 0, 0])           # the free neutron first
        self.assertEqual(recs[-1], '13 270 110 0 0 0 0 0 0 0 0 0')
        self.assertEqual(self.nset.sink_row, 13)  # 12 branch rows
        by_row = {r[0]: r for r in recs[:-1]}
        # (10, 20, 0): one beta-minus branch, its toxicity factor, mean life and decay constant.
        ne20 = by_row[self.nset.by_key[(10, 20, 0)].first_row]
        self.assertEqual(ne20[4:], [20.0 * 1.00866491595, 5.0 * 1.442695041,
                                    1.0 / (5.0 * 1.442695041), 1e-9, 0, 1, 0, 100.0])
        # Branch percent from the decimal fraction: 0.969 -> 96.9 exactly.
        na20 = self.nset.by_key[(11, 20, 0)].first_row
        self.assertEqual([by_row[na20][8:], by_row[na20 + 1][8:]], [[0, 1, 0, 96.9], [-1, 1, 0, 3.1]])
        # Isomeric transition to the ground state.
        self.assertEqual(by_row[self.nset.by_key[(10, 20, 1)].first_row][8:], [0, 0, -1, 100.0])
        # Spontaneous fission in ENDF order, then alpha.
        u = self.nset.by_key[(92, 238, 0)].first_row
        self.assertEqual([by_row[u][8:], by_row[u + 1][8:]],
                         [[0, 1000, 0, 5.4e-05], [-4, -2, 0, 99.99995]])
        # Zero half-life with a mode: stable columns, branch row kept.
        zn = by_row[self.nset.by_key[(30, 70, 0)].first_row]
        self.assertEqual(zn[5:], [0.0, 0.0, 0.0, 0, 2, 0, 100.0])
        # Stable without a mode: one row of zeros.
        self.assertEqual(by_row[self.nset.by_key[(1, 1, 0)].first_row][5:], [0.0, 0.0, 0.0, 0, 0, 0, 0.0])

    def test_branch_of_multi_step_modes(self):
        cases = [  # rtyp, rfs, parent (z, a, i) -> (dA, dZ, dI, daughter)
            (1.5, 0, (3, 9, 0), (-1, 1, 0, (4, 8, 0))),
            (1.4, 0, (3, 8, 0), (-4, -1, 0, (2, 4, 0))),
            (1.55, 1, (30, 80, 0), (-2, 1, 1, (31, 78, 1))),
            (2.7, 0, (20, 36, 0), (-1, -2, 0, (18, 35, 0))),
            (7.7, 0, (30, 54, 0), (-2, -2, 0, (28, 52, 0))),
            (1.1, 0, (20, 48, 0), (0, 2, 0, (22, 48, 0))),
            (3.0, 0, (27, 60, 1), (0, 0, -1, (27, 60, 0))),
            (2.6, 0, (100, 250, 0), (0, 1000, 0, nuclide_set.SINK)),
        ]
        for rtyp, rfs, parent, expected in cases:
            with self.subTest(rtyp=rtyp):
                b = nuclide_set.branch_of(mode(rtyp, rfs), *parent)
                self.assertEqual((b.delta_a, b.delta_z, b.delta_i, b.daughter), expected)


if __name__ == '__main__':
    unittest.main()
