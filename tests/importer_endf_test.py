"""Unit tests of the importer's ENDF-6 reader (data/import/endf.py).

    python3 -m unittest tests/importer_endf_test.py      (from the repository root)

Expected values were read by eye from the ENDF/B-VIII.1 decay files.  The
tests that open the real files look for the primary data in
$RADPHYS_DATA_SOURCE or ../shared/data next to the repository, and are
skipped when it is absent.
"""

import os
import sys
import unittest

sys.dont_write_bytecode = True
REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(REPO, 'data', 'import'))

import endf  # noqa: E402

SOURCE = os.environ.get('RADPHYS_DATA_SOURCE', os.path.join(REPO, '..', 'shared', 'data'))
DECAY = os.path.join(SOURCE, 'endf-b-viii.1-decay')


def decay_file(name):
    path = os.path.join(DECAY, name)
    if not os.path.isfile(path):
        raise unittest.SkipTest('primary data not found: %s' % path)
    return path


class FortranRealTest(unittest.TestCase):
    def test_reals_with_and_without_exponent_letter(self):
        cases = [
            (' 2.706000+4', 27060.0),
            ('1.0000-04', 1e-4),
            (' 9.99826-10', 9.99826e-10),      # two-digit exponent squeezes the mantissa
            ('-7.777700+1', -77.777),
            ('  4911.9+3', 4911900.0),         # Au-186: unnormalised mantissa
            (' 1.00000000', 1.0),              # no exponent at all
            (' 5.109989+5', 510998.9),
            ('1.5E-3', 0.0015),
            ('1.5d+03', 1500.0),
            ('          0', 0.0),
            ('           ', 0.0),              # blank field
        ]
        for text, value in cases:
            with self.subTest(text=text):
                self.assertEqual(endf.parse_real(text), value)

    def test_result_is_the_double_nearest_the_written_decimal(self):
        # A mantissa scaled by a power of ten in binary would miss by an ulp here.
        self.assertEqual(endf.parse_real('1.663442+8'), 166344200.0)
        self.assertEqual(endf.parse_real('9.460000-1'), 0.946)

    def test_garbage_is_refused(self):
        for text in ('1.0+', 'abc', '1.0.0', '+-1'):
            with self.subTest(text=text), self.assertRaises(ValueError):
                endf.parse_real(text)

    def test_integer_fields(self):
        self.assertEqual(endf.parse_int('         12'), 12)
        self.assertEqual(endf.parse_int(' 6.000000+0'), 6)
        self.assertEqual(endf.parse_int('           '), 0)
        with self.assertRaises(ValueError):
            endf.parse_int(' 1.500000+0')


class ShiftedColumnsTest(unittest.TestCase):
    """Li-8 and Li-9 write MF=8 out of the 11-character columns."""

    def test_split_exponent_is_mended(self):
        self.assertEqual(endf.split_free_form(['2.00000+0', '35.05000-01', '5.00000-02']),
                         ['2.00000+03', '5.05000-01', '5.00000-02'])
        self.assertEqual(endf.split_free_form(['4.00000-02', '5.00000-0', '30.00000+00']),
                         ['4.00000-02', '5.00000-03', '0.00000+00'])
        # A normal neighbour is left alone.
        self.assertEqual(endf.split_free_form(['1.00000+00', '0.00000+00']),
                         ['1.00000+00', '0.00000+00'])

    def test_li9_decay_mode_line(self):
        text = '1.00000+00 0.00000+00 1.36060+07 2.00000+0 35.05000-01 5.00000-02  22 8457\n'
        ln = endf.split_line(text, 62)
        self.assertEqual((ln.mat, ln.mf, ln.mt), (22, 8, 457))
        self.assertEqual([endf.parse_real(f) for f in ln.fields],
                         [1.0, 0.0, 13606000.0, 2000.0, 0.505, 0.05])

    def test_li8_head_line(self):
        text = '3.00800+03 7.95357+00           0             0          0           2  21 8457\n'
        ln = endf.split_line(text, 51)
        self.assertEqual((ln.mat, ln.mf, ln.mt), (21, 8, 457))
        self.assertEqual(ln.fields, ['3.00800+03', '7.95357+00', '0', '0', '0', '2'])

    def test_standard_line_keeps_fixed_columns(self):
        # Au-186: an unnormalised Q value and MAT glued to the last field.
        text = (' 4.000000+0 0.000000+0   4911.9+3     14.0+3 0.000008+0 0.000000+0'
                '2934 8457\n')
        ln = endf.split_line(text, 47)
        self.assertEqual((ln.mat, ln.mf, ln.mt), (2934, 8, 457))
        self.assertEqual([endf.parse_real(f) for f in ln.fields],
                         [4.0, 0.0, 4911900.0, 14000.0, 8e-06, 0.0])


class DecayModeDigitsTest(unittest.TestCase):
    def test_rtyp_is_read_digit_by_digit(self):
        cases = [(1.0, (1,)), (2.0, (2,)), (3.0, (3,)), (4.0, (4,)), (1.5, (1, 5)),
                 (1.55, (1, 5, 5)), (1.5555, (1, 5, 5, 5, 5)), (1.1, (1, 1)), (1.4, (1, 4)),
                 (2.7, (2, 7)), (2.77, (2, 7, 7)), (2.6, (2, 6)), (7.7, (7, 7)), (6.0, (6,))]
        for rtyp, digits in cases:
            with self.subTest(rtyp=rtyp):
                self.assertEqual(endf.rtyp_digits(rtyp), digits)

    def test_unknown_modes_are_refused(self):
        for rtyp in (0.0, 8.0, 10.0, 1.8):
            with self.subTest(rtyp=rtyp), self.assertRaises(ValueError):
                endf.rtyp_digits(rtyp)


class DecayFileTest(unittest.TestCase):
    def test_li8(self):
        m = endf.read_decay_material(decay_file('dec-003_Li_008.endf'))
        self.assertEqual((m.z, m.a, m.liso, m.nst), (3, 8, 0, 0))
        self.assertEqual(m.awr, 7.95357)
        self.assertEqual(m.half_life, 0.838)
        self.assertEqual([(d.steps, d.rfs, d.branching) for d in m.modes], [((1, 4), 0, 1.0)])
        self.assertEqual([s.styp for s in m.spectra], [1, 4])

    def test_li9(self):
        m = endf.read_decay_material(decay_file('dec-003_Li_009.endf'))
        self.assertEqual((m.z, m.a, m.liso), (3, 9, 0))
        self.assertEqual(m.awr, 8.94925)
        self.assertEqual(m.half_life, 0.1783)
        self.assertEqual([(d.steps, d.q_value, d.branching) for d in m.modes],
                         [((1,), 13606000.0, 0.505), ((1, 5), 11941000.0, 0.495)])
        beta = m.spectra[0]
        self.assertEqual((beta.styp, beta.lcon, len(beta.lines)), (1, 0, 5))
        self.assertEqual(beta.lines[-1].relative_intensity, 0.505)

    def test_co60_spectra(self):
        m = endf.read_decay_material(decay_file('dec-027_Co_060.endf'))
        self.assertEqual((m.z, m.a, m.liso), (27, 60, 0))
        self.assertEqual(m.half_life, 1.663442e8)
        self.assertEqual([(d.steps, d.rfs, d.branching) for d in m.modes], [((1,), 0, 1.0)])
        gamma = [s for s in m.spectra if s.styp == 0]
        self.assertEqual(len(gamma), 1)
        self.assertEqual([ln.energy for ln in gamma[0].lines],
                         [347140.0, 826100.0, 1173228.0, 1332492.0, 2158570.0, 2505692.0])
        self.assertEqual(gamma[0].lines[3].relative_intensity, 0.999826)
        xray = [s for s in m.spectra if s.styp == 9]
        self.assertEqual(len(xray[0].lines), 10)

    def test_stable_material(self):
        m = endf.read_decay_material(decay_file('dec-001_H_001.endf'))
        self.assertEqual((m.z, m.a, m.nst, m.half_life, m.modes, m.spectra), (1, 1, 1, 0.0, [], []))
        self.assertTrue(m.is_stable)

    def test_annihilation_line_as_evaluated(self):
        m = endf.read_decay_material(decay_file('dec-011_Na_022.endf'))
        self.assertEqual([s.styp for s in m.spectra], [0, 2, 8, 9])
        self.assertEqual(m.spectra[-1].lines[-1].energy, 510998.9)
        self.assertEqual(m.spectra[-1].lines[-1].relative_intensity, 1.7989)

    def test_continuous_spectrum_is_stepped_over(self):
        # Sb-134m1: the delayed-neutron spectrum (STYP 5) is continuous only
        # (LCON 1, a TAB1); the electron and X-ray spectra come after it.
        m = endf.read_decay_material(decay_file('dec-051_Sb_134m1.endf'))
        self.assertEqual([(s.styp, s.lcon, len(s.lines)) for s in m.spectra],
                         [(0, 0, 7), (1, 0, 3), (5, 1, 0), (8, 0, 22), (9, 0, 6)])
        first_xray = m.spectra[-1].lines[0]
        self.assertEqual((first_xray.energy, first_xray.relative_intensity), (3770.0, 0.04173384))

if __name__ == '__main__':
    unittest.main()
