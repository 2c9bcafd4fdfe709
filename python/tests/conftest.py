"""Shared fixtures of the Python tests.

The library keeps process-wide state (energy cut-off, decay store, shield,
build-up table); every test leaves the cut-off and the decay store as it found
them, so that the tests pass in any order and one by one.
"""

import os
import pathlib

import pytest

import radphys

SOURCE_DIR = pathlib.Path(os.environ.get("RADPHYS_SOURCE_DIR",
                                         pathlib.Path(__file__).resolve().parents[2]))


def has_exports(*names):
    return all(hasattr(radphys.raw, name) for name in names)


def needs(*names):
    """Skips a test while the loaded library lacks one of the exports."""
    return pytest.mark.skipif(not has_exports(*names),
                              reason="libradphys.so lacks " + ", ".join(names))


@pytest.fixture(autouse=True)
def restore_library_state():
    cutoff = radphys.raw.GETENERGYMIN()
    previous_numpy = radphys.numpy_in_use()
    yield
    radphys.raw.SETENERGYMIN(cutoff)
    if hasattr(radphys.raw, "RESETMEM"):
        radphys.raw.RESETMEM()
    radphys.use_numpy(previous_numpy)


@pytest.fixture(params=["lists", "numpy"])
def array_mode(request):
    """Runs a test once with plain lists and once with numpy (when installed)."""
    if request.param == "numpy":
        pytest.importorskip("numpy")
        radphys.use_numpy(True)
    else:
        radphys.use_numpy(False)
    return request.param


def child_env(**changes):
    """The environment for a child Python: this process's, with the radphys
    package found where this process found it (as an absolute path), and the
    given variables set (None removes one)."""
    env = dict(os.environ)
    package_parent = str(pathlib.Path(radphys.__file__).resolve().parents[1])
    env["PYTHONPATH"] = os.pathsep.join([package_parent] + [p for p in [env.get("PYTHONPATH")] if p])
    if env.get("RADPHYS_LIBRARY"):  # children may run elsewhere: no relative path
        env["RADPHYS_LIBRARY"] = os.path.abspath(env["RADPHYS_LIBRARY"])
    for key, value in changes.items():
        if value is None:
            env.pop(key, None)
        else:
            env[key] = value
    return env
