"""Figures rendered headless (Agg) to PNG: the artists expected, the data shown.

Skipped without matplotlib (optional; Debian: python3-matplotlib).
"""

import io

import pytest

import radphys

matplotlib = pytest.importorskip("matplotlib")
matplotlib.use("Agg")
from matplotlib import pyplot  # noqa: E402


def _png(ax):
    buffer = io.BytesIO()
    ax.figure.savefig(buffer, format="png")
    pyplot.close(ax.figure)
    data = buffer.getvalue()
    assert data.startswith(b"\x89PNG") and len(data) > 2000
    return data


def test_a_spectrum_shows_its_weak_lines():
    # Co-60 after Cs-137: the 0.01 % lines of a mixture used to fall below a
    # fixed axis starting at 0.089.
    spectrum = radphys.Inventory({"Cs-137": "1 GBq", "Eu-152": "1 GBq"}).spectrum()
    weakest = min(y for y in spectrum.yields if y > 0)
    ax = spectrum.plot()
    stems = ax.collections[0].get_segments()
    assert len(stems) == sum(1 for y in spectrum.yields if y > 0)
    bottom, top = ax.get_ylim()
    assert bottom < weakest and top > max(spectrum.yields)
    _png(ax)


def test_a_minimum_yield_leaves_out_weak_lines():
    spectrum = radphys.lines("Eu-152")
    ax = spectrum.plot(min_yield=0.01)
    expected = sum(1 for y in spectrum.yields if y > 0.01)
    assert len(ax.collections[0].get_segments()) == expected == len(spectrum.above(0.01))
    assert len(ax.lines) == 1  # the stem heads, one marker line
    _png(ax)


def test_decay_curves_without_stable_members_legend_outside_one_time_unit():
    result = radphys.decay({"U-238": "1 g"}, end="1e9 y", points=50, start="1 d")
    ax = result.plot()
    drawn = [line.get_label() for line in ax.lines]
    radioactive = [n for n in result.nuclides if radphys.half_life(n) > 0]
    assert drawn == radioactive and "Pb-206" not in drawn
    assert len(ax.lines) < len(result.nuclides)
    legend = ax.get_legend()
    assert legend.get_bbox_to_anchor().transformed(ax.transAxes.inverted()).x0 >= 1.0  # right of the axes
    styles = {(line.get_color() if isinstance(line.get_color(), str) else tuple(line.get_color()),
               line.get_linestyle()) for line in ax.lines}
    assert len(styles) == len(ax.lines)  # no two curves alike
    # The same default time unit for the plot and the table: the unit of `end`.
    assert result.time_unit == "y" and ax.get_xlabel() == "time (y)"
    _png(ax)
    assert len(result.plot(stable=True).lines) == len(result.nuclides)
    pyplot.close("all")


@pytest.mark.parametrize("count", [3, 11, 40])
def test_any_number_of_curves_get_distinct_styles(count):
    from radphys.plotting import curve_styles
    styles = curve_styles(count)
    assert len({(tuple(c), s) for c, s in styles}) == count


def test_the_chain_drawing_has_a_box_per_nuclide_and_an_arrow_per_branch():
    chain = radphys.chain_graph("Ra-226")
    names = [n.name for n in chain.nodes]
    assert names[0] == "Ra-226" and len(set(names)) == len(names)  # each nuclide once
    assert {"Rn-222", "Pb-210", "Pb-206"} <= set(names)
    ax = radphys.plot_chain("Ra-226")
    arrows = [t for t in ax.texts if type(t).__name__ == "Annotation"]
    assert len(arrows) == len(chain.edges)
    assert len(ax.texts) == len(chain.nodes) + 2 * len(chain.edges)  # boxes, arrows, branch labels
    _png(ax)
