"""Figures rendered headless (Agg) to PNG: the artists expected, the data shown.

Skipped without matplotlib (optional; Debian: python3-matplotlib).
"""

import io
import math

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
    assert ax.get_title() == "Photon lines (%d drawn, yield above 0.01)" % expected
    assert ax.get_xlabel() == "energy (keV)" and ax.get_ylabel() == "yield (photons per decay)"
    assert radphys.lines("Co-60").plot(title="Co-60").get_title() == "Co-60"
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


def test_a_geometric_grid_is_drawn_on_a_log_time_axis_over_the_decades_that_matter():
    result = radphys.decay({"U-238": "1 g"}, end="1e10 y", points=200, start="1 d")
    ax = result.plot()
    assert ax.get_xscale() == "log" and ax.get_yscale() == "log"
    assert all(min(line.get_xdata()) > 0 for line in ax.get_lines())  # time 0 has no place on a log axis
    bottom, top = ax.get_ylim()
    # U-238 of 1 g: 12.4 kBq (ln 2 N_A / (M T) with M = 238.05, T = 4.468e9 y); the
    # daughters growing in from nothing do not drag the axis below ten decades.
    assert top == pytest.approx(2 * 12.4e3, rel=0.02)
    assert bottom >= top / 1e11
    assert ax.get_title() == "Activity of the decay of U-238"
    assert ax.get_xlabel() == "time (y)" and ax.get_ylabel() == "activity (Bq)"
    linear = radphys.decay({"Sr-90": "1 GBq"}, end="100 y", points=101, quantity="mass").plot(stable=True)
    assert linear.get_xscale() == "linear"
    # The stable Zr-90 starts from a few atoms: the axis still ends ten decades below the top.
    assert linear.get_ylim()[0] >= linear.get_ylim()[1] / 1e11
    assert linear.get_ylabel() == "mass (g)" and "Sr-90" in linear.get_title()
    _png(ax)
    _png(linear)


def _extents(ax, gid):
    renderer = ax.figure.canvas.get_renderer()
    return [t.get_bbox_patch().get_window_extent(renderer) for t in ax.texts if t.get_gid() == gid]


def test_the_u238_chain_is_drawn_in_layers_without_overlaps_or_arrows_through_boxes():
    chain = radphys.chain_graph("U-238")
    ax = radphys.plot_chain("U-238")
    ax.figure.canvas.draw()
    boxes, labels = _extents(ax, "nuclide"), _extents(ax, "branch label")
    assert len(boxes) == len(chain.nodes) and len(labels) == len(chain.edges)
    shapes = boxes + labels
    for k, a in enumerate(shapes):
        for b in shapes[k + 1:]:
            assert not a.overlaps(b), (a, b)
    # Every stretch of every arrow, sampled along its length, stays out of
    # the boxes except its own two ends.
    renderer = ax.figure.canvas.get_renderer()
    names = [t.get_text().split("\n")[0] for t in ax.texts if t.get_gid() == "nuclide"]
    paths = [line.get_xydata().tolist() for line in ax.get_lines() if line.get_gid() == "branch"]
    arrows = [t for t in ax.texts if type(t).__name__ == "Annotation"]
    assert len(arrows) == len(chain.edges) == len(paths)
    for edge, path, arrow in zip(chain.edges, paths, arrows):
        points = path + [list(arrow.xy)]
        own = {names.index(chain.nodes[edge.parent].name), names.index(chain.nodes[edge.daughter].name)}
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            for s in [k / 20 for k in range(21)]:
                px, py = ax.transData.transform((x0 + s * (x1 - x0), y0 + s * (y1 - y0)))
                inside = [j for j, box in enumerate(boxes) if box.contains(px, py) and j not in own]
                assert not inside, (edge, [names[j] for j in inside])
    # Layers: every daughter is drawn below each of its parents.
    centre = {n: t.get_position()[1] for n, t in zip(names, [t for t in ax.texts if t.get_gid() == "nuclide"])}
    for edge in chain.edges:
        assert centre[chain.nodes[edge.daughter].name] < centre[chain.nodes[edge.parent].name]
    assert ax.get_title() == "Decay chain of U-238"
    del renderer
    _png(ax)


def test_the_dose_map_labels_round_contour_levels_in_the_unit_chosen():
    from radphys.plotting import round_levels
    assert round_levels(0.3, 230) == [0.5, 1, 2, 5, 10, 20, 50, 100, 200]
    assert round_levels(1e-3, 1e6, most=12) == [10.0 ** e for e in range(-3, 7)]
    model = radphys.Model(sources=[{"shape": "point", "center": [0, 0, 0], "nuclides": {"Cs-137": "1 GBq"}}],
                          detectors={"grid": {"x": [20, 220, 5], "y": [20, 220, 5], "z": 0}}, medium="vacuum",
                          buildup="none")
    rates = model.dose_rates(threads=1)
    # 1 GBq of Cs-137 in vacuum: about 0.08 mSv/h at 1 m, so by the inverse
    # square ~1 mSv/h at 28 cm and ~8 uSv/h at 311 cm: mSv/h by default.
    ax = rates.plot()
    labels = [t.get_text() for t in ax.texts]
    assert labels and all(t.endswith(" mSv/h") for t in labels)
    values = sorted({float(t.split()[0]) for t in labels})
    assert all(round(v / 10 ** math.floor(math.log10(v)), 9) in (1, 2, 5) for v in values)
    colorbar = ax.figure.axes[-1]
    assert colorbar.get_ylabel() == "dose rate (mSv/h)"
    assert ax.get_title() == "Dose rate on the plane z = 0 cm"
    assert ax.get_xlabel() == "x (cm)" and ax.get_ylabel() == "y (cm)"
    _png(ax)
    chosen = rates.plot(unit="uSv/h")
    assert chosen.texts and all(t.get_text().endswith(" µSv/h") for t in chosen.texts)
    _png(chosen)
