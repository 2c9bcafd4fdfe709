"""Photon interaction coefficients from the NIST X-ray attenuation tables (SRD 126).

Coefficient rows: 1..92 are the elements (row = Z, files z01..z92), 120..154
the compounds and mixtures listed in MATERIAL_ROWS, 93..119 are empty.  Each
row holds NIST's points in NIST's order (non-decreasing energy; an absorption
edge is two consecutive points of equal energy, below-edge value first),
stored as natural logarithms of the energy in MeV, of mu/rho and of mu_en/rho
(cm2/g).  Rows are packed one after another in row order.

The compound files are mapped to rows by name, and every mapping is checked
against the coefficients that identify the material (point count, mu/rho at
10 keV, 100 keV and 1 MeV, mu_en/rho at 1 MeV, and the elements whose edges
appear in the row); any mismatch stops the import.
"""

import csv
import math
import os
from dataclasses import dataclass

from nuclide_set import ELEMENT_SYMBOLS
from text_tables import markdown_table, real

ELEMENT_ROWS = range(1, 93)
FIRST_MATERIAL_ROW = 120
ROW_COUNT = 154
TISSUE_ROW = 153
AIR_ROW = 122
MEDIUM_SLOTS = 51

# row, file stem, NIST name (materials.csv), points, mu/rho at 10 keV, 100 keV,
# 1 MeV, mu_en/rho at 1 MeV (cm2/g), elements with an edge in the row.
MATERIAL_ROWS = [
    (120, 'a150', 'A-150 Tissue-Equivalent Plastic', 38, 4.186, 0.168, 0.06992, 0.0307, 'Ca'),
    (121, 'adipose', 'Adipose Tissue (ICRU-44)', 44, 3.268, 0.1688, 0.07078, 0.03108, 'Na S Cl'),
    (122, 'air', 'Air, Dry (near sea level)', 38, 5.12, 0.1541, 0.06358, 0.02789, 'Ar'),
    (123, 'alanine', 'Alanine', 36, 3.738, 0.1643, 0.06862, 0.03012, ''),
    (124, 'bakelite', 'Bakelite', 36, 2.86, 0.1602, 0.06723, 0.02951, ''),
    (125, 'blood', 'Blood, Whole (ICRU-44)', 51, 5.519, 0.1695, 0.07007, 0.03074, 'Na P S Cl K Fe'),
    (126, 'b100', 'B-100 Bone-Equivalent Plastic', 38, 19.44, 0.1793, 0.06723, 0.02947, 'Ca'),
    (127, 'bone', 'Bone, Cortical (ICRU-44)', 49, 28.51, 0.1855, 0.06566, 0.02875, 'Na Mg P S Ca'),
    (128, 'brain', 'Brain, Grey/White Matter (ICRU-44)', 49, 5.41, 0.1701, 0.07037, 0.03088, 'Na P S Cl K'),
    (129, 'breast', 'Breast Tissue (ICRU-44)', 47, 4.295, 0.1688, 0.07031, 0.03086, 'Na P S Cl'),
    (130, 'c552', 'C-552 Air-equivalent Plastic', 38, 5.179, 0.1542, 0.06365, 0.02792, 'Si'),
    (131, 'concrete_barite', 'Concrete, Barite (Type BA)', 69, 106.7, 1.122, 0.06112, 0.02736,
     'Mg Al Si S Ca Fe Ba'),
    (132, 'concrete', 'Concrete, Ordinary', 52, 20.45, 0.1738, 0.06495, 0.02843, 'Na Mg Al Si K Ca Fe'),
    (133, 'eye', 'Eye Lens (ICRU-44)', 47, 4.829, 0.1679, 0.06969, 0.03058, 'Na P S Cl'),
    (134, 'gafchromic', 'Gafchromic Sensor', 36, 3.052, 0.1651, 0.06926, 0.0304, ''),
    (135, 'pyrex', 'Glass, Borosilicate "Pyrex"', 46, 17.05, 0.1657, 0.06337, 0.02774, 'Na Al Si K'),
    (136, 'lead_glass', 'Glass, Lead', 74, 102.9, 4.216, 0.06914, 0.03468, 'Si Ti As Pb'),
    (137, 'lung', 'Lung Tissue (ICRU-44)', 49, 5.459, 0.1695, 0.07013, 0.03077, 'Na P S Cl K'),
    (138, 'muscle', 'Muscle, Skeletal (ICRU-44)', 49, 5.356, 0.1693, 0.07007, 0.03074, 'Na P S Cl K'),
    (139, 'ovary', 'Ovary (ICRU-44)', 49, 5.41, 0.1698, 0.07026, 0.03083, 'Na P S Cl K'),
    (140, 'kodak', 'Photographic Emulsion, Kodak Type AA', 56, 48.57, 0.672, 0.06281, 0.02768, 'Br Ag'),
    (141, 'photo_emulsion', 'Photographic Emulsion, Standard Nuclear', 70, 74.94, 0.971, 0.06019,
     0.02655, 'S Br Ag I'),
    (142, 'vinyltoluene', 'Plastic Scintillator, Vinyltoluene', 36, 2.204, 0.1635, 0.06894, 0.03027, ''),
    (143, 'mylar', 'Polyethylene Terephthalate, "Mylar"', 36, 3.481, 0.1586, 0.06628, 0.02909, ''),
    (144, 'polyethylene', 'Polyethylene', 36, 2.088, 0.1719, 0.07262, 0.0319, ''),
    (145, 'pmma', 'Polymethyl Methacrylate', 36, 3.357, 0.1641, 0.0687, 0.03015, ''),
    (146, 'polystyrene', 'Polystyrene', 36, 2.219, 0.1624, 0.06847, 0.03006, ''),
    (147, 'teflon', 'Polytetrafluoroethylene, "Teflon"', 36, 6.805, 0.15, 0.06115, 0.02681, ''),
    (148, 'pvc', 'Polyvinyl Chloride', 38, 33.4, 0.1887, 0.06532, 0.02858, 'Cl'),
    (149, 'nylonfilm', 'Radiochromic Dye Film, Nylon Base', 36, 2.837, 0.1666, 0.07003, 0.03074, ''),
    (150, 'temethane', 'Tissue-Equivalent Gas, Methane Based', 36, 3.679, 0.1675, 0.07004, 0.03075, ''),
    (151, 'tepropane', 'Tissue-Equivalent Gas, Propane Based', 36, 3.272, 0.1672, 0.07008, 0.03077, ''),
    (152, 'tissue4', 'Tissue, Soft (ICRU Four-Component)', 36, 4.937, 0.1688, 0.07003, 0.03073, ''),
    (153, 'tissue', 'Tissue, Soft (ICRU-44)', 49, 5.379, 0.1693, 0.07006, 0.03074, 'Na P S Cl K'),
    (154, 'water', 'Water, Liquid', 36, 5.329, 0.1707, 0.07072, 0.03103, ''),
]

# Element rows whose values are checked: Z -> {energy MeV: (mu/rho, mu_en/rho)}.
ELEMENT_CHECKS = {
    1: {0.1: (0.2944, 0.04063), 1.0: (0.1263, 0.05556), 20.0: (0.02153, 0.01606)},
    6: {0.1: (0.1514, 0.02147), 1.0: (0.06361, 0.02792), 20.0: (0.01575, 0.01198)},
    8: {0.1: (0.1551, 0.02355), 1.0: (0.06372, 0.02794), 20.0: (0.0177, 0.0136)},
    26: {0.1: (0.3717, 0.2177), 1.0: (0.05995, 0.02603), 20.0: (0.03224, 0.02292)},
    82: {0.1: (5.549, 1.976), 1.0: (0.07102, 0.03654), 20.0: (0.06206, 0.03595)},
    92: {0.1: (1.954, 1.502), 1.0: (0.07896, 0.04241), 20.0: (0.06512, 0.03662)},
}
ELEMENT_POINT_CHECKS = {26: 38, 29: 41, 82: 58, 92: 66, **{z: 36 for z in range(1, 11)}}


class CoefficientError(ValueError):
    pass


@dataclass
class Point:
    energy: float       # MeV, as printed
    mu: float           # mu/rho, cm2/g
    mu_en: float        # mu_en/rho, cm2/g
    edge: str           # NIST edge label on the second point of an edge, else ''


@dataclass
class CoefficientRow:
    row: int
    name: str           # file stem
    title: str          # NIST name
    points: list
    first_point: int = 0


def read_points(path):
    points = []
    with open(path, newline='', encoding='utf-8') as f:
        reader = csv.reader(f)
        header = next(reader)
        if header != ['energy_MeV', 'mu_rho_cm2_g', 'mu_en_rho_cm2_g', 'edge']:
            raise CoefficientError('%s: unexpected header %r' % (path, header))
        for rec in reader:
            p = Point(float(rec[0]), float(rec[1]), float(rec[2]), rec[3].strip())
            if not (p.energy > 0 and p.mu > 0 and p.mu_en > 0):
                raise CoefficientError('%s: non-positive value in %r' % (path, rec))
            points.append(p)
    for k in range(1, len(points)):
        a, b = points[k - 1], points[k]
        if b.energy < a.energy:
            raise CoefficientError('%s: energies decrease at %r' % (path, b.energy))
        if (b.energy == a.energy) != bool(b.edge):
            raise CoefficientError('%s: edge label and equal-energy pair disagree at %r'
                                   % (path, b.energy))
        if k >= 2 and b.energy == a.energy == points[k - 2].energy:
            raise CoefficientError('%s: three points at %r' % (path, b.energy))
    if not points or points[0].edge:
        raise CoefficientError('%s: empty or starts with an edge' % path)
    return points


def read_material_names(folder):
    names = {}
    with open(os.path.join(folder, 'materials.csv'), newline='', encoding='utf-8') as f:
        for rec in csv.DictReader(f):
            names[rec['file']] = rec['nist_name']
    return names


def _at(row, energy):
    found = [p for p in row.points if p.energy == energy]
    if len(found) != 1:
        raise CoefficientError('row %d (%s): %d points at %r MeV' % (row.row, row.name, len(found), energy))
    return found[0]


def _edge_elements(row):
    zs = set()
    for p in row.points:
        if p.edge:
            zs.add(int(p.edge.split()[0]) if ' ' in p.edge else row.row)
    return zs


def _check(condition, message):
    if not condition:
        raise CoefficientError(message)


class CoefficientTables:
    def __init__(self, folder):
        titles = read_material_names(folder)
        self.rows = {}
        for z in ELEMENT_ROWS:
            stem = 'z%02d' % z
            self.rows[z] = CoefficientRow(z, stem, ELEMENT_SYMBOLS[z],
                                          read_points(os.path.join(folder, stem + '.csv')))
        for (row, stem, title, count, mu10k, mu100k, mu1m, muen1m, edges) in MATERIAL_ROWS:
            _check(titles.get(stem + '.csv') == title,
                   'row %d: %s.csv is named %r in materials.csv, expected %r'
                   % (row, stem, titles.get(stem + '.csv'), title))
            r = CoefficientRow(row, stem, title, read_points(os.path.join(folder, stem + '.csv')))
            got = (len(r.points), _at(r, 0.01).mu, _at(r, 0.1).mu, _at(r, 1.0).mu, _at(r, 1.0).mu_en)
            _check(got == (count, mu10k, mu100k, mu1m, muen1m),
                   'row %d (%s): points, mu/rho 10 keV, 100 keV, 1 MeV, mu_en/rho 1 MeV are %r, '
                   'expected %r' % (row, stem, got, (count, mu10k, mu100k, mu1m, muen1m)))
            expected_edges = {ELEMENT_SYMBOLS.index(s) for s in edges.split()}
            _check(_edge_elements(r) == expected_edges,
                   'row %d (%s): edges of Z %r, expected %r'
                   % (row, stem, sorted(_edge_elements(r)), sorted(expected_edges)))
            self.rows[row] = r
        for z, values in ELEMENT_CHECKS.items():
            for energy, (mu, mu_en) in values.items():
                p = _at(self.rows[z], energy)
                _check((p.mu, p.mu_en) == (mu, mu_en),
                       'z%02d at %r MeV: %r, expected %r' % (z, energy, (p.mu, p.mu_en), (mu, mu_en)))
        for z, count in ELEMENT_POINT_CHECKS.items():
            _check(len(self.rows[z].points) == count,
                   'z%02d has %d points, expected %d' % (z, len(self.rows[z].points), count))
        for r in self.rows.values():
            _check(r.points[-1].energy == 20.0, 'row %d does not end at 20 MeV' % r.row)
            _check(r.points[0].energy == (0.00103542 if r.name == 'concrete' else 0.001),
                   'row %d starts at %r MeV' % (r.row, r.points[0].energy))

        first = 0
        for row in sorted(self.rows):
            self.rows[row].first_point = first
            first += len(self.rows[row].points)
        self.point_count = first

        self.tissue = self.rows[TISSUE_ROW].points
        self.air = self.rows[AIR_ROW].points
        _check(len(self.tissue) == 49 and _at(self.rows[TISSUE_ROW], 0.001).mu_en == 3701.0,
               'soft-tissue row does not hold the 49 points expected')
        _check(len(self.air) == 38 and _at(self.rows[AIR_ROW], 0.001).mu_en == 3599.0,
               'dry-air row does not hold the 38 points expected')
        for pts in (self.tissue, self.air):
            _check(len(pts) <= MEDIUM_SLOTS, 'medium table longer than %d slots' % MEDIUM_SLOTS)

    def row_records(self):
        out = []
        for row in range(1, ROW_COUNT + 1):
            r = self.rows.get(row)
            out.append((row, r.first_point, len(r.points), r.name) if r else (row, 0, 0, '-'))
        return out

    def point_records(self):
        out = []
        for row in sorted(self.rows):
            for p in self.rows[row].points:
                out.append((len(out), math.log(p.energy), math.log(p.mu), math.log(p.mu_en)))
        return out

    @staticmethod
    def medium_records(points):
        return [(math.log(p.energy), math.log(p.mu_en)) for p in points]

    def readme_section(self):
        elements = [self.rows[z] for z in ELEMENT_ROWS]
        materials = [self.rows[r] for r, *_ in MATERIAL_ROWS]
        sizes = [len(r.points) for r in elements]
        msizes = [len(r.points) for r in materials]
        out = [COEFFICIENT_RULES, '### Counts\n']
        out.append('- %d points in %d non-empty rows: %d in the 92 element rows (%d to %d points '
                   'per row), %d in the 35 compound rows (%d to %d per row).'
                   % (self.point_count, len(self.rows), sum(sizes), min(sizes), max(sizes),
                      sum(msizes), min(msizes), max(msizes)))
        out.append('- Element rows by point count: ' + ', '.join(
            '%d points: %d' % (k, sizes.count(k)) for k in sorted(set(sizes))) + '.')
        out.append('- `tissue_absorption.txt`: %d slots (row %d, %s); `air_absorption.txt`: %d slots '
                   '(row %d, %s).' % (len(self.tissue), TISSUE_ROW, self.rows[TISSUE_ROW].title,
                                      len(self.air), AIR_ROW, self.rows[AIR_ROW].title))
        out.append('')
        out.append('### Row to NIST material\n')
        out.append('Rows 1..92: element Z = row, file `zNN.csv` (NIST table 3).  Rows 93..119: empty.  '
                   'Rows 120..154 (NIST table 4), each checked at import against the values shown:\n')
        rows = []
        for (row, stem, title, count, mu10k, mu100k, mu1m, muen1m, edges) in MATERIAL_ROWS:
            r = self.rows[row]
            rows.append((row, '`%s`' % stem, title.replace('"', ''), len(r.points), edges or 'none',
                         real(mu10k), real(mu100k), real(mu1m), real(muen1m), r.first_point))
        out.append(markdown_table(['row', 'file', 'NIST material', 'points', 'edge elements',
                           'mu/rho 10 keV', 'mu/rho 100 keV', 'mu/rho 1 MeV', 'mu_en/rho 1 MeV',
                           'firstPoint'], rows))
        out.append('')
        return '\n'.join(out)


COEFFICIENT_RULES = """\
## Photon interaction coefficients (`coefficient_rows.txt`, `coefficient_points.txt`, medium tables)

### Rules

- Rows 1..92: the elements, row = Z (NIST files `z01` .. `z92`).  Rows
  120..154: 35 compounds and mixtures, mapped to their NIST files by name and
  checked against their point count, mu/rho at 10 keV, 100 keV and 1 MeV,
  mu_en/rho at 1 MeV and the elements whose edges they contain (the import
  stops on any mismatch).  Rows 93..119 are empty (`row 0 0 -`).
- Every point of a row is stored as printed by NIST, in NIST's order, as
  natural logarithms: ln(E / MeV), ln(mu/rho), ln(mu_en/rho) with the
  coefficients in cm2/g.  An absorption edge is two consecutive points of
  equal energy, the below-edge value first.
- Rows are packed in row order (firstPoint increases with the row).
- `tissue_absorption.txt` holds the energies and mu_en/rho of the soft-tissue
  row (ICRU-44, row 153); `air_absorption.txt` those of the dry-air row
  (row 122).
"""

ROW_COMMENTS = [
    'Coefficient row directory (rows 1..154), derived from NIST SRD 126 (Hubbell and Seltzer,',
    'version 1.4) by data/import/import_tables.py. Do not edit: re-run the importer.',
    'Rows 1..92 elements (row = Z), 120..154 compounds and mixtures, 93..119 empty.',
    'name = NIST file stem; points firstPoint .. firstPoint + pointCount - 1 of coefficient_points.txt.',
    'row firstPoint pointCount name',
]
POINT_COMMENTS = [
    'Coefficient grid points, derived from NIST SRD 126 (Hubbell and Seltzer, version 1.4)',
    'by data/import/import_tables.py. Do not edit: re-run the importer.',
    'Natural logs of E in MeV and of mu/rho and mu_en/rho in cm2/g; an absorption edge is two',
    'consecutive points of equal energy, the below-edge value first.',
    'point logEnergy logMuRho logMuEnRho',
]


def medium_comments(what, row, title):
    return [
        '%s absorption table: the energies and mu_en/rho of coefficient row %d (%s),' % (what, row, title),
        'NIST SRD 126 version 1.4, by data/import/import_tables.py. Do not edit: re-run the importer.',
        'Natural logs of E in MeV and of mu_en/rho in cm2/g, in non-decreasing energy.',
        'logEnergy logMuEnRho',
    ]
