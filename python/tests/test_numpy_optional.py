"""numpy is used when importable and never needed."""

import subprocess
import sys

import pytest

import radphys
from conftest import child_env

BLOCK_NUMPY = """
import sys
class _NoNumpy:
    def find_spec(self, name, path=None, target=None):
        if name == "numpy" or name.startswith("numpy."):
            raise ImportError("numpy hidden for this test")
sys.meta_path.insert(0, _NoNumpy())
"""


def test_the_package_works_without_numpy():
    code = BLOCK_NUMPY + """
import radphys
assert not radphys.numpy_in_use()
try:
    radphys.use_numpy(True)
except ImportError:
    pass
else:
    raise SystemExit("use_numpy(True) accepted without numpy")
print(type(radphys.mu_rho("Pb", [1e5, 1e6]) if hasattr(radphys.raw, "GETELEM_ATTEN") else []).__name__)
if hasattr(radphys.raw, "DECAY"):
    t, names, table = radphys.decay({"Cs-137": "1 g"}, end=1e9, points=3)
    print(type(t).__name__, type(table).__name__, len(table), len(table[0]))
"""
    child = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                           env=child_env())
    assert child.returncode == 0, child.stderr
    out = child.stdout.split()
    assert out[0] == "list"
    if len(out) > 1:
        assert out[1:] == ["list", "list", "3", "3"]


def test_numpy_is_taken_when_present():
    numpy = pytest.importorskip("numpy")
    radphys.use_numpy(True)
    assert radphys.numpy_in_use()
    if hasattr(radphys.raw, "GETGAMMA"):
        assert isinstance(radphys.lines("Co-60", "gamma").energies, numpy.ndarray)
    assert radphys.use_numpy(False) is True
    if hasattr(radphys.raw, "GETGAMMA"):
        assert isinstance(radphys.lines("Co-60", "gamma").energies, list)


def test_importing_the_package_does_not_import_numpy():
    # numpy costs several times the rest of the import: it comes with the first result.
    code = """
import sys
import radphys
print("numpy" in sys.modules)
radphys.half_life("Co-60")
print("numpy" in sys.modules)
"""
    child = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=child_env())
    assert child.returncode == 0, child.stderr
    assert child.stdout.split()[0] == "False"
