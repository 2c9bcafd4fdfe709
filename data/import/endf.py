"""Reading of ENDF-6 radioactive-decay files (MF=8, MT=457).

Only what the importer needs is decoded: the material's identity and mass,
its half-life, its average decay energies, its decay modes and its discrete
photon lines.  The reader is strict: any record that does not have the
expected shape raises EndfFormatError naming the file and line, so that a
damaged or misread file can never slip silently into the tables.

ENDF-6 lines hold six 11-character numeric fields followed by MAT (columns
67-70), MF (71-72), MT (73-75) and an optional sequence number.  Reals are
written Fortran style, usually without the 'E' ("2.706000+4" = 27060).

Two files of the decay sublibrary (Li-8, Li-9) write their MF=8 records out of
the columns: the numbers are separated by blanks only, MAT/MF/MT follow the
numbers at the end of the line ("21 8457") and, in Li-9, the last digit of an
exponent spills into the next field ("2.00000+0 35.05000-01" stands for
2.00000+03 followed by 5.05000-01).  Such lines are recognised because their
fields are not right-aligned in the 11-character columns; they are then read
token by token and the split exponents are mended (see split_free_form).
"""

import math
import re
from dataclasses import dataclass, field

FIELD_WIDTH = 11
FIELDS_PER_LINE = 6
DATA_COLUMNS = FIELD_WIDTH * FIELDS_PER_LINE  # 66

# A Fortran real: optional sign, mantissa, then an exponent that is either
# introduced by E/D or just by its sign ("1.5-3").  Integers also match.
_REAL_SIGNED_EXPONENT = re.compile(r'^([+-]?(?:\d+\.?\d*|\.\d+))(?:[eEdD]([+-]?\d+)|([+-]\d+))?$')
# A token whose mantissa has two or more digits before the point while every
# other number in the file is normalised to one digit: the first digit is the
# last digit of the previous field's exponent.
_SPILLED = re.compile(r'^(\d)(\d+\.\d*[eEdD]?[+-]\d+)$')
_ENDS_WITH_EXPONENT = re.compile(r'\d[+-]\d+$')
# The control part at the end of a free-form line: MAT, then MF and MT
# written together ("8457" = MF 8, MT 457).
_FREE_FORM_TAIL = re.compile(r'^(.*?)\s+(-?\d+)\s+(\d{4,5})\s*$')


class EndfFormatError(Exception):
    """A record of an ENDF file does not have the expected layout."""


def parse_real(text):
    """Value of one ENDF numeric field; a blank field is 0.

    >>> parse_real(' 2.706000+4')
    27060.0
    """
    s = text.strip()
    if not s:
        return 0.0
    m = _REAL_SIGNED_EXPONENT.match(s)
    if not m:
        raise ValueError('not an ENDF number: %r' % text)
    mantissa, e_exp, sign_exp = m.groups()
    exponent = e_exp if e_exp is not None else sign_exp
    # Let float() do the decimal-to-binary conversion of the whole number, so
    # that the result is the double nearest to the written value.
    return float(mantissa + ('e' + exponent if exponent is not None else ''))


def parse_int(text):
    """Integer field; tolerates integral reals ('6.0', '6.000000+0')."""
    s = text.strip()
    if not s:
        return 0
    if re.match(r'^[+-]?\d+$', s):
        return int(s)
    value = parse_real(s)
    if value != math.floor(value):
        raise ValueError('not an integer: %r' % text)
    return int(value)


def _is_aligned(data):
    """True when every non-blank field of the data part is right-aligned in its column."""
    data = data.ljust(DATA_COLUMNS)
    for i in range(FIELDS_PER_LINE):
        f = data[FIELD_WIDTH * i:FIELD_WIDTH * (i + 1)]
        if f.strip() and (f[-1] == ' ' or ' ' in f.strip()):
            return False
    return True


def split_free_form(tokens):
    """Mend exponents that spilled into the next token and return the numbers' texts.

    ['2.00000+0', '35.05000-01'] -> ['2.00000+03', '5.05000-01']
    """
    out = []
    for tok in tokens:
        m = _SPILLED.match(tok)
        if m and out and _ENDS_WITH_EXPONENT.search(out[-1]):
            out[-1] += m.group(1)
            tok = m.group(2)
        out.append(tok)
    return out


@dataclass
class EndfLine:
    number: int          # 1-based line number in the file
    mat: int
    mf: int
    mt: int
    fields: list         # six field texts


def split_line(text, number):
    """Split one physical line into control numbers and six field texts.

    Returns None for lines whose control part cannot be read (no numeric data
    there either: only the tape header and text lines can be like that).
    """
    s = text.rstrip('\r\n')
    control = s[DATA_COLUMNS:DATA_COLUMNS + 9]
    if _is_aligned(s[:DATA_COLUMNS]) and len(control) == 9:
        try:
            mat, mf, mt = int(control[0:4]), int(control[4:6]), int(control[6:9])
        except ValueError:
            mat = None
        if mat is not None:
            data = s[:DATA_COLUMNS].ljust(DATA_COLUMNS)
            fields = [data[FIELD_WIDTH * i:FIELD_WIDTH * (i + 1)] for i in range(FIELDS_PER_LINE)]
            return EndfLine(number, mat, mf, mt, fields)
    m = _FREE_FORM_TAIL.match(s)
    if not m:
        return None
    body, mat, mfmt = m.groups()
    fields = split_free_form(body.split())
    return EndfLine(number, int(mat), int(mfmt[:-3]), int(mfmt[-3:]), fields)


def read_section(path, mf, mt):
    """All lines of one section (MF, MT) of an ENDF file, in file order."""
    lines = []
    with open(path, 'r', encoding='ascii', errors='strict') as f:
        for number, text in enumerate(f, start=1):
            ln = split_line(text, number)
            if ln is not None and ln.mf == mf and ln.mt == mt:
                lines.append(ln)
    return lines


class RecordReader:
    """Pulls CONT, LIST and TAB1 records from the lines of one section."""

    def __init__(self, path, lines):
        self.path = path
        self.lines = lines
        self.pos = 0

    def fail(self, message, line=None):
        if line is None:
            line = self.lines[self.pos] if self.pos < len(self.lines) else None
        where = 'line %d' % line.number if line is not None else 'end of section'
        raise EndfFormatError('%s, %s: %s' % (self.path, where, message))

    def _next_line(self):
        if self.pos >= len(self.lines):
            self.fail('section ends early')
        ln = self.lines[self.pos]
        self.pos += 1
        if len(ln.fields) != FIELDS_PER_LINE:
            self.fail('expected 6 numbers, found %d' % len(ln.fields), ln)
        return ln

    def at_end(self):
        return self.pos >= len(self.lines)

    def cont(self):
        """(C1, C2, L1, L2, N1, N2) of a control record."""
        ln = self._next_line()
        try:
            return (parse_real(ln.fields[0]), parse_real(ln.fields[1]),
                    parse_int(ln.fields[2]), parse_int(ln.fields[3]),
                    parse_int(ln.fields[4]), parse_int(ln.fields[5]))
        except ValueError as e:
            self.fail(str(e), ln)

    def _values(self, count, convert):
        values = []
        while len(values) < count:
            ln = self._next_line()
            take = min(FIELDS_PER_LINE, count - len(values))
            try:
                values.extend(convert(t) for t in ln.fields[:take])
            except ValueError as e:
                self.fail(str(e), ln)
        return values

    def list_record(self):
        """(C1, C2, L1, L2, NPL, N2), values."""
        head = self.cont()
        npl = head[4]
        if npl < 0:
            self.fail('negative list length')
        return head, self._values(npl, parse_real)

    def tab1(self):
        """(C1, C2, L1, L2, NR, NP), interpolation ints, (x, y) pairs."""
        head = self.cont()
        nr, np_ = head[4], head[5]
        interpolation = self._values(2 * nr, parse_int)
        xy = self._values(2 * np_, parse_real)
        return head, interpolation, list(zip(xy[0::2], xy[1::2]))


# Decay-mode digits of RTYP and what each does to (Z, A).
DECAY_STEP = {
    1: (+1, 0),    # beta-minus
    2: (-1, 0),    # electron capture / beta-plus
    3: (0, 0),     # isomeric transition
    4: (-2, -4),   # alpha
    5: (0, -1),    # neutron emission
    6: (0, 0),     # spontaneous fission (handled separately)
    7: (-1, -1),   # proton emission
}
SPONTANEOUS_FISSION = 6


def rtyp_digits(rtyp):
    """Decay steps of a decay-mode RTYP, in the order they happen.

    RTYP is a decimal number read digit by digit: 1.5 is beta-minus then a
    neutron, 1.55 beta-minus then two neutrons, 2.7 capture then a proton.
    """
    text = ('%.6f' % rtyp).rstrip('0').rstrip('.')
    digits = tuple(int(c) for c in text if c != '.')
    if not digits or any(d not in DECAY_STEP for d in digits):
        raise ValueError('unknown decay mode RTYP %r' % rtyp)
    return digits


@dataclass
class DecayMode:
    rtyp: float
    steps: tuple        # RTYP digits
    rfs: int            # isomeric state of the product
    q_value: float
    branching: float    # fraction, not percent


@dataclass
class DiscreteLine:
    energy: float       # eV
    relative_intensity: float   # RI; yield per decay is RI x FD
    secondary_intensity: float  # RIS (for beta-plus/EC spectra: the positron intensity)


@dataclass
class Spectrum:
    styp: int
    lcon: int
    normalisation: float        # FD
    lines: list = field(default_factory=list)


@dataclass
class DecayMaterial:
    path: str
    z: int
    a: int
    lis: int
    liso: int
    awr: float
    nst: int
    half_life: float
    modes: list
    spectra: list
    # The average decay energies of the first LIST record, (value, uncertainty)
    # pairs in eV per decay: light particles, electromagnetic, heavy
    # particles, and further components where a file gives them (NC = 17).
    average_energies: list = field(default_factory=list)

    @property
    def is_stable(self):
        return self.nst == 1 or self.half_life == 0.0


def read_decay_material(path):
    """Decode MF=8, MT=457 of one decay file."""
    lines = read_section(path, 8, 457)
    if not lines:
        raise EndfFormatError('%s: no MF=8 MT=457 section' % path)
    r = RecordReader(path, lines)

    za, awr, lis, liso, nst, nsp = r.cont()
    if za != math.floor(za) or za < 1:
        r.fail('bad ZA %r' % za, lines[0])
    z, a = divmod(int(za), 1000)

    (half_life, _, _, _, _, _), energies = r.list_record()
    if len(energies) % 2:
        r.fail('average decay energies without their uncertainties')
    average_energies = list(zip(energies[0::2], energies[1::2]))

    (_, _, _, _, npl, ndk), values = r.list_record()
    if npl < 6 * ndk:
        r.fail('decay-mode list shorter than 6 x NDK')
    modes = []
    for k in range(ndk):
        rtyp, rfs, q, _dq, br, _dbr = values[6 * k:6 * k + 6]
        try:
            steps = rtyp_digits(rtyp)
        except ValueError as e:
            r.fail(str(e))
        if rfs != math.floor(rfs):
            r.fail('non-integral RFS %r' % rfs)
        modes.append(DecayMode(rtyp, steps, int(rfs), q, br))

    spectra = []
    for _ in range(nsp):
        (_, styp, lcon, _, _, ner), values = r.list_record()
        if styp != math.floor(styp) or lcon not in (0, 1, 2):
            r.fail('bad spectrum header STYP %r LCON %r' % (styp, lcon))
        spectrum = Spectrum(int(styp), lcon, values[0] if values else 0.0)
        if lcon != 1:
            for _ in range(ner):
                (er, _der, _, _, nt, _), line_values = r.list_record()
                if nt < 6:
                    r.fail('discrete line with NT=%d < 6' % nt)
                spectrum.lines.append(DiscreteLine(er, line_values[2], line_values[4]))
        if lcon != 0:
            (_, _, _, lcov, _, _), _interp, _points = r.tab1()
            if lcov != 0:
                r.list_record()
        spectra.append(spectrum)

    if not r.at_end():
        r.fail('unread records after the last spectrum')
    return DecayMaterial(path, z, a, lis, liso, awr, nst, half_life, modes, spectra, average_energies)
