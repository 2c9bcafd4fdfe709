"""examples/decay_plot.py: the U-238 chain as CSV without matplotlib, as PNG with it."""

import csv
import math
import subprocess
import sys

import pytest

from conftest import SOURCE_DIR, child_env, needs

pytestmark = needs("DECAY", "RESETMEM", "GETBEQ")

EXAMPLE = SOURCE_DIR / "examples" / "decay_plot.py"
NEUTRON_MASS_U = 1.00866491595
# dec-092_U_238.endf and dec-092_U_234.endf: T1/2 and AWR.
U238_HALF_LIFE, U238_MASS = 1.40999e17, 236.0058 * NEUTRON_MASS_U
U234_HALF_LIFE, U234_MASS = 7.74739e12, 232.0304 * NEUTRON_MASS_U

HIDE_MATPLOTLIB = """
import runpy, sys
class _Hidden:
    def find_spec(self, name, path=None, target=None):
        if name == "matplotlib" or name.startswith("matplotlib."):
            raise ImportError("matplotlib hidden for this test")
sys.meta_path.insert(0, _Hidden())
sys.argv = [sys.argv[1]] + sys.argv[2:]
runpy.run_path(sys.argv[0], run_name="__main__")
"""


def _run(args, hide_matplotlib, cwd):
    prefix = [sys.executable, "-c", HIDE_MATPLOTLIB] if hide_matplotlib else [sys.executable]
    return subprocess.run(prefix + [str(EXAMPLE)] + args, capture_output=True, text=True,
                          cwd=cwd, env=child_env())


def test_without_matplotlib_it_writes_the_table_as_csv(tmp_path):
    child = _run(["-o", "chain.png", "--points", "40"], hide_matplotlib=True, cwd=tmp_path)
    assert child.returncode == 0, child.stderr
    assert "matplotlib is not installed" in child.stdout
    assert not (tmp_path / "chain.png").exists()
    with open(tmp_path / "chain.csv") as f:
        rows = list(csv.DictReader(f))
    assert len(rows) == 40
    assert float(rows[-1]["time_y"]) == pytest.approx(1e9, rel=1e-9)
    # 1 g of U-238 at time 0: ln 2 / T1/2 * N_A / M = 12436 Bq.
    expected = math.log(2) / U238_HALF_LIFE * 6.02214076e23 / U238_MASS
    assert float(rows[0]["U-238_Bq"]) == pytest.approx(expected, rel=1e-5)
    # Secular equilibrium after 1e9 years: U-234 / U-238 = b l234 / (l234 - l238), with
    # b = 1 - 5.46e-7 the share of U-238 that does not fission; the library counts
    # atoms, so no ratio of atomic masses enters.
    last = rows[-1]
    ratio = float(last["U-234_Bq"]) / float(last["U-238_Bq"])
    not_fission = 100 / (100 + 5.46e-5)
    assert ratio == pytest.approx(not_fission / (1 - U234_HALF_LIFE / U238_HALF_LIFE), rel=1e-9)
    # The columns follow the chain as it grows in: U-238 first, Th-234 next.
    assert list(last)[2:4] == ["U-238_Bq", "Th-234_Bq"]
    assert {"Th-234_Bq", "Ra-226_Bq", "Rn-222_Bq", "Pb-210_Bq", "Po-210_Bq"} <= set(last)


def test_with_matplotlib_it_draws_a_png(tmp_path):
    pytest.importorskip("matplotlib")
    child = _run(["-o", "chain.png", "--points", "40"], hide_matplotlib=False, cwd=tmp_path)
    assert child.returncode == 0, child.stderr
    with open(tmp_path / "chain.png", "rb") as f:
        assert f.read(8) == b"\x89PNG\r\n\x1a\n"
