"""Photon line tables: gamma rays (ENDF spectrum type 0) and X-rays with
annihilation radiation (spectrum type 9), one run of lines per nuclide.

Layout of a table: record 0 is a separator; each nuclide that has a spectrum
of the table's type contributes its k >= 0 discrete lines followed by one
separator record.  The nuclide's index entry is (firstLine, k + 1), firstLine
being the slot of its first line (for k = 0, the slot of its separator).  A
separator's yield is 0 and its energy holds the total photon energy per decay
(sum of E x yield) of the run that follows it; the last separator, which no
run follows, holds 0.  Nuclides without a spectrum of that type get no index
entry (extent 0).

Within a run the lines are in ascending energy; equal energies keep the
evaluation's order.  Yield per decay = RI x FD.  The annihilation line, which
the evaluation writes at 510998.9 eV, is stored at exactly 511000 eV.
"""

import collections
import math
from dataclasses import dataclass

from nuclide_set import format_identity
from text_tables import markdown_table, real

GAMMA_STYP = 0
XRAY_STYP = 9
BETA_PLUS_STYP = 2
ANNIHILATION_EVALUATED_EV = 510998.9
ANNIHILATION_EV = 511000.0


@dataclass
class Run:
    nuclide: object     # nuclide_set.Nuclide
    lines: list         # [(energy eV, yield per decay)] in ascending energy


def nuclide_lines(nuclide, styp):
    """The nuclide's lines of one spectrum type, or None if it has no such spectrum."""
    spectra = [s for s in nuclide.material.spectra if s.styp == styp]
    if not spectra:
        return None
    lines = []
    for s in spectra:      # several spectra of one type are merged, in file order
        for ln in s.lines:
            energy = ln.energy
            if styp == XRAY_STYP and energy == ANNIHILATION_EVALUATED_EV:
                energy = ANNIHILATION_EV
            lines.append((energy, ln.relative_intensity * s.normalisation))
    lines.sort(key=lambda el: el[0])  # stable: ties keep the evaluation's order
    return lines


def positron_fraction(nuclide):
    """Positrons per decay: sum of RIS x FD over the beta-plus/EC discrete lines."""
    return math.fsum(ln.secondary_intensity * s.normalisation
                     for s in nuclide.material.spectra if s.styp == BETA_PLUS_STYP
                     for ln in s.lines)


class LineTable:
    def __init__(self, name, styp, nuclides):
        self.name = name
        self.styp = styp
        self.runs = []
        for n in nuclides:
            lines = nuclide_lines(n, styp)
            if lines is not None:
                self.runs.append(Run(n, lines))
        self.records = [(0.0, 0.0)]
        self.index = []           # (row, firstLine, extent)
        for run in self.runs:
            self.records[-1] = (math.fsum(e * y for e, y in run.lines), 0.0)
            self.index.append((run.nuclide.first_row, len(self.records), len(run.lines) + 1))
            self.records.extend(run.lines)
            self.records.append((0.0, 0.0))

    def lines_of(self, key):
        for run in self.runs:
            if run.nuclide.key == key:
                return run.lines
        return None

    def record_rows(self):
        return [(k, e, y) for k, (e, y) in enumerate(self.records)]

    def index_rows(self):
        return list(self.index)

    # statistics for the README
    def stats(self):
        with_lines = [r for r in self.runs if r.lines]
        all_lines = [ln for r in self.runs for ln in r.lines]
        most = max(with_lines, key=lambda r: len(r.lines))
        repeats = sum(1 for r in with_lines
                      if len({e for e, _ in r.lines}) < len(r.lines))
        return {
            'records': len(self.records),
            'index_lines': len(self.index),
            'with_lines': len(with_lines),
            'extent_one': len(self.runs) - len(with_lines),
            'lines': len(all_lines),
            'most': len(most.lines),
            'most_nuclide': most.nuclide.key,
            'emin': min(e for e, _ in all_lines),
            'emax': max(e for e, _ in all_lines),
            'zero_yield': sum(1 for _, y in all_lines if y == 0.0),
            'repeats': repeats,
        }


class LineTables:
    def __init__(self, nuclides):
        self.nuclides = nuclides
        self.gamma = LineTable('gamma', GAMMA_STYP, nuclides)
        self.xray = LineTable('xray', XRAY_STYP, nuclides)
        self.check_reference_nuclides()

    def carriers_of_annihilation(self):
        return [r.nuclide for r in self.xray.runs if any(e == ANNIHILATION_EV for e, _ in r.lines)]

    def most_lines_together(self):
        count = collections.Counter()
        for t in (self.gamma, self.xray):
            for r in t.runs:
                count[r.nuclide.key] += len(r.lines)
        key = max(count, key=lambda k: (count[k], [-v for v in k]))
        return count[key], key

    def check_reference_nuclides(self):
        """Fail loudly if well-known nuclides do not come out as the evaluation has them."""
        co60 = self.gamma.lines_of((27, 60, 0))
        expected = [347140.0, 826100.0, 1173228.0, 1332492.0, 2158570.0, 2505692.0]
        if co60 is None or [e for e, _ in co60] != expected:
            raise ValueError('Co-60 gamma lines are %r, expected %r' % (co60, expected))
        if abs(co60[2][1] - 0.9985) > 1e-12 or abs(co60[3][1] - 0.999826) > 1e-12:
            raise ValueError('Co-60 main gamma yields are %r' % (co60[2:4],))
        co60x = self.xray.lines_of((27, 60, 0))
        if co60x is None or len(co60x) != 10:
            raise ValueError('Co-60 has %r X-ray lines, expected 10' % (co60x and len(co60x)))
        na22 = self.xray.lines_of((11, 22, 0))
        na22_nuclide = next(n for n in self.nuclides if n.key == (11, 22, 0))
        twice_positrons = 2.0 * positron_fraction(na22_nuclide)
        if (na22 is None or na22[-1][0] != ANNIHILATION_EV
                or abs(na22[-1][1] - twice_positrons) > 1e-9 * twice_positrons):
            raise ValueError('Na-22 X-rays end with %r, expected (511000, %r)'
                             % (na22 and na22[-1], twice_positrons))

    def annihilation_mismatches(self):
        """Positron emitters whose 511 keV yield is not twice the positron fraction (1e-3 relative)."""
        out = []
        for r in self.xray.runs:
            y511 = math.fsum(y for e, y in r.lines if e == ANNIHILATION_EV)
            twice = 2.0 * positron_fraction(r.nuclide)
            if abs(y511 - twice) > 1e-3 * max(y511, twice):
                out.append((r.nuclide.key, y511, twice))
        for n in self.nuclides:
            if self.xray.lines_of(n.key) is None and positron_fraction(n) > 0:
                out.append((n.key, 0.0, 2.0 * positron_fraction(n)))
        return out

    def readme_section(self):
        g, x = self.gamma.stats(), self.xray.stats()
        both, both_key = self.most_lines_together()
        carriers = self.carriers_of_annihilation()
        mismatches = self.annihilation_mismatches()
        out = [LINE_RULES]
        out.append('### Counts\n')
        rows = []
        for label, key in (('records (with separators)', 'records'), ('index lines', 'index_lines'),
                           ('nuclides with lines', 'with_lines'),
                           ('nuclides with extent 1 (spectrum, no discrete line)', 'extent_one'),
                           ('lines', 'lines'), ('lines of zero yield', 'zero_yield'),
                           ('nuclides with a repeated energy in their run', 'repeats')):
            rows.append((label, g[key], x[key]))
        rows.append(('most lines for one nuclide', '%d (%s)' % (g['most'], format_identity(g['most_nuclide'])),
                     '%d (%s)' % (x['most'], format_identity(x['most_nuclide']))))
        rows.append(('lowest line energy (eV)', real(g['emin']), real(x['emin'])))
        rows.append(('highest line energy (eV)', real(g['emax']), real(x['emax'])))
        out.append(markdown_table(['', 'gamma', 'X-ray'], rows))
        out.append('')
        out.append('- Most lines for one nuclide in both tables together: %d (%s).'
                   % (both, format_identity(both_key)))
        out.append('- Nuclides carrying the 511 keV annihilation line: %d.' % len(carriers))
        if mismatches:
            out.append('- Positron emitters whose 511 keV yield differs from twice their positron '
                       'fraction (sum of RIS x FD of the beta-plus spectrum) by more than 0.1 %, '
                       'as evaluated (kept as they are): ' + '; '.join(
                           '%s %s vs %s' % (format_identity(k), _g(a), _g(b)) for k, a, b in mismatches) + '.')
        out.append('- Checked at import against the evaluation: Co-60 has 6 gamma lines '
                   '(347140 ... 2505692 eV) and 10 X-rays; Na-22\'s X-ray list ends with the '
                   '511000 eV line at twice its positron fraction.')
        out.append('')
        return '\n'.join(out)


def _g(x):
    return '%.6g' % x


LINE_RULES = """\
## Photon line tables (`gamma_lines.txt`, `xray_lines.txt` and their indexes)

### Rules

- Gamma table: the discrete lines of the ENDF spectrum of type STYP 0.  X-ray
  table: those of STYP 9 (X-rays and annihilation radiation).  Yield per
  decay = RI x FD; energies in eV as evaluated, except the annihilation line
  (510998.9 eV in the evaluation), stored at exactly 511000 eV.
- Per imported nuclide, in nuclide row order, indexed by the nuclide's first
  row: its lines in ascending energy (a stable sort: equal energies keep the
  evaluation's order), then one separator record.  Record 0 is a separator.
  firstLine is the slot of the nuclide's first line and lineExtent = lines + 1.
- Each separator (yield 0) holds in its energy field the total photon energy
  per decay, sum of E x yield, of the run that follows it; the last record,
  followed by no run, holds 0.
- A nuclide whose file has a spectrum of the table's type but no discrete line
  (LCON = 1, or NER = 0) has extent 1.  A nuclide without that spectrum type
  has no index line (extent 0).  Several spectra of one type would be merged.
"""


LINE_TABLE_COMMENTS = {
    'lines': [
        '%s line table, derived from the ENDF/B-VIII.1 decay sublibrary (spectrum type STYP %d)',
        'by data/import/import_tables.py. Do not edit: re-run the importer.',
        'Record 0 first. Each nuclide run: its lines in ascending energy, then a separator.',
        'Separator records have yield 0; their energy holds sum(E x yield) of the run that follows.',
        'energy in eV, yield in photons per decay.',
        'record energy_eV yield',
    ],
    'index': [
        '%s line index: one line per nuclide row with an extent of 1 or more (STYP %d).',
        'Generated by data/import/import_tables.py. Do not edit: re-run the importer.',
        'The nuclide\'s lines are records firstLine .. firstLine + lineExtent - 2.',
        'row firstLine lineExtent',
    ],
}


def comments(kind, table):
    label = 'Gamma' if table.styp == GAMMA_STYP else 'X-ray and annihilation'
    c = list(LINE_TABLE_COMMENTS[kind])
    c[0] = c[0] % (label, table.styp)
    return c
