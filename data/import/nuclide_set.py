"""The nuclide set: which decay materials become nuclides, and their rows.

Selection, in order:
  1. every material with 1 <= Z <= 110, 1 <= A <= 270 and isomeric state
     0..2, plus the free neutron (0, 1, 0); (110, 270, 0) is left out because
     its lookup key belongs to the sink row;
  2. a radioactive material without any decay mode is left out (nothing could
     be done with it in a decay chain);
  3. closure: a radioactive nuclide whose decay leads to a nuclide that is not
     in the set is left out, and this is repeated until every daughter of
     every radioactive nuclide is present.  Spontaneous fission leads to the
     sink row, which is always present.  Stable nuclides (NST = 1 or a zero
     half-life) never have their branches followed, so closure asks nothing
     of their daughters.

Half-lives are kept as evaluated, also where a nuclide and one of its
descendants share a decay constant: the library's solver evaluates such
paths exactly (the t exp(-l t) terms of the Bateman solution).
"""

import heapq
from dataclasses import dataclass, field
from decimal import Decimal

import endf

NEUTRON_MASS_U = 1.00866491595        # AWR is in neutron masses
MEAN_LIFE_PER_HALF_LIFE = 1.442695041  # 1 / ln 2, as the library's HALFLIFE uses it

Z_MAX, A_MAX, I_MAX = 110, 270, 2
SINK = (110, 270, 0)                  # (Z, A, I) whose key holds the sink row
NEUTRON = (0, 1, 0)
FISSION_DELTA_Z = 1000                # deltaZ that marks a spontaneous-fission branch
MAX_BRANCHES = 9                      # the lookup stores the branch count in one digit


def in_identity_range(z, a, i):
    return 0 <= z <= Z_MAX and 0 <= a <= A_MAX and 0 <= i <= I_MAX


def mean_life(half_life):
    return half_life * MEAN_LIFE_PER_HALF_LIFE


def decay_constant(half_life):
    """Decay constant exactly as written to the table: 1 / (T1/2 x 1.442695041)."""
    return 1.0 / mean_life(half_life)


@dataclass
class Branch:
    delta_a: int
    delta_z: int
    delta_i: int
    percent: float
    daughter: tuple     # (Z, A, I), or SINK for spontaneous fission


def branch_of(mode, z, a, i):
    """The table branch of one decay mode of nuclide (z, a, i)."""
    # Percent computed in decimal from the written fraction, so that 0.969
    # becomes 96.9 and not 96.89999999999999.
    percent = float(Decimal(repr(mode.branching)) * 100)
    if endf.SPONTANEOUS_FISSION in mode.steps:
        return Branch(0, FISSION_DELTA_Z, 0, percent, SINK)
    dz = da = 0
    for step in mode.steps:
        step_dz, step_da = endf.DECAY_STEP[step]
        dz += step_dz
        da += step_da
    return Branch(da, dz, mode.rfs - i, percent, (z + dz, a + da, mode.rfs))


@dataclass
class Nuclide:
    z: int
    a: int
    i: int
    material: object            # endf.DecayMaterial
    branches: list
    half_life: float            # as evaluated
    toxicity: float = 0.0
    first_row: int = 0

    @property
    def key(self):
        return (self.z, self.a, self.i)

    @property
    def sort_key(self):
        return (self.a, self.z, self.i)

    @property
    def stable(self):
        return self.material.is_stable

    @property
    def atomic_mass(self):
        return self.material.awr * NEUTRON_MASS_U

    @property
    def mean_life(self):
        return 0.0 if self.stable else mean_life(self.half_life)

    @property
    def decay_constant(self):
        return 0.0 if self.stable else decay_constant(self.half_life)

    @property
    def row_count(self):
        return max(1, len(self.branches))

    def followed_daughters(self):
        """Daughters reached in a decay chain (none for a stable nuclide, no sink)."""
        if self.stable:
            return []
        return [b.daughter for b in self.branches if b.daughter != SINK]


@dataclass
class Exclusion:
    z: int
    a: int
    i: int
    file: str
    reason: str


@dataclass
class NuclideSet:
    nuclides: list                      # in row order
    by_key: dict
    sink_row: int
    exclusions: list = field(default_factory=list)
    toxicity_unmatched: list = field(default_factory=list)   # ICRP keys not in the set

    @property
    def row_count(self):
        return self.sink_row


def _file_name(material):
    return material.path.replace('\\', '/').rsplit('/', 1)[-1]


def select_candidates(materials):
    """Step 1 and 2: candidates by identity; exclusions with their reasons."""
    candidates = {}
    exclusions = []
    for m in materials:
        key = (m.z, m.a, m.liso)
        if key == NEUTRON:
            pass
        elif not (1 <= m.z <= Z_MAX and 1 <= m.a <= A_MAX and 0 <= m.liso <= I_MAX):
            exclusions.append(Exclusion(*key, _file_name(m),
                                        'identity outside Z 1..110, A 1..270, I 0..2'))
            continue
        elif key == SINK:
            exclusions.append(Exclusion(*key, _file_name(m),
                                        'its lookup key belongs to the sink row'))
            continue
        if key in candidates:
            raise ValueError('two materials for %r: %s and %s'
                             % (key, _file_name(candidates[key].material), _file_name(m)))
        if not m.is_stable and not m.modes:
            exclusions.append(Exclusion(*key, _file_name(m), 'radioactive but no decay mode'))
            continue
        branches = [branch_of(mode, *key) for mode in m.modes]
        candidates[key] = Nuclide(m.z, m.a, m.liso, m, branches, m.half_life)
    return candidates, exclusions


def _absence(daughter, library_keys):
    if not in_identity_range(*daughter):
        return 'outside the identity ranges'
    if daughter == SINK:
        return 'the sink key'
    if daughter in library_keys:
        return 'left out itself'
    return 'not in the decay library'


def close_set(candidates, library_keys):
    """Step 3: drop nuclides whose decay leaves the set, until none does."""
    exclusions = []
    present = dict(candidates)
    round_number = 0
    while True:
        round_number += 1
        dropped = []
        for key in sorted(present, key=lambda k: present[k].sort_key):
            n = present[key]
            missing = [d for d in n.followed_daughters() if d not in present]
            if missing:
                dropped.append((n, missing[0]))
        if not dropped:
            return present, exclusions
        for n, daughter in dropped:
            del present[n.key]
            why = 'decays to %s, %s' % (format_identity(daughter),
                                        _absence(daughter, library_keys))
            if round_number > 1:
                why += ' (closure round %d)' % round_number
            exclusions.append(Exclusion(n.z, n.a, n.i, _file_name(n.material), why))


def _ancestors_first(ordered, by_key):
    """The nuclides in an order where every nuclide comes after all its ancestors.

    Kahn's algorithm over the followed branches; among the nuclides that are
    ready, the one with the lowest row goes first, so the order is fixed.
    """
    row_order = {n.key: k for k, n in enumerate(ordered)}
    parents_left = {n.key: 0 for n in ordered}
    for n in ordered:
        for d in set(n.followed_daughters()):
            parents_left[d] += 1
    ready = [row_order[k] for k, c in parents_left.items() if c == 0]
    heapq.heapify(ready)
    result = []
    while ready:
        n = ordered[heapq.heappop(ready)]
        result.append(n)
        for d in set(n.followed_daughters()):
            parents_left[d] -= 1
            if parents_left[d] == 0:
                heapq.heappush(ready, row_order[d])
    if len(result) != len(ordered):
        raise ValueError('the decay graph has a cycle')
    return result


def build_nuclide_set(materials, toxicity):
    candidates, exclusions = select_candidates(materials)
    library_keys = {(m.z, m.a, m.liso) for m in materials}
    present, closure_exclusions = close_set(candidates, library_keys)
    exclusions += closure_exclusions
    exclusions.sort(key=lambda e: (e.a, e.z, e.i))

    ordered = sorted(present.values(), key=lambda n: n.sort_key)
    row = 1
    for n in ordered:
        n.first_row = row
        row += n.row_count
        if n.row_count > MAX_BRANCHES:
            raise ValueError('%s has %d branches, more than %d'
                             % (format_identity(n.key), n.row_count, MAX_BRANCHES))
        n.toxicity = toxicity.get(n.key, 0.0)
    _ancestors_first(ordered, present)  # raises on a decay cycle
    unmatched = sorted((k for k in toxicity if k not in present), key=lambda k: (k[1], k[0], k[2]))
    return NuclideSet(ordered, present, row, exclusions, unmatched)


ELEMENT_SYMBOLS = (
    'n H He Li Be B C N O F Ne Na Mg Al Si P S Cl Ar K Ca Sc Ti V Cr Mn Fe Co Ni Cu Zn '
    'Ga Ge As Se Br Kr Rb Sr Y Zr Nb Mo Tc Ru Rh Pd Ag Cd In Sn Sb Te I Xe Cs Ba La Ce '
    'Pr Nd Pm Sm Eu Gd Tb Dy Ho Er Tm Yb Lu Hf Ta W Re Os Ir Pt Au Hg Tl Pb Bi Po At '
    'Rn Fr Ra Ac Th Pa U Np Pu Am Cm Bk Cf Es Fm Md No Lr Rf Db Sg Bh Hs Mt Ds Rg Cn'
).split()


def format_identity(key):
    """'Co-60m1 (27, 60, 1)' style name of a (Z, A, I) identity."""
    z, a, i = key
    symbol = ELEMENT_SYMBOLS[z] if 0 <= z < len(ELEMENT_SYMBOLS) else 'Z%d' % z
    return '%s-%d%s (%d, %d, %d)' % (symbol, a, 'm%d' % i if i else '', z, a, i)


def nuclide_records(nset):
    """Rows of data/nuclides.txt, the sink row last."""
    records = []
    for n in nset.nuclides:
        nuclide_columns = [n.a, n.z, n.i, n.atomic_mass, n.mean_life, n.decay_constant, n.toxicity]
        branches = n.branches or [Branch(0, 0, 0, 0.0, None)]
        for k, b in enumerate(branches):
            records.append([n.first_row + k] + nuclide_columns
                           + [b.delta_a, b.delta_z, b.delta_i, b.percent])
    assert records[-1][0] == nset.sink_row - 1
    # The sink row: the daughter of every spontaneous-fission branch, stable
    # and massless; its key is that of (110, 270, 0).
    records.append('%d %d %d %d 0 0 0 0 0 0 0 0' % (nset.sink_row, SINK[1], SINK[0], SINK[2]))
    return records


NUCLIDE_TABLE_COMMENTS = [
    'Nuclide row table, derived from the ENDF/B-VIII.1 decay sublibrary and ICRP 68 worker',
    'ingestion coefficients by data/import/import_tables.py. Do not edit: re-run the importer.',
    'One line per decay branch; a nuclide with n branches occupies n consecutive rows and repeats',
    'its nuclide-level columns. Nuclides in ascending (A, Z, I); row 1 is the free neutron; the',
    'last line is the sink row (daughter of spontaneous fission).',
    'atomicMass u; meanLife s (half-life x 1.442695041, 0 if stable); decayConstant 1/s',
    '(1 / meanLife, 0 if stable); toxicityFactor Sv/Bq; deltaZ 1000 = spontaneous fission;',
    'branchPercent in percent.',
    'row massNumber atomicNumber isomer atomicMass meanLife decayConstant toxicityFactor deltaA deltaZ deltaI branchPercent',
]
