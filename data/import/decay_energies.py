"""Mean energies released per decay, for the hosts' decay heat.

The first LIST record of MF=8 MT=457 gives, with uncertainties, the average
energy per decay carried by light particles (beta-minus, beta-plus, Auger and
conversion electrons), by electromagnetic radiation (gamma rays, X-rays,
annihilation radiation) and by heavy particles (alpha particles, recoil
nuclei, fission fragments, neutrons, protons).  Every file of the
ENDF/B-VIII.1 decay sublibrary gives exactly these three (NC = 3); a file
with the longer breakdown (NC = 17) would add components that the three
already contain, so only the first three are taken in any case.

Spontaneous fission.  The evaluations are not consistent about the fission
fragments: Cm-250 (74 % SF) and Cm-244m1 count their kinetic energy in the
heavy-particle average, while Cf-252 (3.1 % SF) gives 6.03 MeV, its alpha
energy alone, and many SF emitters give nothing at all.  For a heat source
the fragments matter (they are about half of Cf-252's heat), so every
nuclide gets them the same way:
  - the energy of one fission is the Q value of the SF decay mode where the
    file gives one, else the systematics of the fragments' total kinetic
    energy, TKE = 0.1189 Z^2 / A^(1/3) + 7.3 MeV (V. E. Viola, K. Kwiatkowski,
    M. Walker, Phys. Rev. C 31 (1985) 1550), Z and A of the nucleus that
    fissions (after the capture of an EC-delayed fission);
  - where the heavy-particle average already holds the fragments (it exceeds
    the alpha branches' share of their Q values by more than half the
    fission energy per decay), nothing is added; otherwise the branching
    times the fission energy goes into the table's `fission` column, which
    the hosts add to the heavy-particle (alpha) part.
Prompt fission neutrons and gamma rays, and the later decay of the fission
products (which the library does not follow), are not counted.
"""

import collections
import math

import endf
from nuclide_set import format_identity
from text_tables import markdown_table

MEV = 1e6
VIOLA_SLOPE_MEV = 0.1189
VIOLA_OFFSET_MEV = 7.3
# The heavy-particle average already counts the fragments when it exceeds the
# alpha share by more than this fraction of the fission energy per decay.
INCLUDED_FRACTION = 0.5
ALPHA_STEPS = (4,)

TABLE_COMMENTS = [
    'Mean energy released per decay, eV, from the first LIST record of MF=8 MT=457',
    '(ENDF/B-VIII.1 decay sublibrary), one line per radioactive nuclide of',
    'nuclides.txt in the same order; see data/README.md for the rules.',
    'fields: atomicNumber massNumber isomer light dLight electromagnetic',
    '        dElectromagnetic heavy dHeavy fission evaluated',
    'light: beta-/beta+ and electrons; electromagnetic: gamma, X-rays, annihilation;',
    'heavy: alpha and recoil (and fission fragments where the evaluation counts them);',
    'fission: fragment kinetic energy per decay added where the evaluation leaves it out;',
    'evaluated: 1 when the file gives a non-zero average, 0 when all three are 0.',
]


def viola_tke_ev(z, a):
    """Total kinetic energy of the fragments of a nucleus (Z, A) that fissions, eV."""
    return (VIOLA_SLOPE_MEV * z * z / a ** (1.0 / 3.0) + VIOLA_OFFSET_MEV) * MEV


def fissioning_nucleus(z, a, steps):
    """(Z, A) after the steps that precede the fission step of a decay mode."""
    for s in steps:
        if s == endf.SPONTANEOUS_FISSION:
            break
        dz, da = endf.DECAY_STEP[s]
        z, a = z + dz, a + da
    return z, a


Record = collections.namedtuple(
    'Record', 'key light d_light em d_em heavy d_heavy fission evaluated fission_source')


def energy_record(nuclide):
    """The table record of one radioactive nuclide."""
    m = nuclide.material
    pairs = list(m.average_energies[:3]) + [(0.0, 0.0)] * max(0, 3 - len(m.average_energies))
    (light, d_light), (em, d_em), (heavy, d_heavy) = pairs
    evaluated = 1 if (light or em or heavy) else 0

    fission_per_decay = 0.0
    sources = set()
    for mode in m.modes:
        if endf.SPONTANEOUS_FISSION not in mode.steps:
            continue
        if mode.steps == (endf.SPONTANEOUS_FISSION,) and mode.q_value > 0:
            per_fission = mode.q_value
            sources.add('Q')
        else:
            per_fission = viola_tke_ev(*fissioning_nucleus(nuclide.z, nuclide.a, mode.steps))
            sources.add('TKE')
        fission_per_decay += mode.branching * per_fission
    alpha_share = sum(mode.branching * mode.q_value for mode in m.modes if mode.steps == ALPHA_STEPS)
    fission = fission_per_decay
    source = '/'.join(sorted(sources))
    if fission_per_decay > 0 and heavy - alpha_share > INCLUDED_FRACTION * fission_per_decay:
        fission, source = 0.0, 'included'
    return Record(nuclide.key, light, d_light, em, d_em, heavy, d_heavy, fission, evaluated, source)


class DecayEnergies:
    """The energy table of the radioactive nuclides of a nuclide set."""

    def __init__(self, nset):
        self.records = [energy_record(n) for n in nset.nuclides if not n.stable]
        self.check()

    def check(self):
        """Values the rules above fix, checked against the evaluation at import."""
        by_key = {r.key: r for r in self.records}
        co60 = by_key[(27, 60, 0)]
        if not (2.4e6 < co60.em < 2.6e6 and 9e4 < co60.light < 1e5 and co60.fission == 0.0):
            raise SystemExit('Co-60 average energies not as evaluated: %r' % (co60,))
        cf252 = by_key[(98, 252, 0)]
        if not (5.5e6 < cf252.fission < 6.0e6 and cf252.fission_source == 'TKE'):
            raise SystemExit('Cf-252 fission energy per decay unexpected: %r' % (cf252,))
        if by_key[(96, 250, 0)].fission_source != 'included':
            raise SystemExit('Cm-250 should count its fragments in the heavy-particle average')

    def rows(self):
        return [(r.key[0], r.key[1], r.key[2], r.light, r.d_light, r.em, r.d_em, r.heavy, r.d_heavy,
                 r.fission, r.evaluated) for r in self.records]

    def readme_section(self):
        unevaluated = [r for r in self.records if not r.evaluated]
        estimated = [r for r in self.records
                     if r.evaluated and r.light == r.em and r.light > 0 and r.d_light == 0 and r.d_em == 0]
        with_fission = [r for r in self.records if r.fission_source]
        included = [r for r in with_fission if r.fission_source == 'included']
        added = [r for r in with_fission if r.fission > 0]
        by_tke = [r for r in added if 'TKE' in r.fission_source]
        only_fission = [r for r in unevaluated if r.fission > 0]
        largest = sorted(added, key=lambda r: -r.fission)[:8]
        out = [
            '## Mean decay energies (`decay_energies.txt`)',
            '',
            'Host-side data for decay heat: the library holds none; the host library',
            'compiles the table in.',
            '',
            '### Rules',
            '',
            '- One line per radioactive nuclide of `nuclides.txt`, in its row order:',
            '  `atomicNumber massNumber isomer light dLight electromagnetic',
            '  dElectromagnetic heavy dHeavy fission evaluated`, energies in eV per decay.',
            '- light, electromagnetic, heavy (with their uncertainties): the first three',
            '  average decay energies of the first LIST record of MF=8 MT=457 as evaluated:',
            '  light particles (beta-minus, beta-plus, Auger and conversion electrons),',
            '  electromagnetic radiation (gamma rays, X-rays, annihilation radiation),',
            '  heavy particles (alpha particles and recoil nuclei).  Every file gives',
            '  these three only (NC = 3).  Neutrinos are in none of them: their energy',
            '  leaves any source.',
            '- fission: the kinetic energy of the fission fragments per decay, added',
            '  where the evaluation leaves it out of the heavy-particle average.  The',
            '  energy of one fission is the Q value of the SF mode where the file gives',
            '  one, else TKE = 0.1189 Z^2/A^(1/3) + 7.3 MeV (Viola, Kwiatkowski and',
            '  Walker, Phys. Rev. C 31 (1985) 1550) of the nucleus that fissions.  The',
            '  heavy-particle average counts as holding the fragments already when it',
            '  exceeds the alpha modes\' sum of branching x Q by more than half the',
            '  fission energy per decay; fission is then 0.  Prompt fission neutrons and',
            '  gamma rays and the decay of the fission products are not counted.',
            '- evaluated: 1 when the file gives at least one non-zero average, else 0.',
            '',
            '### Counts',
            '',
            '- %d radioactive nuclides; %d with evaluated averages, %d with all three'
            ' averages 0 (evaluated 0).' % (len(self.records), len(self.records) - len(unevaluated),
                                             len(unevaluated)),
            '- Nuclides without averages: %s.' % ', '.join(format_identity(r.key) for r in unevaluated),
            '  Of these, %d decay (partly) by spontaneous fission and get their fragments\''
            ' energy in the fission column; the rest of their decays count 0.' % len(only_fission),
            '- Averages that look like estimates (light = electromagnetic, no uncertainty,'
            ' kept as they are): %d nuclides.' % len(estimated),
            '- Nuclides with a spontaneous-fission branch: %d; the evaluation counts the'
            ' fragments in the heavy-particle average for %d (%s); fission added for %d'
            ' (%d of them with the TKE systematics, no Q in the file).' % (
                len(with_fission), len(included), ', '.join(format_identity(r.key) for r in included),
                len(added), len(by_tke)),
            '',
            markdown_table(['nuclide', 'heavy (eV)', 'fission added (eV)', 'energy of one fission'],
                           [(format_identity(r.key), repr(r.heavy), repr(r.fission),
                             'Q of the SF mode' if r.fission_source == 'Q' else 'TKE systematics')
                            for r in largest]),
            '',
            '(the eight largest additions)',
            '',
        ]
        return '\n'.join(out)
