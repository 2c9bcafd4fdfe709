"""Attenuation without coherent scattering, for depths paired with build-up factors.

The GP build-up factors of ANSI/ANS-6.4.3 were computed with depths in mean
free paths of the attenuation coefficient *without* coherent (Rayleigh)
scattering: a coherently scattered photon keeps its energy and nearly its
direction, so it counts as uncollided.  NIST's mu/rho includes it.
`ans-6.4.3-gp/attenuation.csv` gives the coherent-free mu/rho on 26 energies
(10 keV to 15 MeV) but no absorption-edge points, so it cannot replace NIST's
table near an edge.  What it gives well is the difference:

    coherent(E_k) = mu_NIST(E_k) - mu_table(E_k)

at its own energies, a smooth function of energy (coherent scattering has no
edges).  The hosts interpolate that smooth part and subtract it from NIST's
mu/rho at any energy, so edges stay where NIST puts them and the result is the
table's value at the table's energies.

`attenuation_coherent.txt` holds that part per coefficient row:

- an element (rows 1..92): NIST's value minus the table's at each table energy,
  except where one of the element's NIST edges lies within 3 % of the energy
  (there the two data sets may place the edge a little differently, and the
  difference is not coherent scattering); differences below zero (rounding of
  the light elements) are written as 0;
- air (122) and water (154), which the standard tabulates itself: NIST's
  value minus the standard's;
- the other compounds and mixtures (120..154): the mass-fraction sum of their
  elements' parts (compositions from NIST's table 2), evaluated with the hosts'
  interpolation rule where an element skips an energy;
- the standard's ordinary concrete (host row 200, `concrete-ans`): the
  mass-fraction sum of NIST's element values for its composition minus the
  standard's concrete, so that its coherent-free mu/rho is the standard's at
  every table energy.

`concrete_ans_composition.txt` holds that composition (mass fractions by
element).  The data give only the concrete's mu/rho, and a free fit of ten
fractions to 26 values is ill-conditioned (between 0.2 and 3 MeV the values
carry only the electrons per gram); so the importer takes the composition of
the ordinary concrete of ANSI/ANS-6.4 (density 2.3 g/cm3) and checks it against
the data: summed by mass fraction, the table's element values must reproduce
the table's concrete within 0.1 % at every energy (they do within 0.04 %).
"""

import csv
import math
import os

from text_tables import markdown_table, real

ATTENUATION_FILE = 'attenuation.csv'
ATTENUATION_COLUMNS = ['material', 'z', 'source', 'energy_MeV', 'mu_rho_cm2_per_g']
# Table energies closer than this (relative) to an element's NIST edge are
# left out of its coherent part.
EDGE_MARGIN = 0.03
# The host-only row of the standard's ordinary concrete.
CONCRETE_ANS_ROW = 200
# Mixtures the standard tabulates itself, and the NIST rows of the same substances.
STANDARD_MIXTURE_ROWS = {'air': 122, 'water': 154}
# Ordinary concrete of ANSI/ANS-6.4 (2.3 g/cm3), mass fractions by Z.
CONCRETE_ANS_COMPOSITION = [(1, 0.0056), (8, 0.4983), (11, 0.0171), (12, 0.0024), (13, 0.0456),
                            (14, 0.3158), (16, 0.0012), (19, 0.0192), (20, 0.0826), (26, 0.0122)]
CONCRETE_ANS_TOLERANCE = 1e-3


class AttenuationDataError(Exception):
    pass


def _check(condition, message):
    if not condition:
        raise AttenuationDataError(message)


def interpolate_part(points, e):
    """The hosts' rule for a coherent part given at (E MeV, value) points:
    log-log between two positive neighbours, linear in ln E otherwise, held
    constant below the first and above the last point."""
    if e <= points[0][0]:
        return points[0][1]
    if e >= points[-1][0]:
        return points[-1][1]
    k = 1
    while points[k][0] < e:
        k += 1
    (e0, v0), (e1, v1) = points[k - 1], points[k]
    f = math.log(e / e0) / math.log(e1 / e0)
    if v0 > 0 and v1 > 0:
        return math.exp(math.log(v0) + f * math.log(v1 / v0))
    return v0 + f * (v1 - v0)


def _value_at(row, energy):
    """NIST's mu/rho of a coefficient row at a grid energy that is no edge."""
    found = [p for p in row.points if p.energy == energy]
    _check(len(found) == 1, 'row %d: %d NIST points at %r MeV' % (row.row, len(found), energy))
    return found[0].mu


def _edges(row):
    return [p.energy for p in row.points if p.edge]


class CoherentParts:
    def __init__(self, folder, nist_folder, coefficients):
        path = os.path.join(folder, ATTENUATION_FILE)
        self.table = {}  # material -> {E: mu}
        self.z_of = {}
        with open(path, newline='', encoding='utf-8') as f:
            reader = csv.reader(f)
            header = next(reader)
            _check(header == ATTENUATION_COLUMNS, '%s: unexpected header %r' % (path, header))
            for rec in reader:
                name, z, energy, mu = rec[0].strip(), rec[1].strip(), float(rec[3]), float(rec[4])
                _check(energy > 0 and mu > 0, '%s: non-positive value in %r' % (path, rec))
                self.table.setdefault(name, {})[energy] = mu
                if z:
                    self.z_of[int(z)] = name
        self.energies = sorted(self.table['water'])
        for name, values in self.table.items():
            _check(sorted(values) == self.energies, '%s: %s is not on the 26 energies' % (path, name))
        _check(len(self.energies) == 26, '%s: %d energies, expected 26' % (path, len(self.energies)))
        for z in range(1, 93):
            _check(z in self.z_of, '%s: element %d missing' % (path, z))

        self.parts = {}  # row -> [(E, coherent)]
        for z in range(1, 93):
            row = coefficients.rows[z]
            edges = _edges(row)
            points = []
            for e in self.energies:
                if any(abs(e / edge - 1.0) < EDGE_MARGIN for edge in edges):
                    continue
                points.append((e, max(0.0, _value_at(row, e) - self.table[self.z_of[z]][e])))
            self.parts[z] = points

        compositions = _compositions(nist_folder)
        for row, r in sorted(coefficients.rows.items()):
            if row <= 92:
                continue
            standard = [n for n, rr in STANDARD_MIXTURE_ROWS.items() if rr == row]
            if standard:
                values = self.table[standard[0]]
                self.parts[row] = [(e, max(0.0, _value_at(r, e) - values[e])) for e in self.energies]
                continue
            shares = compositions[r.name + '.csv']
            self.parts[row] = [(e, sum(w * interpolate_part(self.parts[z], e) for z, w in shares))
                               for e in self.energies]

        concrete = self.table['concrete']
        total = sum(w for _, w in CONCRETE_ANS_COMPOSITION)
        _check(abs(total - 1.0) < 1e-9, 'the concrete composition adds up to %r' % total)
        self.concrete_worst = 0.0
        for e in self.energies:
            summed = sum(w * self.table[self.z_of[z]][e] for z, w in CONCRETE_ANS_COMPOSITION)
            miss = abs(summed / concrete[e] - 1.0)
            self.concrete_worst = max(self.concrete_worst, miss)
            _check(miss <= CONCRETE_ANS_TOLERANCE,
                   'the concrete composition gives %r at %r MeV, the table %r' % (summed, e, concrete[e]))
        self.parts[CONCRETE_ANS_ROW] = [
            (e, max(0.0, sum(w * _value_at(coefficients.rows[z], e) for z, w in CONCRETE_ANS_COMPOSITION)
                    - concrete[e]))
            for e in self.energies]

    def records(self):
        # Ten significant digits: enough to give the table's four back exactly.
        return [(row, real(e), real(float('%.10g' % v))) for row in sorted(self.parts) for e, v in self.parts[row]]

    def composition_records(self):
        return [(z, real(w)) for z, w in CONCRETE_ANS_COMPOSITION]

    def readme_section(self):
        skipped = [(z, len(self.energies) - len(self.parts[z])) for z in range(1, 93)
                   if len(self.parts[z]) < len(self.energies)]
        lines = [COHERENT_RULES, '### Counts\n',
                 '- %d rows, %d points; concrete composition reproduces the standard\'s concrete within %.3f %%.'
                 % (len(self.parts), sum(len(p) for p in self.parts.values()), 100 * self.concrete_worst),
                 '- Elements with table energies left out next to an edge:', '',
                 markdown_table(['Z', 'energies left out'], skipped), '']
        return '\n'.join(lines)


def _compositions(folder):
    out = {}
    with open(os.path.join(folder, 'materials.csv'), newline='', encoding='utf-8') as f:
        for rec in csv.DictReader(f):
            shares = []
            for item in rec['composition_Z_mass_fraction'].split():
                z, w = item.split(':')
                shares.append((int(z), float(w)))
            total = sum(w for _, w in shares)
            _check(abs(total - 1.0) < 1e-3, '%s: fractions add up to %r' % (rec['file'], total))
            out[rec['file']] = [(z, w / total) for z, w in shares]
    return out


COHERENT_RULES = """\
## Attenuation without coherent scattering (`attenuation_coherent.txt`, `concrete_ans_composition.txt`)

Host-side data: the hosts' support library compiles both in.

- `attenuation_coherent.txt`: for each coefficient row (elements 1..92, the
  compounds and mixtures 120..154, and host row 200, the ordinary concrete of
  ANSI/ANS-6.4.3), the coherent (Rayleigh) part of NIST's mu/rho in cm2/g at
  the energies of `ans-6.4.3-gp/attenuation.csv`: NIST's value minus the
  standard's coherent-free value.  An element leaves out an energy within
  3 % of one of its NIST edges; negative differences (rounding) are 0.  Air
  and water take the standard's own values; the other compounds the
  mass-fraction sum of their elements' parts (NIST compositions); row 200 the
  NIST mu/rho of its composition minus the standard's concrete.  The hosts
  interpolate the part (log-log; linear in ln E next to a zero; constant
  outside 10 keV .. 15 MeV) and subtract it from NIST's mu/rho, which keeps
  NIST's edges.
- `concrete_ans_composition.txt`: the mass fractions (by Z) of the ordinary
  concrete of ANSI/ANS-6.4, nominal density 2.3 g/cm3; the importer checks
  that the table's element values, summed by these fractions, reproduce the
  table's concrete within 0.1 % at all 26 energies.
"""

COHERENT_COMMENTS = [
    'Coherent (Rayleigh) part of NIST mu/rho, cm2/g: NIST minus ANSI/ANS-6.4.3 coherent-free mu/rho,',
    'from nist-xaamdi and ans-6.4.3-gp/attenuation.csv by data/import/import_tables.py. Do not edit: re-run the importer.',
    'row = coefficient row (200: ordinary concrete of ANSI/ANS-6.4.3); energy in MeV.',
    'row energy_MeV coherent_cm2_per_g',
]

COMPOSITION_COMMENTS = [
    'Ordinary concrete of ANSI/ANS-6.4 (2.3 g/cm3), mass fractions; checked by data/import/import_tables.py',
    'against the standard concrete of ans-6.4.3-gp/attenuation.csv. Do not edit: re-run the importer.',
    'z mass_fraction',
]
