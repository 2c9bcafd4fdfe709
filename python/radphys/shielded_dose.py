"""Shielded dose rate of a point source: the point kernel with build-up.

The calculation lives in the hosts' support library (libradphys_host.so), the
same code the ``radphys dose`` command runs; this module describes the source
and the geometry to it and reads the result back.

    >>> r = radphys.shielded_dose_rate({"Cs-137": 1e9}, distance=100, layers=[("lead", 5)])
    >>> r.total, r.unit, r.response, r.buildup_material   # 3.2e-07 Sv/h, h10, lead

Per photon line: the depth in mean free paths over the layers and the medium,
the uncollided fluence rate S/(4 pi r^2) exp(-mfp), the exposure build-up
factor of one material (GP fit, ANSI/ANS-6.4.3) at that depth, and the
response: by default the ambient dose equivalent H*(10) (ICRP 74), else the
effective dose (ICRP 116, "effective-AP" ... "effective-ISO"), "tissue"
(soft-tissue kerma in Sv/h, the weighting of the library's dose-rate
constant), "air-kerma" or "exposure". See docs/shielding.md for the method
and its limits.

The calculation loads a build-up table into the library and clears the decay
store (it decays each nuclide to find its daughters in equilibrium).
"""

import ctypes
import math
from collections import namedtuple

from . import _host, _library, buildup
from ._finite import INT32_MAX, whole_number
from .coefficients import _components, material_row
from .errors import MaterialError, RadphysError
from .nuclides import parse_nuclide

__all__ = ["ShieldingError", "ShieldedDose", "DoseLine", "shielded_dose_rate", "layer_thickness_for",
           "value_layers", "response_info"]

_MESSAGE_SIZE = 1024
_BUILDUP_AUTO, _BUILDUP_NONE, _BUILDUP_BRODER = -1, 0, -2
_AIR_ROW = 122
_FLAG_BELOW, _FLAG_BEYOND, _FLAG_ABSORBED = 1, 2, 4

_c_int32, _c_double, _c_char_p = ctypes.c_int32, ctypes.c_double, ctypes.c_char_p
_p_int32, _p_double = ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_double)
_SIGNATURES = {
    "rphost_dose_reset": [],
    "rphost_dose_add_nuclide": [_c_int32, _c_int32, _c_int32, _c_double],
    "rphost_dose_add_line": [_c_double, _c_double],
    "rphost_dose_add_layer": [_p_int32, _p_double, _c_int32, _c_double, _c_double],
    "rphost_dose_geometry": [_c_double, _c_int32, _c_double, _c_int32, _c_int32, _c_int32],
    "rphost_dose_run": [],
    "rphost_dose_line": [_c_int32, _p_double, _p_int32],
    "rphost_dose_summary": [_p_double, _p_int32, _p_double, _p_int32, _c_char_p, _c_int32, _c_char_p, _c_int32,
                            _c_char_p, _c_int32],
    "rphost_dose_member": [_c_int32, _p_int32, _p_int32, _p_int32, _p_double, _p_int32],
    "rphost_dose_solve_layer": [_c_int32, _c_double, _p_double],
    "rphost_dose_value_layers": [_c_int32, _c_double, _p_double, _p_int32],
    "rphost_dose_note": [_c_int32, _c_char_p, _c_int32],
    "rphost_response_code": [_c_char_p, _p_int32, _c_char_p, _c_int32, _c_char_p, _c_int32, _c_char_p, _c_int32],
}


class ShieldingError(RadphysError, ValueError):
    """A source, geometry or target the dose-rate calculation cannot use."""


#: One photon line of the result: energy (eV), photons/s, depth (mfp), build-up
#: factor, uncollided and total rate (in the result's unit), and notes:
#: ``below_buildup_data`` (B = 1 below the lowest GP energy),
#: ``beyond_buildup_data`` (deeper than 100 mfp: B at 100 mfp; from 40 to
#: 100 mfp B follows Harima's extrapolation of the GP fit), ``absorbed``
#: (stopped by a layer: rates 0, mfp the largest float, sys.float_info.max).
DoseLine = namedtuple("DoseLine", "energy photons_per_second mfp buildup uncollided total "
                                  "below_buildup_data beyond_buildup_data absorbed")


class ShieldedDose:
    """The result of :func:`shielded_dose_rate`.

    ``total`` (with build-up) and ``uncollided`` in ``unit`` ("Sv/h", "Gy/h"
    or "R/h") of the ``response`` ("h10", "effective-AP", "tissue" ...;
    ``response_description`` says what it is); ``buildup_material`` ("lead", or "none") and
    ``buildup_reason``; ``attenuation``, the mu/rho of the depths (without
    coherent scattering, :data:`ATTENUATION`); ``lines``, a list of :class:`DoseLine`; ``members``,
    the nuclides of the source as (name, Bq, is_equilibrium_daughter);
    ``dropped_lines`` and ``dropped_photons_per_second`` for the lines at or
    below 1 keV that were left out; ``notes``, the same facts in words, and
    what the photon dose rate does not count (fission neutrons,
    bremsstrahlung, lines below the response's coefficients).
    """

    def __init__(self, total, uncollided, unit, buildup_material, buildup_reason, lines, members, counts,
                 dropped_photons, response="h10", response_description="", more_notes=()):
        self.total = total
        self.uncollided = uncollided
        self.unit = unit
        self.response = response
        self.response_description = response_description
        self.buildup_material = buildup_material
        self.buildup_reason = buildup_reason
        self.attenuation = ATTENUATION
        self.lines = lines
        self.members = members
        self.dropped_lines = counts[0]
        self.dropped_photons_per_second = dropped_photons
        notes = []
        if counts[0]:
            notes.append("%d line(s) at or below 1 keV (%.4g photons/s) left out: no material lets them through"
                         % (counts[0], dropped_photons))
        if counts[1]:
            notes.append("%d line(s) below the lowest build-up energy of %s use B = 1" % (counts[1], buildup_material))
        extrapolated = sum(1 for line in lines if 40 < line.mfp <= 100 and not line.absorbed and line.buildup != 1)
        if extrapolated:
            notes.append("%d line(s) deeper than 40 mfp (the end of the GP fit) use Harima's extrapolation of "
                         "the fit, up to 100 mfp" % extrapolated)
        if counts[2]:
            notes.append("%d line(s) deeper than 100 mfp use the build-up factor at 100 mfp: no published "
                         "method extrapolates further" % counts[2])
        if counts[3]:
            notes.append("%d line(s) below a layer's first tabulated energy are stopped" % counts[3])
        notes.extend(more_notes)
        self.notes = notes

    def to_frame(self):
        """The lines as a pandas DataFrame (pandas must be installed)."""
        try:
            import pandas
        except ImportError as e:
            raise ImportError("to_frame() needs pandas; the lines are in .lines without it") from e
        return pandas.DataFrame([line._asdict() for line in self.lines], columns=DoseLine._fields)

    def __repr__(self):
        return "ShieldedDose(total=%.6g %s, uncollided=%.6g %s, response=%s, buildup=%s, %d lines)" % (
            self.total, self.unit, self.uncollided, self.unit, self.response, self.buildup_material,
            len(self.lines))


#: The attenuation every depth of a shielded dose rate uses, in the uncollided
#: rate as in the total (also with ``buildup="none"``).
ATTENUATION = ("mu/rho without coherent scattering (the ANSI/ANS-6.4.3 convention that goes with its "
               "build-up factors)")


def _functions():
    cdll = _host.bind_with_message(_SIGNATURES)
    cdll.rphost_dose_member_count.restype = _c_int32
    cdll.rphost_dose_member_count.argtypes = []
    cdll.rphost_dose_note_count.restype = _c_int32
    cdll.rphost_dose_note_count.argtypes = []
    return cdll


def _call(fn, *args):
    return _host.call_with_message(fn, args, ShieldingError, _MESSAGE_SIZE)


def _number(value, what, dimension=None):
    """A number in the base unit, or a quantity with a unit ("1 GBq", "5 cm")."""
    if isinstance(value, str) and dimension:
        return _host.parse_quantity(value, dimension, what)
    if isinstance(value, bool):
        raise ShieldingError("%s: not a number: %r" % (what, value))
    try:
        number = float(value)
    except (TypeError, ValueError, OverflowError):
        raise ShieldingError("%s: not a number: %r" % (what, value)) from None
    if not math.isfinite(number):
        raise ShieldingError("%s: must be a finite number, not %r" % (what, value))
    return number


def _describe_source(cdll, source):
    if isinstance(source, dict):
        for name, bq in source.items():
            n = parse_nuclide(name)
            _call(cdll.rphost_dose_add_nuclide, n.z, n.a, n.i, _number(bq, "activity of %s" % (name,), "activity"))
        return
    try:
        entries = list(source)
    except TypeError:
        raise ShieldingError("the source is a dict {nuclide: Bq} or a list of (energy eV, photons/s)") from None
    for entry in entries:
        try:
            energy, photons = entry
        except (TypeError, ValueError):
            raise ShieldingError("a photon line is a pair (energy eV, photons/s), not %r" % (entry,)) from None
        _call(cdll.rphost_dose_add_line, _number(energy, "photon energy", "energy"),
              _number(photons, "photons per second"))


def _describe_layer(cdll, number, layer):
    try:
        material, thickness, *rest = layer
    except (TypeError, ValueError):
        raise ShieldingError("layer %d: write (material, thickness) or (material, thickness, density)"
                             % number) from None
    if len(rest) > 1:
        raise ShieldingError("layer %d: write (material, thickness) or (material, thickness, density)" % number)
    density = _number(rest[0], "density of layer %d" % number) if rest else 0.0
    if rest and not density > 0:
        raise ShieldingError("layer %d: the density must be positive (g/cm3)" % number)
    thickness = _number(thickness, "thickness of layer %d" % number, "length")
    if isinstance(material, dict):
        if not rest:
            raise ShieldingError("layer %d: a mixture needs its density: (mixture, thickness, density)" % number)
        parts = _components(material)  # refuses fractions that do not add up to 1
        rows = [row for row, _ in parts]
        fractions = [fraction for _, fraction in parts]
    elif isinstance(material, str):
        # The reader of the command's --layer and of model files: the same
        # names (steel, ss304, carbon-steel), formulas and mixtures, and
        # the same refusals with the same suggestions.
        from .formula import shield_material
        try:
            read = shield_material(material, density)
        except MaterialError as e:
            raise MaterialError("layer %d: %s" % (number, e)) from None
        rows = [row for row, _ in read.components]
        fractions = [fraction for _, fraction in read.components]
        density = read.density
    else:
        rows, fractions = [material_row(material)], [1.0]
    n = len(rows)
    _call(cdll.rphost_dose_add_layer, (_c_int32 * max(n, 1))(*rows), (_c_double * max(n, 1))(*fractions), n,
          density, thickness)


def _medium(medium):
    """(row, density) of the medium: (0, 0) for vacuum."""
    if medium is None or (isinstance(medium, str) and medium.strip().lower() == "vacuum"):
        return 0, 0.0
    if isinstance(medium, (tuple, list)):
        if len(medium) != 2:
            raise ShieldingError("the medium is a material, (material, density) or 'vacuum'")
        density = _number(medium[1], "density of the medium")
        if not density > 0:
            raise ShieldingError("the density of the medium must be positive (g/cm3)")
        return material_row(medium[0]), density
    return material_row(medium), 0.0


def _buildup(choice):
    if choice is None or (isinstance(choice, str) and choice.strip().lower() == "none"):
        return _BUILDUP_NONE
    if isinstance(choice, str) and choice.strip().lower() == "auto":
        return _BUILDUP_AUTO
    if isinstance(choice, str) and choice.strip().lower() == "broder":
        return _BUILDUP_BRODER
    return material_row(choice)


def response_info(response):
    """(code, name, description, unit) of a response name ("h10", "effective-AP",
    "tissue", "air-kerma", "exposure" ...), as the host library reads it."""
    cdll = _functions()
    code = _c_int32()
    key, description, unit = (ctypes.create_string_buffer(256) for _ in range(3))
    _call(cdll.rphost_response_code, str(response).strip().encode("utf-8"), ctypes.byref(code), key, 256,
          description, 256, unit, 256)
    return code.value, key.value.decode(), description.value.decode(), unit.value.decode()


def _response(response):
    return response_info(response)[0]


def _set_up(cdll, source, distance, layers, medium, buildup_choice, response, daughters):
    _call(cdll.rphost_dose_reset)
    _describe_source(cdll, source)
    for number, layer in enumerate(layers, start=1):
        _describe_layer(cdll, number, layer)
    row, density = _medium(medium)
    _call(cdll.rphost_dose_geometry, _number(distance, "distance", "length"), row, density,
          _buildup(buildup_choice), _response(response), 1 if daughters else 0)


def _after_buildup_load():
    # The calculation loaded its own build-up table into the library; a
    # BuildupTable object must load its table again before its next lookup.
    buildup._loaded = None


def shielded_dose_rate(source, distance, layers=(), medium="air", buildup="auto", response="h10",
                       daughters=True):
    """Dose rate of a point source at a distance behind slab layers, with build-up.

    ``source``: a dict {nuclide name: activity in Bq} (``{"Cs-137": 1e9}``;
    an activity may also be text with a unit, "1 GBq"), or a list of
    (energy in eV, photons per second).
    ``distance``: source to detector, cm (or text: "1 m").
    ``layers``: from the source outwards, each (material, thickness cm) or
    (material, thickness cm, density g/cm3); a material is what the
    command's ``--layer`` and the model file take (one reader in the host
    library): a name ("lead", "concrete", "steel", "ss304"), a formula
    ("H2O", with a density), a mixture ("water=0.6,concrete=0.4" or
    {material: mass fraction}, with a density), or a coefficient row. The density defaults to the material's
    nominal density.
    ``medium``: what fills the rest of the distance: "air" (dry air,
    0.001205 g/cm3), another material, (material, density), or "vacuum"/None.
    ``buildup``: "auto" (for each line, the material with the largest share
    of its mean free paths; GP parameters by equivalent Z for a material
    without its own), "broder" (Broder's rule over the layers in their
    order: each adds its own material's growth over the depths where it
    sits), "none"/None, or a material name.
    ``response``: "h10" (ambient dose equivalent H*(10), Sv/h, ICRP 74: what
    survey meters read), "effective-AP", "effective-PA", "effective-LLAT",
    "effective-RLAT", "effective-ROT", "effective-ISO" (effective dose, Sv/h,
    ICRP 116), "tissue" (soft-tissue kerma in Sv/h, the weighting of the
    library's dose-rate constant; not a protection quantity), "air-kerma"
    (Gy/h) or "exposure" (R/h). The exposure build-up factor serves them all.
    ``daughters``: bring each nuclide's descendants in equilibrium.

    Returns a :class:`ShieldedDose`; raises :class:`ShieldingError` (and
    MaterialError, NuclideNameError, UnitError for names and units).
    """
    cdll = _functions()
    with _library.library_lock():
        _set_up(cdll, source, distance, layers, medium, buildup, response, daughters)
        try:
            count = _call(cdll.rphost_dose_run)
        finally:
            _after_buildup_load()
        values = (_c_double * 6)()
        flags = _c_int32()
        lines = []
        for index in range(count):
            _call(cdll.rphost_dose_line, index, values, ctypes.byref(flags))
            f = flags.value
            lines.append(DoseLine(*values, bool(f & _FLAG_BELOW), bool(f & _FLAG_BEYOND), bool(f & _FLAG_ABSORBED)))
        totals = (_c_double * 2)()
        counts = (_c_int32 * 4)()
        dropped = _c_double()
        row = _c_int32()
        name, reason, unit = (ctypes.create_string_buffer(256) for _ in range(3))
        _call(cdll.rphost_dose_summary, totals, counts, ctypes.byref(dropped), ctypes.byref(row), name, 256,
              reason, 256, unit, 256)
        members = []
        z, a, i, daughter = _c_int32(), _c_int32(), _c_int32(), _c_int32()
        bq = _c_double()
        for index in range(cdll.rphost_dose_member_count()):
            _call(cdll.rphost_dose_member, index, ctypes.byref(z), ctypes.byref(a), ctypes.byref(i),
                  ctypes.byref(bq), ctypes.byref(daughter))
            members.append((_host.nuclide_name(z.value, a.value, i.value), bq.value, bool(daughter.value)))
        more_notes = []
        text = ctypes.create_string_buffer(2048)
        for index in range(cdll.rphost_dose_note_count()):
            _call(cdll.rphost_dose_note, index, text, 2048)
            more_notes.append(text.value.decode("utf-8", "replace"))
    _, key, description, _ = response_info(response)
    return ShieldedDose(totals[1], totals[0], unit.value.decode(), name.value.decode(), reason.value.decode(),
                        lines, members, list(counts), dropped.value, key, description, more_notes)


def layer_thickness_for(target, source, distance, layers, layer=0, medium="air", buildup="auto",
                        response="h10", daughters=True):
    """The thickness (cm) of ``layers[layer]`` that brings the total rate to ``target``.

    ``target`` in the response's unit (Sv/h, Gy/h, R/h) or text ("10 uSv/h");
    the thickness given for that layer is ignored; the others stay. Raises
    ShieldingError when the target is not positive or cannot be met within
    the distance.
    """
    code = _response(response)
    dimension = {1: "absorbed dose rate", 2: "exposure rate"}.get(code, "dose rate")
    target = _number(target, "target", dimension)
    layer = whole_number(layer, "layer (its index in layers)", 0, INT32_MAX, ShieldingError)
    cdll = _functions()
    thickness = _c_double()
    with _library.library_lock():
        _set_up(cdll, source, distance, layers, medium, buildup, response, daughters)
        try:
            _call(cdll.rphost_dose_solve_layer, layer, target, ctypes.byref(thickness))
        finally:
            _after_buildup_load()
    return thickness.value


#: Half- and tenth-value layers (cm): the first ones with the material's own
#: build-up (broad beam; equal to the narrow-beam values when it has no GP
#: data) and uncollided; for a material given by name, formula or mixture
#: also the second ones (the next layer after the first) and the equilibrium
#: ones (deep in the shield, at a transmission of ``deep_transmission``,
#: where the spectrum has hardened: the ones to multiply for thick shields),
#: and the ``density`` used. None where not computed (a coefficient row).
ValueLayers = namedtuple("ValueLayers", "half tenth narrow_half narrow_tenth with_buildup second_half second_tenth "
                                        "equilibrium_half equilibrium_tenth density deep_transmission",
                         defaults=(None,) * 6)


def value_layers(source, material, density=None, response="h10", daughters=True):
    """Half- and tenth-value layers of ``material`` for a source (see :func:`shielded_dose_rate`).

    ``source`` may also be a single energy in eV (a number) or text ("662 keV").
    """
    if isinstance(source, (int, float, str)) and not isinstance(source, bool):
        source = [(_number(source, "energy", "energy"), 1.0)]
    cdll = _functions()
    if isinstance(material, str):
        # Read as every other entry point reads it (names, steels, formulas,
        # mixtures), with the first, second and equilibrium layers.
        from .formula import shield_material
        shield_material(material, 0.0 if density is None else _number(density, "density"))  # MaterialError, as layers
        layer_set = _host.bind_with_message({"rphost_dose_value_layer_set": [_c_char_p, _c_double, _p_double]})
        values = (_c_double * 10)()
        with _library.library_lock():
            _set_up(cdll, source, 100.0, (), None, "none", response, daughters)
            try:
                _call(layer_set.rphost_dose_value_layer_set, material.encode("utf-8"),
                      0.0 if density is None else _number(density, "density"), values)
            finally:
                _after_buildup_load()
        return ValueLayers(values[0], values[1], values[6], values[7], True, values[2], values[3], values[4],
                           values[5], values[8], values[9])
    values = (_c_double * 4)()
    with_buildup = _c_int32()
    with _library.library_lock():
        _set_up(cdll, source, 100.0, (), None, "none", response, daughters)
        try:
            _call(cdll.rphost_dose_value_layers, material_row(material), 0.0 if density is None else _number(density, "density"),
                  values, ctypes.byref(with_buildup))
        finally:
            _after_buildup_load()
    return ValueLayers(values[0], values[1], values[2], values[3], bool(with_buildup.value))
