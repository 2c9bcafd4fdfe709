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
import math
import os
import stat
from collections import namedtuple

from . import _host, _library
from ._finite import whole_number
from .shielded_dose import ShieldingError

__all__ = ["Model", "ModelDoseRates", "DetectorRate"]

_MESSAGE_SIZE = 2048
_c_int32, _c_double, _c_char_p = ctypes.c_int32, ctypes.c_double, ctypes.c_char_p
_p_int32, _p_double = ctypes.POINTER(ctypes.c_int32), ctypes.POINTER(ctypes.c_double)
_SIGNATURES = {
    "rphost_model_run": [_c_char_p, _c_char_p, _c_int32],
    "rphost_model_detector": [_c_int32, _p_double, _p_int32, _c_char_p, _c_int32],
    "rphost_model_unit": [_c_char_p, _c_int32, _p_double],
    "rphost_model_count": [_c_char_p, _c_char_p],
    "rphost_model_run_part": [_c_char_p, _c_char_p, _c_int32, _c_int32, _c_int32],
    "rphost_model_json": [_c_char_p, _c_char_p, _c_char_p, _c_int32, _p_int32],
    "rphost_model_grid_axis": [_c_int32, _p_double, _c_int32],
    "rphost_model_response": [_c_char_p, _c_int32, _c_char_p, _c_int32],
    "rphost_model_note": [_c_int32, _c_char_p, _c_int32],
}

#: The rate at one detector: position (cm), ``total`` (with build-up) and
#: ``uncollided`` in the result's unit, the ``tolerance`` reached (relative),
#: whether it ``converged`` to the tolerance asked for, and the
#: ``buildup_material`` whose factors carried most of the rate.
DetectorRate = namedtuple("DetectorRate", "x y z total uncollided tolerance converged buildup_material")

#: Bytes of a model file read at most: one past the reader's file-size limit
#: (16 MB), which then refuses the text with its own message.
_READ_AT_MOST = (16 << 20) + 1

#: The host's status for an output buffer too small for the answer.
_SMALL_BUFFER = -3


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
    coefficients); ``model`` is the model computed; ``grid_axes`` the (xs,
    ys, zs) of its detector grid (every point asked for, those left out
    inside a body included), or None for a list of detectors.
    """

    def __init__(self, rates, unit, tolerance, model, response="h10", response_description="", notes=(),
                 grid_axes=None):
        super().__init__(rates)
        self.unit = unit
        self.response = response
        self.response_description = response_description
        self.notes = list(notes)
        self.tolerance = tolerance
        self.model = model
        self.grid_axes = grid_axes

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
        if self.grid_axes is not None and len(self.grid_axes[2]) == 1:
            # The grid as asked for: a row or column whose every point fell
            # inside a shield is kept, NaN throughout.
            xs, ys = list(self.grid_axes[0]), list(self.grid_axes[1])
        else:
            zs = {r.z for r in self}
            if len(zs) != 1:
                raise ShieldingError("the detectors do not lie on one plane z = constant")
            xs, ys = sorted({r.x for r in self}), sorted({r.y for r in self})
        at = {(r.x, r.y): r.total for r in self}
        return xs, ys, [[at.get((x, y), math.nan) for x in xs] for y in ys]

    def plot(self, ax=None, levels=12, unit=None):
        """A contour map of the rate over a grid on a plane z = constant, with
        the sources and shields cut by that plane outlined (matplotlib must be
        installed). Contour lines at round values (1, 2, 5 times a power of
        ten) are labelled in ``unit`` ("uSv/h", "mSv/h", "mGy/h", "mR/h"; by
        default the prefixed unit in which the highest rate reads 1 to 1000);
        ``levels`` is the most of them, or a list of values in that unit.
        Returns the axes."""
        try:
            import matplotlib.pyplot  # noqa: F401
        except ImportError as e:
            raise ImportError("plot() needs matplotlib") from e
        from .plotting import dose_map
        xs, ys, rates = self.grid()
        z = self[0].z
        what = {"Sv/h": "Dose rate", "Gy/h": "Air-kerma rate", "R/h": "Exposure rate"}.get(self.unit, "Rate")
        ax = dose_map(xs, ys, rates, self.unit, ax=ax, unit=unit, levels=levels,
                      title="%s on the plane z = %g cm" % (what, z))
        # Points inside a body are NaN: contourf leaves them unpainted, so
        # the axes' own colour shows there, grey rather than white.
        ax.set_facecolor(_HOLE_COLOUR)
        _outline(ax, self.model, z)
        return ax


_HOLE_COLOUR = "0.8"


def _outline(ax, model, z):
    """Outlines the shapes' sections by the plane at height z (shapes along z or
    blocks; others are marked at their centre): white lines with a black
    edge, seen on the colours of the map and on the grey of its holes alike."""
    import matplotlib.patches as patches
    import matplotlib.patheffects as patheffects
    edged = [patheffects.withStroke(linewidth=3, foreground="black")]
    d = model._as_dict()
    for entry in d.get("sources", []) + d.get("shields", []):
        e = _keys(entry, "shape")
        c = [float(v) for v in e.get("center", [0, 0, 0])] if all(
            isinstance(v, (int, float)) for v in e.get("center", [0, 0, 0])) else [0, 0, 0]
        shape = e.get("shape")
        style = dict(fill=False, color="white", linewidth=1, path_effects=edged)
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
                line(float(e["from"]), color="white", linewidth=1, path_effects=edged)
                line(float(e["to"]), color="white", linewidth=1, path_effects=edged)
            else:
                ax.plot([c[0]], [c[1]], "w+", path_effects=edged)
        except (KeyError, TypeError, ValueError):
            ax.plot([c[0]], [c[1]], "w+", path_effects=edged)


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
    equilibrium (never one listed itself). ``ray_budget``: the most rays per
    source and detector (the file's ``ray-budget``; None for the reader's
    default, which is also the most allowed).
    """

    def __init__(self, sources=(), shields=(), detectors=(), medium="air", buildup=None, response="h10",
                 tolerance=0.005, daughters=True, ray_budget=None):
        self.sources = [dict(s) for s in sources]
        self.shields = [dict(s) for s in shields]
        self.detectors = detectors if isinstance(detectors, dict) else [list(p) for p in detectors]
        self.medium = medium
        self.buildup = buildup
        self.response = response
        self.tolerance = tolerance
        self.daughters = daughters
        self.ray_budget = ray_budget
        self._text = None
        self._name = "<Model>"

    @classmethod
    def from_yaml(cls, path):
        """The model in the YAML (or JSON) file at ``path``, read by the same
        reader as ``radphys model`` (errors name the file and the line)."""
        name = os.fspath(path)
        shown = name if len(name) <= 80 else name[:80] + "... (%d characters)" % len(name)
        try:
            st = os.stat(path)
            if stat.S_ISDIR(st.st_mode):
                raise ShieldingError("'%s' is a directory, not a model file" % shown)
            if not stat.S_ISREG(st.st_mode):
                raise ShieldingError("'%s' is not a regular file (a FIFO, a device, a socket): a model is read "
                                     "from a file, whose size is known before it is read" % shown)
            with open(path, "rb") as f:
                # The reader refuses a text beyond its file-size limit (16 MB)
                # with its own message; no more than one byte past it is read.
                data = f.read(_READ_AT_MOST)
        except OSError as e:
            raise ShieldingError("cannot read the model file '%s': %s" % (shown, e.strerror or e)) from None
        try:
            text = data.decode("utf-8")
        except UnicodeDecodeError as e:
            line = data.count(b"\n", 0, e.start) + 1
            raise ShieldingError("%s:%d: not UTF-8 text (byte 0x%02x): a model file is YAML or JSON text"
                                 % (shown, line, data[e.start])) from None
        m = cls()
        m._text = text
        m._name = name
        # The keys are kept for plotting; the text itself is what is computed.
        try:
            import json  # only when a model is read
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
        if self.ray_budget is not None:
            # Passed as given: the reader checks it (a whole number from 1 up
            # to the ceiling) and names the key when it is not.
            d["ray-budget"] = self.ray_budget
        return d

    def to_json(self):
        """The model as JSON text, which the reader takes too. A model read
        from a YAML file is converted by the host library's reader of model
        files (numbers stay numbers, quoted text stays text)."""
        if self._text is None:
            import json
            return json.dumps(self._as_dict())
        cdll = _functions()
        text, name = self._text.encode("utf-8"), self._name.encode("utf-8")
        needed = _c_int32(0)
        message = ctypes.create_string_buffer(_MESSAGE_SIZE)
        # The first call measures (it answers "small buffer" with the size).
        status = cdll.rphost_model_json(text, name, None, 0, ctypes.byref(needed), message, _MESSAGE_SIZE)
        if status < 0 and needed.value <= 0:
            raise ShieldingError(message.value.decode("utf-8", "replace"))
        out = ctypes.create_string_buffer(needed.value)
        _call(cdll.rphost_model_json, text, name, out, needed.value, None)
        return out.value.decode("utf-8")

    @classmethod
    def from_text(cls, text, name="<Model>"):
        """The model in YAML or JSON ``text``; ``name`` leads the reader's messages."""
        m = cls()
        m._text = str(text)
        m._name = str(name)
        return m

    def dose_rates(self, threads=0, client=None, chunk_size=None, progress=None):
        """The rate at every detector, a :class:`ModelDoseRates`; ``threads``
        0 uses every core. Raises ShieldingError for a model that cannot be
        computed (the message names the key and, from a file, the line).

        With a ``dask.distributed.Client``, the detectors go to the cluster's
        workers in parts of about ``chunk_size`` detectors (radphys.distributed);
        the rates come back in detector order, the same to the last bit.
        ``threads`` is then per task on a worker (0: 1), and ``progress``
        shows a progress bar (None: when standard error is a terminal).
        """
        threads = whole_number(threads, "threads (0: every core)", 0, 1024, ShieldingError)
        if client is not None:
            from . import distributed
            return distributed.dose_rates(self, client, chunk_size=chunk_size, threads=threads, progress=progress)
        return self._part_rates(1, 1, threads)

    def _model_text(self):
        """A file's own text, so that messages give its lines; else the JSON."""
        return self._text if self._text is not None else self.to_json()

    def _detector_count(self):
        """The number of detectors (the model read and checked, not computed)."""
        cdll = _functions()
        with _library.library_lock():
            return _call(cdll.rphost_model_count, self._model_text().encode("utf-8"), self._name.encode("utf-8"))

    def _part_rates(self, part, parts, threads):
        """The rates of part ``part`` of ``parts`` of the detectors (host library's split)."""
        cdll = _functions()
        text = self._model_text()
        if "\0" in text:
            # The C interface reads the text up to its first NUL: what follows
            # would be left out without a word.
            raise ShieldingError("%s:%d: a NUL character: a model file is text (YAML or JSON)"
                                 % (self._name, text.count("\n", 0, text.index("\0")) + 1))
        text = text.encode("utf-8")
        with _library.library_lock():
            if parts == 1:
                count = _call(cdll.rphost_model_run, text, self._name.encode("utf-8"), threads)
            else:
                count = _call(cdll.rphost_model_run_part, text, self._name.encode("utf-8"), threads, int(part),
                              int(parts))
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
            axes = []
            for axis in range(3):
                # An axis of a grid most often has at most 1001 values; a
                # longer one (a line of points) is read in full.
                for capacity in (1001, 1002001):
                    buffer = (_c_double * capacity)()
                    n = cdll.rphost_model_grid_axis(axis, buffer, capacity, None, 0)
                    if n != _SMALL_BUFFER:
                        break
                n = _call(cdll.rphost_model_grid_axis, axis, buffer, capacity)
                axes.append([buffer[k] for k in range(n)])
            key, description = ctypes.create_string_buffer(64), ctypes.create_string_buffer(256)
            _call(cdll.rphost_model_response, key, 64, description, 256)
            notes = []
            text = ctypes.create_string_buffer(2048)
            for index in range(cdll.rphost_model_note_count()):
                _call(cdll.rphost_model_note, index, text, 2048)
                notes.append(text.value.decode("utf-8", "replace"))
        grid_axes = tuple(axes) if axes[0] else None
        return ModelDoseRates(rates, unit.value.decode(), tolerance.value, self, key.value.decode(),
                              description.value.decode(), notes, grid_axes)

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
