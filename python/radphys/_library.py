"""Finding and loading libradphys.so, and the raw exports with their C signatures.

Where the library is looked for, in this order:

1. ``$RADPHYS_LIBRARY``: when set, the only place tried.
2. ``libradphys.so`` in the package's own directory.
3. The place recorded by the build or the install in ``_location.py`` beside
   the package (the build tree's copy in ``<build>/python`` names the library
   of that build; an installed copy names the installed library relative to
   itself).
4. ``<checkout>/build/libradphys.so`` when the package is imported from the
   source tree (``PYTHONPATH=python``) and the build directory is ``build``.
5. The system search path (``libradphys.so.1``, then ``libradphys.so``).
"""

import contextlib
import ctypes
import functools
import os
import threading

from ._finite import export_result_check
from .errors import LibraryNotFoundError

_c_int32 = ctypes.c_int32
_c_double = ctypes.c_double
_p_double = ctypes.POINTER(ctypes.c_double)
_p_int32 = ctypes.POINTER(ctypes.c_int32)

#: The 31 exports: Python name -> (symbol in the library, result type, argument types).
#: Seven are static members of MathFuncs::MyMathFuncs, bound by their mangled names.
#: The test interface_python checks this table against src/interface/interface.txt.
SIGNATURES = {
    "SETENERGYMIN": ("SETENERGYMIN", _c_int32, [_c_int32]),
    "GETENERGYMIN": ("GETENERGYMIN", _c_int32, []),
    "GETVERSION": ("GETVERSION", _c_int32, []),
    "HALFLIFE": ("HALFLIFE", _c_double, [_c_int32, _c_int32, _c_int32]),
    "GETBEQ": ("GETBEQ", _c_double, [_c_int32, _c_int32, _c_int32, _c_double]),
    "GETMASS": ("GETMASS", _c_double, [_c_int32, _c_int32, _c_int32, _c_double]),
    "GETTOXIC": ("GETTOXIC", _c_double, [_c_int32, _c_int32, _c_int32, _c_double]),
    "DECAY": ("DECAY", _c_int32, [_p_double, _c_int32, _c_int32, _c_int32, _c_double,
                                  _c_double, _c_double, _c_int32, _c_int32]),
    "RESETMEM": ("RESETMEM", _c_int32, []),
    "GETGAMMA": ("GETGAMMA", _c_int32, [_p_double, _p_double, _c_int32, _c_int32, _c_int32]),
    "GETXRAYS": ("GETXRAYS", _c_int32, [_p_double, _p_double, _c_int32, _c_int32, _c_int32]),
    "GETPHOTONS": ("GETPHOTONS", _c_int32, [_p_double, _p_double, _c_int32, _c_int32, _c_int32]),
    "GETDOSE": ("GETDOSE", _c_double, [_c_int32, _c_int32, _c_int32]),
    "GETSV": ("GETSV", _c_double, [_c_int32, _c_int32, _c_int32, _c_double]),
    "GETMCNPWT": ("GETMCNPWT", _c_double, [_c_int32, _c_int32, _c_int32]),
    "GETELEM_ATTEN": ("GETELEM_ATTEN", _c_double, [_c_int32, _c_double]),
    "GETELEM_ATTEN_ENG": ("GETELEM_ATTEN_ENG", _c_double, [_c_int32, _c_double]),
    "GETMAT_ATTEN": ("GETMAT_ATTEN", _c_double, [_p_int32, _p_double, _p_double]),
    "GETABSORB": ("GETABSORB", _c_double, [_c_double]),
    "GETEXPOSURE": ("GETEXPOSURE", _c_double, [_c_double]),
    "LOAD_SHIELD": ("LOAD_SHIELD", _c_int32, [_p_double, _p_double]),
    "GETATTEN": ("GETATTEN", _c_double, [_c_int32, _c_int32, _c_int32]),
    "LOAD_BUILDUPT": ("LOAD_BUILDUPT", _c_int32, [_p_double, _c_int32, _c_int32]),
    "GETBUILDUP": ("GETBUILDUP", _c_double, [_c_double, _c_double]),
    "GETIDXTAB": ("_ZN9MathFuncs11MyMathFuncs9GETIDXTABEPdPii", _c_int32,
                  [_p_double, _p_int32, _c_int32]),
    "LISTCONSOL": ("_ZN9MathFuncs11MyMathFuncs10LISTCONSOLEPdPiS2_i", _c_int32,
                   [_p_double, _p_int32, _p_int32, _c_int32]),
    "GETMAT_ATTEN_ENG": ("_ZN9MathFuncs11MyMathFuncs16GETMAT_ATTEN_ENGEPiPdS2_", _c_double,
                         [_p_int32, _p_double, _p_double]),
    "PHOTONATTEN": ("_ZN9MathFuncs11MyMathFuncs11PHOTONATTENEd", _c_double, [_c_double]),
    "PHOTONENGABS": ("_ZN9MathFuncs11MyMathFuncs12PHOTONENGABSEd", _c_double, [_c_double]),
    "GETMFP": ("_ZN9MathFuncs11MyMathFuncs6GETMFPEd", _c_double, [_c_double]),
    "LOAD_TAYLORS": ("_ZN9MathFuncs11MyMathFuncs12LOAD_TAYLORSEPdS1_S1_S1_", _c_int32,
                     [_p_double, _p_double, _p_double, _p_double]),
}

_PACKAGE_DIR = os.path.dirname(os.path.abspath(__file__))


def candidates(variable, file_name, location_name, system_names, beside=()):
    """The places to try for one of the package's libraries, in order, as
    (path or name, why) pairs: the environment variable alone when it is
    set; else beside the package, where the build or the install that copied
    this package put it (its _location module), the places in ``beside``,
    the source tree's build/, and the system search path."""
    env = os.environ.get(variable)
    if env:
        return [(env, "$" + variable)]
    found = [(os.path.join(_PACKAGE_DIR, file_name), "beside the package")]
    try:
        from . import _location
    except ImportError:
        _location = None
    if _location is not None:
        if getattr(_location, location_name, None):
            found.append((getattr(_location, location_name), "the build that copied this package"))
        relative = getattr(_location, location_name + "_RELATIVE", None)
        if relative:
            found.append((os.path.normpath(os.path.join(_PACKAGE_DIR, relative)), "the installed tree"))
    found.extend(beside)
    checkout = os.path.dirname(os.path.dirname(_PACKAGE_DIR))
    if os.path.isfile(os.path.join(checkout, "CMakeLists.txt")):
        found.append((os.path.join(checkout, "build", file_name), "the source tree's build/"))
    found.extend((name, "the system search path") for name in system_names)
    return found


def load_first(candidates, name, hint):
    """Loads the first of ``candidates`` ((path or name, why) pairs) that loads.

    Returns (ctypes handle, what was loaded); raises LibraryNotFoundError
    listing every place tried and why it failed, followed by ``hint``.
    """
    tried = []
    for candidate, why in candidates:
        if os.sep in candidate and not os.path.exists(candidate):
            tried.append("%s (%s): no such file" % (candidate, why))
            continue
        try:
            return ctypes.CDLL(candidate), candidate
        except OSError as e:
            tried.append("%s (%s): %s" % (candidate, why, e))
    raise LibraryNotFoundError("%s not found; tried:\n  %s\n%s" % (name, "\n  ".join(tried), hint))


class Library:
    """A loaded libradphys.so: ``cdll`` the ctypes handle, ``path`` where it was found."""

    def __init__(self, path=None):
        places = [(path, "the path given")] if path else candidates(
            "RADPHYS_LIBRARY", "libradphys.so", "LIBRARY", ("libradphys.so.1", "libradphys.so"))
        self.cdll, self.path = load_first(
            places, "libradphys.so",
            "Set RADPHYS_LIBRARY to the library's path (e.g. build/libradphys.so).")
        if os.sep not in self.path:
            self.path = _loaded_path(self.cdll) or self.path
        self.functions = {}
        self.checked_functions = {}
        for name, (symbol, restype, argtypes) in SIGNATURES.items():
            try:
                fn = getattr(self.cdll, symbol)
            except AttributeError:
                continue  # an export this build of the library lacks
            fn.restype = restype
            fn.argtypes = argtypes
            self.functions[name] = fn
            self.checked_functions[name] = _checked(self.cdll, name, symbol, fn)


def _checked(cdll, name, symbol, fn):
    """The package's own binding of an export: for a double result a second
    function object whose results pass _finite's check; ``raw`` keeps ``fn``
    with the codes as numbers."""
    if fn.restype is not _c_double:
        return fn
    checked = cdll[symbol]  # a new function object, not the cached attribute
    checked.restype = fn.restype
    checked.argtypes = fn.argtypes
    checked.errcheck = export_result_check(name)
    return checked


def _loaded_path(cdll):
    """The file a library loaded by name came from (Linux: /proc/self/maps)."""
    try:
        handle_symbol = next(iter(SIGNATURES.values()))[0]
        address = ctypes.cast(getattr(cdll, handle_symbol), ctypes.c_void_p).value
        with open("/proc/self/maps") as maps:
            for line in maps:
                fields = line.split()
                start, end = (int(x, 16) for x in fields[0].split("-"))
                if start <= address < end and len(fields) >= 6:
                    return fields[5]
    except (OSError, ValueError, AttributeError, StopIteration):
        pass
    return None


# The library keeps module state (the cut-off, the decay store, the shield,
# the build-up table) without locks, and ctypes releases the GIL during each
# call: two threads calling at once would corrupt that state. Every sequence
# of library calls in this package runs under this one lock. It is
# re-entrant, so a function holding it may call another that takes it.
_lock = threading.RLock()
_library = None


# A fork (multiprocessing's default start on Linux, os.fork) copies the lock
# as it stands: taken by a thread that does not exist in the child, it would
# stay held there and every call in the child would wait for ever. So a fork
# first waits for the call under way to end (the child then starts with the
# library's state whole, not half-written), and the child gets a fresh lock.
def _before_fork():
    _lock.acquire()


def _after_fork_in_parent():
    _lock.release()


def _after_fork_in_child():
    global _lock
    _lock = threading.RLock()


if hasattr(os, "register_at_fork"):
    os.register_at_fork(before=_before_fork, after_in_parent=_after_fork_in_parent,
                        after_in_child=_after_fork_in_child)


@contextlib.contextmanager
def library_lock():
    """Holds the package's lock on the library for the ``with`` block.

    The package takes it around every sequence of library calls; take it
    yourself around sequences of ``radphys.raw`` calls that must not be
    interleaved with other threads' calls (e.g. LOAD_SHIELD then GETMFP).
    """
    with _lock:
        yield


def locked(fn):
    """Decorator: runs ``fn`` under :func:`library_lock` (every public function that calls the library)."""
    @functools.wraps(fn)
    def run_locked(*args, **kwargs):
        with _lock:
            return fn(*args, **kwargs)
    return run_locked


def library():
    """The loaded library, loading it on first use."""
    global _library
    if _library is None:
        with _lock:
            if _library is None:
                _library = Library()
    return _library


def load_library(path=None):
    """Loads (or reloads) the library from ``path``, or from the usual places.

    Returns the path of the library now in use. The library's module state
    (cut-off, decay store, shield, build-up table) belongs to the loaded file:
    loading another file starts from that file's state.
    """
    global _library
    with _lock:
        _library = Library(path)
        return _library.path


def library_path():
    """Path of the libradphys.so in use (loading it if needed)."""
    return library().path


def function(name):
    """The ctypes function of export ``name`` as the package calls it; MissingExportError when absent.

    A double result that is an infinity, a NaN or -18 raises ExportError at
    the call (see _finite); the other codes come back for the caller to read.
    """
    fn = library().checked_functions.get(name)
    if fn is None:
        from .errors import MissingExportError
        raise MissingExportError(name, library().path)
    return fn


class RawExports:
    """The 31 exports as ctypes functions with argtypes and restype set.

    ``radphys.raw.HALFLIFE(27, 60, 0)`` calls the export directly: arguments
    and results are those of include/radphys.h, arrays are ctypes arrays or
    pointers (e.g. ``(ctypes.c_double * 1001)()``), error codes come back as
    numbers. The seven MathFuncs::MyMathFuncs members are reached by their
    short names (``raw.GETIDXTAB``), bound to their mangled symbols. An export
    that the loaded library lacks is not an attribute (``hasattr`` is False).
    """

    def __getattr__(self, name):
        if name in SIGNATURES:
            fn = library().functions.get(name)
            if fn is not None:
                return fn
            raise AttributeError("libradphys.so at %s has no export %s" % (library().path, name))
        raise AttributeError(name)

    def __dir__(self):
        return sorted(library().functions)

    @property
    def path(self):
        """Path of the loaded library."""
        return library().path

    @property
    def cdll(self):
        """The ctypes.CDLL handle of the loaded library."""
        return library().cdll


raw = RawExports()
