"""Build-up tables: interpolation checked against closed forms the table is built from."""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("LOAD_BUILDUPT", "GETBUILDUP")

ENERGIES = [0.5e6, 1.0e6, 2.0e6, 4.0e6]
DEPTHS = [1.0, 2.0, 4.0, 8.0]


def exact(energy, depth):
    # ln B linear in energy at each tabulated depth, so log-linear interpolation
    # in energy reproduces it exactly.
    return math.exp(depth * (0.1 + energy / 1e7))


def make_table(scale=1.0):
    factors = [[exact(e, d) * scale for e in ENERGIES] for d in DEPTHS]  # ascending depths given
    return radphys.BuildupTable(ENERGIES, DEPTHS, factors)


def test_interpolation_in_energy_and_depth():
    table = make_table()
    assert table.depths == [8.0, 4.0, 2.0, 1.0]  # stored largest first
    assert table.factor(1.5e6, 4.0) == pytest.approx(exact(1.5e6, 4.0), rel=1e-12)
    assert table.factor(8.0e6, 2.0) == pytest.approx(exact(8.0e6, 2.0), rel=1e-12)  # extrapolated
    # Linear in depth between rows, and towards B = 1 at depth 0.
    assert table.factor(1e6, 3.0) == pytest.approx((exact(1e6, 2.0) + exact(1e6, 4.0)) / 2, rel=1e-12)
    assert table.factor(1e6, 0.25) == pytest.approx(1 + (exact(1e6, 1.0) - 1) * 0.25, rel=1e-12)
    assert table.factor(2e6, 0.0) == 1.0
    assert list(table.factor(1e6, [1.0, 8.0])) == pytest.approx([exact(1e6, 1.0), exact(1e6, 8.0)])


def test_from_the_librarys_layout():
    grid = [[0.0] + ENERGIES] + [[d] + [exact(e, d) for e in ENERGIES] for d in reversed(DEPTHS)]
    table = radphys.BuildupTable.from_grid(grid)
    assert table.factor(2e6, 8.0) == pytest.approx(exact(2e6, 8.0), rel=1e-12)


def test_tables_used_in_turn_reload_themselves():
    first, second = make_table(), make_table(scale=2.0)
    assert second.factor(1e6, 2.0) == pytest.approx(2 * exact(1e6, 2.0), rel=1e-12)
    assert first.factor(1e6, 2.0) == pytest.approx(exact(1e6, 2.0), rel=1e-12)


def test_buildup_errors():
    table = make_table()
    for call, code in ((lambda: table.factor(1e6, 8.5), -10), (lambda: table.factor(1e6, -0.1), -10),
                       (lambda: table.factor(0.0, 1.0), -13)):
        with pytest.raises(radphys.ExportError) as caught:
            call()
        assert (caught.value.export, caught.value.code) == ("GETBUILDUP", code)
    with pytest.raises(radphys.ExportError) as caught:
        radphys.BuildupTable(ENERGIES[:2], DEPTHS, [row[:2] for row in make_table().factors])
    assert (caught.value.export, caught.value.code) == ("LOAD_BUILDUPT", -12)
    with pytest.raises(ValueError):
        radphys.BuildupTable(list(reversed(ENERGIES)), DEPTHS, [[1.0] * 4] * 4)


@needs("LOAD_TAYLORS")
def test_taylor_sets_are_stored():
    radphys.load_taylors(3, [1e6, 2e6], [10.0, 8.0], [-0.1, -0.08], [0.02, 0.03])
    with pytest.raises(radphys.ExportError) as caught:
        radphys.load_taylors(101, [1e6], [1.0], [1.0], [1.0])
    assert (caught.value.export, caught.value.code) == ("LOAD_TAYLORS", -17)
    # The library stores rows 0..m+1 of 501: 499 entries fit, 500 do not.
    radphys.load_taylors(4, *[[1.0] * 499] * 4)
    with pytest.raises(radphys.ExportError) as caught:
        radphys.load_taylors(4, *[[1.0] * 500] * 4)
    assert caught.value.code == -17 and "500 or more" in caught.value.meaning
