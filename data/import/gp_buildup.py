"""Build-up factor parameters for the hosts' point kernel.

`buildup_gp.txt`: the geometric-progression (GP) fitting parameters of the
point-isotropic exposure build-up factor (ANSI/ANS-6.4.3-1991) for the 23
elements and three materials of the standard, each material tied to the
coefficient row that describes the same substance (an element's row is its Z;
air, water and ordinary concrete are the NIST rows 122, 154 and 132).

The table is host-side data: the library itself holds no build-up factors.
The hosts' support library compiles it in.
"""

import csv
import os

from text_tables import markdown_table, real

GP_FOLDER = 'ans-6.4.3-gp'
GP_FILE = 'gp_exposure.csv'
GP_COLUMNS = ['material', 'z', 'energy_MeV', 'b', 'c', 'a', 'X', 'd']

# The three mixtures of the standard and the coefficient rows of the same
# substances (the standard's air, water and ordinary concrete).
MIXTURE_ROWS = {'air': 122, 'water': 154, 'concrete': 132}


class BuildupDataError(Exception):
    pass


def _check(condition, message):
    if not condition:
        raise BuildupDataError(message)


class GpParameters:
    """The GP parameter rows, grouped by material, in ascending energy."""

    def __init__(self, folder):
        path = os.path.join(folder, GP_FILE)
        self.materials = {}  # name -> (row, [(E MeV, b, c, a, X, d)])
        with open(path, newline='', encoding='utf-8') as f:
            reader = csv.reader(f)
            header = next(reader)
            _check(header == GP_COLUMNS, '%s: unexpected header %r' % (path, header))
            for rec in reader:
                name, z = rec[0].strip(), rec[1].strip()
                if z:
                    row = int(z)
                    _check(1 <= row <= 92, '%s: atomic number %r out of range' % (path, z))
                else:
                    _check(name in MIXTURE_ROWS, '%s: mixture %r has no coefficient row' % (path, name))
                    row = MIXTURE_ROWS[name]
                values = tuple(float(v) for v in rec[2:])
                _check(values[0] > 0 and values[1] >= 1 and values[4] > 0,
                       '%s: energy, b or X out of range in %r' % (path, rec))
                entry = self.materials.setdefault(name, (row, []))
                _check(entry[0] == row, '%s: %s has two rows' % (path, name))
                entry[1].append(values)
        rows = [r for r, _ in self.materials.values()]
        _check(len(set(rows)) == len(rows), '%s: two materials share a coefficient row' % path)
        for name, (row, points) in self.materials.items():
            energies = [p[0] for p in points]
            _check(all(b > a for a, b in zip(energies, energies[1:])),
                   '%s: energies of %s are not strictly ascending' % (path, name))

    def records(self):
        out = []
        for name, (row, points) in sorted(self.materials.items(), key=lambda kv: kv[1][0]):
            for p in points:
                out.append((row, real(p[0])) + tuple(real(v) for v in p[1:]) + (name,))
        return out

    def readme_section(self):
        lines = [GP_RULES, '### Counts\n']
        total = sum(len(p) for _, p in self.materials.values())
        lines.append('- %d materials, %d parameter rows.' % (len(self.materials), total))
        lines.append('')
        lines.append(markdown_table(['row', 'material', 'energies', 'from MeV', 'to MeV'], [
            (row, name, len(points), real(points[0][0]), real(points[-1][0]))
            for name, (row, points) in sorted(self.materials.items(), key=lambda kv: kv[1][0])]))
        lines.append('')
        return '\n'.join(lines)


GP_RULES = """\
## Build-up parameters (`buildup_gp.txt`)

Host-side data: the library holds none; the hosts' support library
(`tools/host`) compiles both in.

- `buildup_gp.txt`: the geometric-progression (GP) parameters b, c, a, X, d of
  the point-isotropic exposure build-up factor from ANSI/ANS-6.4.3-1991, as
  transcribed in `ans-6.4.3-gp/gp_exposure.csv`, for 0 < depth <= 40 mean free
  paths.  Each material carries the coefficient row of the same substance:
  an element its atomic number, air row 122, water row 154, ordinary concrete
  row 132.  Rows in ascending coefficient row, then energy; the energies of
  each material are strictly ascending (the import stops otherwise).  The
  K-edge pairs of the heavy elements (for example lead at 0.088 and
  0.089 MeV) are two rows a little apart in energy, as in the standard.
"""

GP_COMMENTS = [
    'GP parameters of the point-isotropic exposure build-up factor, ANSI/ANS-6.4.3-1991,',
    'from ans-6.4.3-gp/gp_exposure.csv by data/import/import_tables.py. Do not edit: re-run the importer.',
    'row = coefficient row of the same material; energy in MeV; valid for depths 0 .. 40 mfp.',
    'row energy_MeV b c a X d material',
]
