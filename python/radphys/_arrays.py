"""numpy when it is importable, plain lists otherwise."""

try:
    import numpy as _numpy
except ImportError:  # numpy is optional
    _numpy = None

_enabled = _numpy is not None


def use_numpy(enabled=True):
    """Chooses numpy arrays (True) or lists (False) for the results; returns the previous choice.

    numpy is used by default when it is importable; asking for it without
    numpy raises ImportError.
    """
    global _enabled
    if enabled and _numpy is None:
        raise ImportError("numpy is not installed")
    previous = _enabled
    _enabled = bool(enabled)
    return previous


def numpy_in_use():
    """True when results come as numpy arrays."""
    return _enabled


def vector(values):
    """A 1-D result: numpy array of float64, or a list."""
    if _enabled:
        return _numpy.array(list(values), dtype=float)
    return list(values)


def matrix_from_buffer(buffer, stride, rows, columns):
    """Rows 1..rows and columns 1..columns of a row-major ctypes buffer with the given stride."""
    if _enabled:
        full = _numpy.ctypeslib.as_array(buffer)
        return full.reshape(-1, stride)[1:rows + 1, 1:columns + 1].copy()
    return [buffer[r * stride + 1: r * stride + 1 + columns] for r in range(1, rows + 1)]


def is_sequence(value):
    """True for lists, tuples, numpy arrays and other iterables that are not strings."""
    if isinstance(value, (str, bytes)):
        return False
    if _numpy is not None and isinstance(value, _numpy.ndarray):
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
    if _enabled:
        return _numpy.array(rows, dtype=float).reshape(len(rows), len(rows[0]) if rows else 0)
    return rows
