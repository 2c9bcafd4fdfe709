"""Volume sources and shields of real shape: the dose rate of a drum, a tank or a pipe.

A :class:`Model` holds sources (point, line, disk, box, cylinder, sphere;
filled with a material they absorb their own photons), shields (slab,
cylinder-shell, sphere-shell, box), the medium and detector points, with the
keys of the model file that ``radphys model`` reads (docs/volume_sources.md):

    >>> m = radphys.Model(
    ...     sources=[{"shape": "cylinder", "center": [0, 0, 0], "axis": "z", "radius": 28.6,
    ...               "length": 88, "material": "concrete", "nuclides": {"Cs-137": "1 GBq"}}],
    ...     shields=[{"shape": "slab", "axis": "x", "from": 50, "to": 60, "material": "concrete"}],
    ...     detectors=[[128.6, 0, 0]])
    >>> r = m.dose_rates()
    >>> r[0].total, r.unit, r[0].buildup_material

    >>> radphys.Model.from_yaml("tank.yaml").dose_rates().to_frame()

Units follow the model file, not the rest of this package: lengths in cm,
photon energies in MeV when bare (text with a unit, "662 keV", is read as
written), photons per second for the whole source, activities in Bq when bare
("37 GBq" accepted), densities in g/cm3. Keys may be written with "_" for
"-" (``inner_radius``). The model is read, checked and computed by the host
library (libradphys_host.so), the same code as the command.
"""

import ctypes
import json
import math
import os
from collections import namedtuple

from . import _host, _library
from .shielded_dose import ShieldingError

__all__ = ["Model", "ModelDoseRates", "DetectorRate"]

_MESSAGE_SIZE = 2048
_c_int32, _c_double, _c_char_p = ctypes.c_int32, ctypes.c_double, ctypes.c_char_p
_p_int32, _p_double = ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_double)
_SIGNATURES = {
    "rphost_model_run": [_c_char_p, _c_char_p, _c_int32],
    "rphost_model_detector": [_c_int32, _p_double, _p_int32, _c_char_p, _c_int32],
    "rphost_model_unit": [_c_char_p, _c_int32, _p_double],
    "rphost_model_response": [_c_char_p, _c_int32, _c_char_p, _c_int32],
    "rphost_model_note": [_c_int32, _c_char_p, _c_int32],
}

#: The rate at one detector: position (cm), ``total`` (with build-up) and
#: ``uncollided`` in the result's unit, the ``tolerance`` reached (relative),
#: whether it ``converged`` to the tolerance asked for, and the
#: ``buildup_material`` whose factors carried most of the rate.
DetectorRate = namedtuple("DetectorRate", "x y z total uncollided tolerance converged buildup_material")


def _functions():
    cdll = _host.bind_with_message(_SIGNATURES)
    cdll.rphost_model_note_count.restype = _c_int32
    cdll.rphost_model_note_count.argtypes = []
    return cdll


def _call(fn, *args):
    return _host.call_with_message(fn, args, ShieldingError, _MESSAGE_SIZE)


def _keys(entry, what):
    if not isinstance(entry, dict):
        raise ShieldingError("%s: a dict of the model file's keys, not %r" % (what, entry))
    return {str(k).replace("_", "-"): v for k, v in entry.items()}


class ModelDoseRates(list):
    """The rates of a model, one :class:`DetectorRate` per detector, in order.

    ``unit`` ("Sv/h", "Gy/h", "R/h"), ``response`` ("h10", "effective-AP",
    "tissue" ...) with its ``response_description``, and ``tolerance``
    (asked for) apply to all; ``notes`` say what the photon dose rate does
    not count (fission neutrons, bremsstrahlung, lines below the response's
    coefficients); ``model`` is the model computed.
    """

    def __init__(self, rates, unit, tolerance, model, response="h10", response_description="", notes=()):
        super().__init__(rates)
        self.unit = unit
        self.response = response
        self.response_description = response_description
        self.notes = list(notes)
        self.tolerance = tolerance
        self.model = model

    def to_frame(self):
        """The detectors as a pandas DataFrame (pandas must be installed)."""
        try:
            import pandas
        except ImportError as e:
            raise ImportError("to_frame() needs pandas; the rates are in this list without it") from e
        return pandas.DataFrame([r._asdict() for r in self], columns=DetectorRate._fields)

    def grid(self):
        """(xs, ys, rates) of detectors on one plane z = constant laid out as
        a grid: rates[j][i] at (xs[i], ys[j]); NaN where a grid point fell
        inside a source or a shield and was left out. Raises ShieldingError
        when the detectors do not lie on one plane."""
        zs = {r.z for r in self}
        if len(zs) != 1:
            raise ShieldingError("the detectors do not lie on one plane z = constant")
        xs, ys = sorted({r.x for r in self}), sorted({r.y for r in self})
        at = {(r.x, r.y): r.total for r in self}
        return xs, ys, [[at.get((x, y), math.nan) for x in xs] for y in ys]

    def plot(self, ax=None, levels=12):
        """A contour plot of log10 of the rate over a grid on a plane z = constant,
        with the sources and shields cut by that plane outlined (matplotlib
        must be installed). Returns the axes."""
        try:
            import matplotlib.pyplot as plt
        except ImportError as e:
            raise ImportError("plot() needs matplotlib") from e
        xs, ys, rates = self.grid()
        floor = min((v for row in rates for v in row if v > 0), default=1e-300)
        logs = [[math.log10(max(v, floor)) if v == v else math.nan for v in row] for row in rates]
        if ax is None:
            _, ax = plt.subplots()
        filled = ax.contourf(xs, ys, logs, levels=levels)
        ax.figure.colorbar(filled, ax=ax, label="log10 rate (%s)" % self.unit)
        _outline(ax, self.model, self[0].z)
        ax.set_xlabel("x (cm)")
        ax.set_ylabel("y (cm)")
        ax.set_aspect("equal")
        return ax


def _outline(ax, model, z):
    """Outlines the shapes' sections by the plane at height z (shapes along z or
    blocks; others are marked at their centre)."""
    import matplotlib.patches as patches
    d = model._as_dict()
    for entry in d.get("sources", []) + d.get("shields", []):
        e = _keys(entry, "shape")
        c = [float(v) for v in e.get("center", [0, 0, 0])] if all(
            isinstance(v, (int, float)) for v in e.get("center", [0, 0, 0])) else [0, 0, 0]
        shape = e.get("shape")
        style = dict(fill=False, color="white", linewidth=1)
        try:
            if shape in ("cylinder", "cylinder-shell", "disk") and e.get("axis") == "z":
                for key in ("radius", "inner-radius", "outer-radius"):
                    if isinstance(e.get(key), (int, float)) and e[key] > 0:
                        ax.add_patch(patches.Circle((c[0], c[1]), e[key], **style))
            elif shape in ("sphere", "sphere-shell"):
                for key in ("radius", "inner-radius", "outer-radius"):
                    r = e.get(key)
                    if isinstance(r, (int, float)) and r > abs(z - c[2]):
                        ax.add_patch(patches.Circle((c[0], c[1]), math.sqrt(r * r - (z - c[2]) ** 2), **style))
            elif shape == "box":
                w = [float(v) for v in e["dimensions"]]
                ax.add_patch(patches.Rectangle((c[0] - w[0] / 2, c[1] - w[1] / 2), w[0], w[1], **style))
            elif shape == "slab" and e.get("axis") in ("x", "y"):
                line = ax.axvline if e["axis"] == "x" else ax.axhline
                line(float(e["from"]), color="white", linewidth=1)
                line(float(e["to"]), color="white", linewidth=1)
            else:
                ax.plot([c[0]], [c[1]], "w+")
        except (KeyError, TypeError, ValueError):
            ax.plot([c[0]], [c[1]], "w+")


class Model:
    """Sources, shields, a medium and detectors (see the module's help).

    ``sources``, ``shields``: lists of dicts with the model file's keys.
    ``detectors``: a list of points [x, y, z] (cm) or a grid
    ``{"grid": {"x": [from, to, count], "y": [...], "z": value}}``.
    ``medium``: "air" (dry air, 0.001205 g/cm3), "vacuum", a material name, or
    {"material": ..., "density": ...}. ``buildup``: None for the default rule
    (per ray and line, the material with the largest share of the mean free
    paths), "none", or a material. ``response``: "h10" (H*(10), Sv/h, the
    default), "effective-AP" ... "effective-ISO" (effective dose, Sv/h),
    "tissue" (soft-tissue kerma in Sv/h), "air-kerma" (Gy/h) or "exposure"
    (R/h), as for :func:`shielded_dose_rate`. ``tolerance``: relative, 0.005
    by default. ``daughters``: nuclides bring their descendants in
    equilibrium (never one listed itself).
    """

    def __init__(self, sources=(), shields=(), detectors=(), medium="air", buildup=None, response="h10",
                 tolerance=0.005, daughters=True):
        self.sources = [dict(s) for s in sources]
        self.shields = [dict(s) for s in shields]
        self.detectors = detectors if isinstance(detectors, dict) else [list(p) for p in detectors]
        self.medium = medium
        self.buildup = buildup
        self.response = response
        self.tolerance = tolerance
        self.daughters = daughters
        self._text = None
        self._name = "<Model>"

    @classmethod
    def from_yaml(cls, path):
        """The model in the YAML (or JSON) file at ``path``, read by the same
        reader as ``radphys model`` (errors name the file and the line)."""
        with open(path, "rb") as f:
            text = f.read().decode("utf-8")
        m = cls()
        m._text = text
        m._name = os.fspath(path)
        # The keys are kept for plotting; the text itself is what is computed.
        try:
            loaded = json.loads(text)
        except ValueError:
            loaded = _simple_yaml_map(text)
        if isinstance(loaded, dict):
            m.sources = loaded.get("sources", []) or []
            m.shields = loaded.get("shields", []) or []
            m.detectors = loaded.get("detectors", []) or []
        return m

    def _as_dict(self):
        d = {"sources": [_keys(s, "source") for s in self.sources],
             "shields": [_keys(s, "shield") for s in self.shields]}
        if self._text is not None:
            return d
        d["detectors"] = self.detectors
        if self.medium in (None, "vacuum"):
            d["medium"] = "vacuum"
        else:
            d["medium"] = self.medium
        if self.buildup is not None:
            d["buildup"] = str(self.buildup)
        d["response"] = self.response
        d["tolerance"] = self.tolerance
        d["daughters"] = bool(self.daughters)
        return d

    def to_json(self):
        """The model as the JSON text that the reader takes (JSON is YAML too)."""
        if self._text is not None:
            return self._text
        return json.dumps(self._as_dict())

    def dose_rates(self, threads=0):
        """The rate at every detector, a :class:`ModelDoseRates`; ``threads``
        0 uses every core. Raises ShieldingError for a model that cannot be
        computed (the message names the key and, from a file, the line)."""
        cdll = _functions()
        text = self.to_json().encode("utf-8")
        with _library.library_lock():
            count = _call(cdll.rphost_model_run, text, self._name.encode("utf-8"), int(threads))
            unit = ctypes.create_string_buffer(32)
            tolerance = _c_double()
            _call(cdll.rphost_model_unit, unit, 32, ctypes.byref(tolerance))
            values = (_c_double * 6)()
            converged = _c_int32()
            material = ctypes.create_string_buffer(512)
            rates = []
            for index in range(count):
                _call(cdll.rphost_model_detector, index, values, ctypes.byref(converged), material, 512)
                rates.append(DetectorRate(values[0], values[1], values[2], values[3], values[4], values[5],
                                          bool(converged.value), material.value.decode("utf-8", "replace")))
            key, description = ctypes.create_string_buffer(64), ctypes.create_string_buffer(256)
            _call(cdll.rphost_model_response, key, 64, description, 256)
            notes = []
            text = ctypes.create_string_buffer(2048)
            for index in range(cdll.rphost_model_note_count()):
                _call(cdll.rphost_model_note, index, text, 2048)
                notes.append(text.value.decode("utf-8", "replace"))
        return ModelDoseRates(rates, unit.value.decode(), tolerance.value, self, key.value.decode(),
                              description.value.decode(), notes)

    def __repr__(self):
        return "Model(%d sources, %d shields, %s detectors)" % (
            len(self.sources), len(self.shields),
            "a grid of" if isinstance(self.detectors, dict) else len(self.detectors))


def _simple_yaml_map(text):
    """The keys of a YAML file for outlining its shapes, when PyYAML is at hand;
    empty otherwise (the computation never depends on it)."""
    try:
        import yaml
    except ImportError:
        return {}
    try:
        return yaml.safe_load(text)
    except Exception:  # an unreadable file is reported by the host's reader
        return {}
