"""Unit tests of the mean decay energy rules (data/import/decay_energies.py).

    python3 -m unittest tests/importer_decay_energies_test.py   (from the repository root)

The spontaneous-fission rule is checked on made-up materials, so that each
case shows one branch of it; the real Cf-252 and Pu-238 files are read when
the primary data is beside the repository.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, 'data', 'import'))

import decay_energies  # noqa: E402
import endf  # noqa: E402
import nuclide_set  # noqa: E402

SOURCE = os.environ.get('RADPHYS_DATA_SOURCE', os.path.join(REPO, '..', 'shared', 'data'))
DECAY = os.path.join(SOURCE, 'endf-b-viii.1-decay')


def made_up(z, a, averages, modes):
    """A radioactive nuclide with the given averages and (steps, branching, Q) modes."""
    ms = [endf.DecayMode(0.0, steps, 0, q, br) for steps, br, q in modes]
    m = endf.DecayMaterial('made-up', z, a, 0, 0, a * 0.99, 0, 1e9, ms, [], list(averages))
    return nuclide_set.Nuclide(z, a, 0, m, [], 1e9)


class FissionRuleTest(unittest.TestCase):
    def test_viola_systematics_by_hand(self):
        # Cf-252: 0.1189 x 98^2 / 252^(1/3) + 7.3 = 188.09 MeV.
        self.assertAlmostEqual(decay_energies.viola_tke_ev(98, 252) / 1e6, 188.09, places=2)

    def test_cases(self):
        alpha_only = [(5e3, 1.0), (1e3, 1.0), (6.0e6, 1e3)]
        cases = [
            # name, averages, modes, expected fission column, expected source
            ('Q of the SF mode', alpha_only, [((4,), 0.9, 6.0e6 / 0.9), ((6,), 0.1, 190e6)], 19e6, 'Q'),
            ('no Q: systematics', alpha_only, [((4,), 0.9, 6.0e6 / 0.9), ((6,), 0.1, 0.0)],
             0.1 * decay_energies.viola_tke_ev(98, 252), 'TKE'),
            ('already counted', [(5e3, 1.0), (1e3, 1.0), (6.0e6 + 19e6, 1e3)],
             [((4,), 0.9, 6.0e6 / 0.9), ((6,), 0.1, 190e6)], 0.0, 'included'),
            # EC-delayed fission: the nucleus that fissions is Z - 1.
            ('EC then fission', alpha_only, [((2,), 0.5, 1e6), ((2, 6), 0.5, 3e6)],
             0.5 * decay_energies.viola_tke_ev(97, 252), 'TKE'),
            ('no fission', alpha_only, [((4,), 1.0, 6.0e6)], 0.0, ''),
        ]
        for name, averages, modes, fission, source in cases:
            with self.subTest(name):
                r = decay_energies.energy_record(made_up(98, 252, averages, modes))
                self.assertAlmostEqual(r.fission, fission, delta=1e-9 * max(fission, 1.0))
                self.assertEqual(r.fission_source, source)
                self.assertEqual((r.light, r.em, r.heavy), tuple(v for v, _ in averages))
                self.assertEqual(r.evaluated, 1)

    def test_no_averages(self):
        r = decay_energies.energy_record(made_up(100, 258, [(0.0, 0.0)] * 3, [((6,), 1.0, 0.0)]))
        self.assertEqual(r.evaluated, 0)
        self.assertGreater(r.fission, 150e6)


class EvaluatedFilesTest(unittest.TestCase):
    def read(self, name):
        path = os.path.join(DECAY, name)
        if not os.path.isfile(path):
            raise unittest.SkipTest('primary data not found: %s' % path)
        return endf.read_decay_material(path)

    def test_averages_as_written(self):
        # dec-094_Pu_238.endf, first LIST record of MF=8 MT=457.
        m = self.read('dec-094_Pu_238.endf')
        self.assertEqual(m.average_energies[:3],
                         [(9434.047, 137.6403), (1860.19, 133.3845), (5578593.0, 7754.166)])

    def test_cf252_leaves_out_its_fragments(self):
        # 6.0263 MeV heavy-particle average = the 96.9 % alpha branch alone;
        # the 3.09 % SF branch has no Q in the file.
        m = self.read('dec-098_Cf_252.endf')
        r = decay_energies.energy_record(nuclide_set.Nuclide(98, 252, 0, m, [], m.half_life))
        self.assertEqual(r.heavy, 6026300.0)
        self.assertAlmostEqual(r.fission, 0.03092 * decay_energies.viola_tke_ev(98, 252), delta=1.0)


if __name__ == '__main__':
    unittest.main()
