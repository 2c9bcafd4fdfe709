"""numpy when it is importable, plain lists otherwise.

numpy is imported when the first result is made, not when radphys is
imported: importing it takes several times as long as the rest of the
package, and a script that asks for a half-life or uses lists should not pay
for it.
"""

import importlib.util
import sys

_numpy = None  # the module, once imported
try:
    _available = importlib.util.find_spec("numpy") is not None
except (ImportError, ValueError):  # a finder that refuses it
    _available = False
_enabled = _available


def _numpy_module():
    """numpy, imported on first use; None when results are lists."""
    global _numpy, _available, _enabled
    if _numpy is None and _enabled:
        try:
            import numpy
        except ImportError:  # found but not importable: lists, as without it
            _available = _enabled = False
            return None
        _numpy = numpy
    return _numpy if _enabled else None


def use_numpy(enabled=True):
    """Chooses numpy arrays (True) or lists (False) for the results; returns the previous choice.

    numpy is used by default when it is importable; asking for it without
    numpy raises ImportError.
    """
    global _enabled
    previous = _enabled
    if enabled:
        if not _available:
            raise ImportError("numpy is not installed")
        _enabled = True
        if _numpy_module() is None:
            _enabled = previous
            raise ImportError("numpy is not installed")
    else:
        _enabled = False
    return previous


def numpy_in_use():
    """True when results come as numpy arrays."""
    return _numpy_module() is not None


def vector(values):
    """A 1-D result: numpy array of float64, or a list."""
    np = _numpy_module()
    if np is not None:
        return np.array(list(values), dtype=float)
    return list(values)


def matrix_from_buffer(buffer, stride, rows, columns):
    """Rows 1..rows and columns 1..columns of a row-major ctypes buffer with the given stride."""
    np = _numpy_module()
    if np is not None:
        full = np.ctypeslib.as_array(buffer)
        return full.reshape(-1, stride)[1:rows + 1, 1:columns + 1].copy()
    return [buffer[r * stride + 1: r * stride + 1 + columns] for r in range(1, rows + 1)]


def column_from_buffer(buffer, stride, rows, column):
    """Rows 1..rows of one column of a row-major ctypes buffer with the given stride, as a vector."""
    np = _numpy_module()
    if np is not None:
        full = np.ctypeslib.as_array(buffer)
        return full.reshape(-1, stride)[1:rows + 1, column].copy()
    return buffer[stride + column: (rows + 1) * stride + column: stride]


def is_sequence(value):
    """True for lists, tuples, numpy arrays and other iterables that are not strings."""
    if isinstance(value, (str, bytes)):
        return False
    # An array can only come from a numpy that is already imported.
    np = sys.modules.get("numpy")
    if np is not None and isinstance(value, getattr(np, "ndarray", ())):
        return value.ndim > 0
    try:
        iter(value)
    except TypeError:
        return False
    return True


def map_values(fn, values):
    """fn over a scalar (a float back) or over a sequence (a vector back)."""
    from ._finite import finite_number
    if is_sequence(values):
        return vector([fn(finite_number(v, "a value")) for v in values])
    return fn(finite_number(values, "the value"))


def matrix(rows):
    """A 2-D result from a list of rows: numpy array of float64, or a list of lists."""
    rows = [list(r) for r in rows]
    np = _numpy_module()
    if np is not None:
        return np.array(rows, dtype=float).reshape(len(rows), len(rows[0]) if rows else 0)
    return rows
