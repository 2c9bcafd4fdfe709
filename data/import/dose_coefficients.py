"""Fluence-to-dose conversion coefficients of photons for the hosts.

`dose_coefficients.txt`: the ambient dose equivalent per fluence H*(10)/Phi
(ICRP Publication 74, 10 keV to 10 MeV) and the effective dose per fluence
E/Phi in the six irradiation geometries of ICRP Publication 116 (10 keV to
20 MeV), in pSv cm2, one line per quantity and energy.  The hosts weight the
fluence rate of each photon line with them (log-log interpolation).

The table is host-side data: the library's own dose-rate constant keeps its
soft-tissue weighting.
"""

import csv
import os

from text_tables import markdown_table, real

ICRP_DOSE_FOLDER = 'icrp-dose-coefficients'
H10_FILE = 'photons_ambient_dose_equivalent_icrp74.csv'
EFFECTIVE_FILE = 'photons_effective_dose_icrp116.csv'
GEOMETRIES = ['AP', 'PA', 'LLAT', 'RLAT', 'ROT', 'ISO']

TABLE_COMMENTS = [
    'Photon fluence-to-dose conversion coefficients, pSv cm2, from icrp-dose-coefficients/ by',
    'data/import/import_tables.py. Do not edit: re-run the importer.',
    'h10: ambient dose equivalent H*(10)/fluence, ICRP Publication 74 (1996) Table A.21;',
    'effective-G: effective dose E/fluence in irradiation geometry G, ICRP Publication 116 (2010) Table A.1.',
    'quantity energy_MeV coefficient_pSv_cm2',
]

FILES = """\
| `dose_coefficients.txt` | (quantity, energy), ascending energy within a quantity | `quantity energy_MeV coefficient_pSv_cm2` |
"""


class DoseCoefficientError(Exception):
    pass


def _check(condition, message):
    if not condition:
        raise DoseCoefficientError(message)


def _read(path, columns):
    with open(path, newline='', encoding='utf-8') as f:
        reader = csv.reader(f)
        header = [h.strip() for h in next(reader)]
        _check(header == columns, '%s: unexpected header %r' % (path, header))
        rows = [[float(v) for v in rec] for rec in reader if rec]
    energies = [r[0] for r in rows]
    _check(all(b > a for a, b in zip(energies, energies[1:])), '%s: energies not strictly ascending' % path)
    _check(all(v > 0 for r in rows for v in r), '%s: a value is not positive' % path)
    return rows


class DoseCoefficients:
    """quantity name -> [(E MeV, pSv cm2)] in ascending energy."""

    def __init__(self, folder):
        self.quantities = {}
        h10 = _read(os.path.join(folder, H10_FILE), ['energy_MeV', 'H10'])
        self.quantities['h10'] = [(r[0], r[1]) for r in h10]
        effective = _read(os.path.join(folder, EFFECTIVE_FILE), ['energy_MeV'] + GEOMETRIES)
        for k, g in enumerate(GEOMETRIES):
            self.quantities['effective-' + g] = [(r[0], r[k + 1]) for r in effective]

    def records(self):
        return [(name, real(e), real(v)) for name, points in self.quantities.items() for e, v in points]

    def readme_section(self):
        lines = ['## Dose conversion coefficients (`dose_coefficients.txt`, hosts only)\n', RULES,
                 markdown_table(['quantity', 'energies', 'from MeV', 'to MeV'], [
                     (name, len(p), real(p[0][0]), real(p[-1][0])) for name, p in self.quantities.items()]),
                 '']
        return '\n'.join(lines)


RULES = """\
- Read from `icrp-dose-coefficients/`: H*(10)/Phi of ICRP Publication 74
  (Table A.21) and E/Phi of ICRP Publication 116 (Table A.1, kerma
  approximation) for AP, PA, LLAT, RLAT, ROT and ISO, values unchanged, in
  pSv cm2.  Energies strictly ascending, every value positive.
- The hosts interpolate log-log between the tabulated energies; below 10 keV
  a line adds nothing to these quantities, above a table's last energy it is
  refused.
"""
