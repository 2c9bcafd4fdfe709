"""radphys.Model: volume sources through the host library, against closed
forms and against the point-source dose rate."""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("GETPHOTONS", "GETELEM_ATTEN", "GETABSORB", "GETEXPOSURE", "DECAY", "RESETMEM", "HALFLIFE")


def test_point_source_model_equals_the_point_kernel():
    m = radphys.Model(sources=[{"shape": "point", "center": [0, 0, 0], "nuclides": {"Cs-137": "1 GBq"}}],
                      detectors=[[100, 0, 0]])
    r = m.dose_rates()
    assert r.unit == "Sv/h" and len(r) == 1
    point = radphys.shielded_dose_rate({"Cs-137": 1e9}, distance=100)
    assert r[0].total == pytest.approx(point.total, rel=1e-3)
    assert r[0].buildup_material == "air"


def test_line_seen_from_its_middle_matches_closed_form():
    # Vacuum, no build-up: (2h/L) atan(L/2h) of a point source at the middle.
    h, length = 100.0, 300.0
    line = radphys.Model(sources=[{"shape": "line", "center": [0, 0, 0], "axis": "x", "length": length,
                                   "photons": [[1.0, 1e9]]}],
                         detectors=[[0, h, 0]], medium="vacuum", buildup="none", tolerance=1e-5)
    point = radphys.Model(sources=[{"shape": "point", "photons": [[1.0, 1e9]]}], detectors=[[0, h, 0]],
                          medium="vacuum", buildup="none")
    ratio = line.dose_rates()[0].total / point.dose_rates()[0].total
    assert ratio == pytest.approx(2 * h / length * math.atan(length / (2 * h)), rel=1e-4)


def test_from_yaml_reads_the_file_the_command_reads(tmp_path):
    path = tmp_path / "drum.yaml"
    path.write_text(
        "sources:\n"
        "  - {shape: cylinder, center: [0, 0, 0], axis: z, radius: 28.6, length: 88,\n"
        "     material: concrete, nuclides: {Co-60: 1 GBq}}\n"
        "shields:\n"
        "  - {shape: slab, axis: x, from: 50, to: 60, material: concrete}\n"
        "detectors: {grid: {x: [100, 200, 2], y: [0, 40, 3], z: 0}}\n")
    from_file = radphys.Model.from_yaml(path).dose_rates(threads=2)
    built = radphys.Model(
        sources=[{"shape": "cylinder", "center": [0, 0, 0], "axis": "z", "radius": 28.6, "length": 88,
                  "material": "concrete", "nuclides": {"Co-60": "1 GBq"}}],
        shields=[{"shape": "slab", "axis": "x", "from": 50, "to": 60, "material": "concrete"}],
        detectors={"grid": {"x": [100, 200, 2], "y": [0, 40, 3], "z": 0}}).dose_rates(threads=1)
    assert len(from_file) == 6
    assert [r.total for r in from_file] == pytest.approx([r.total for r in built], rel=1e-12)
    xs, ys, rates = from_file.grid()
    assert xs == [100, 200] and ys == [0, 20, 40]
    assert rates[0][0] > rates[0][1]  # farther is lower
    assert all(r.converged and r.tolerance <= 0.005 for r in from_file)


def test_bad_models_raise_with_the_place(tmp_path):
    path = tmp_path / "bad.yaml"
    path.write_text("detectors: [[100, 0, 0]]\nsources:\n  - {shape: cube, photons: [[1, 1e9]]}\n")
    with pytest.raises(radphys.ShieldingError, match=r"bad\.yaml:3: source 1: unknown shape 'cube'"):
        radphys.Model.from_yaml(path).dose_rates()
    inside = radphys.Model(sources=[{"shape": "sphere", "radius": 50, "photons": [[1, 1e9]]}], detectors=[[10, 0, 0]])
    with pytest.raises(radphys.ShieldingError, match="lies inside source 1"):
        inside.dose_rates()
    overlap = radphys.Model(sources=[{"shape": "point", "photons": [[1, 1e9]]}], detectors=[[100, 0, 0]],
                            shields=[{"shape": "sphere-shell", "inner_radius": 10, "outer_radius": 20, "material": "lead"},
                                     {"shape": "slab", "axis": "x", "from": 15, "to": 30, "material": "iron"}])
    with pytest.raises(radphys.ShieldingError, match="shield 1 .* and shield 2 .* overlap"):
        overlap.dose_rates()


def test_frame_and_plot_when_installed(tmp_path):
    m = radphys.Model(sources=[{"shape": "sphere", "center": [0, 0, 0], "radius": 20, "material": "water",
                                "photons": [[0.662, 1e9]]}],
                      detectors={"grid": {"x": [30, 90, 4], "y": [-30, 30, 3], "z": 0}})
    r = m.dose_rates()
    pandas = pytest.importorskip("pandas")
    frame = r.to_frame()
    assert isinstance(frame, pandas.DataFrame) and list(frame.columns)[:5] == ["x", "y", "z", "total", "uncollided"]
    pytest.importorskip("matplotlib")
    import matplotlib
    matplotlib.use("Agg")
    ax = r.plot()
    ax.figure.savefig(tmp_path / "map.png")


def test_ray_budget_is_the_model_files_key(tmp_path):
    source = {"shape": "cylinder", "center": [0, 0, 0], "axis": "z", "radius": 28.6, "length": 88,
              "material": "concrete", "nuclides": {"Cs-137": "1 GBq"}}
    tight = radphys.Model(sources=[source], detectors=[[100, 0, 0]], tolerance=1e-4, ray_budget=16)
    path = tmp_path / "budget.yaml"
    path.write_text(tight.to_json())
    assert '"ray-budget": 16' in path.read_text()
    limited, from_file = tight.dose_rates(threads=1), radphys.Model.from_yaml(path).dose_rates(threads=1)
    # 16 rays cannot reach a relative tolerance of 1e-4 over a concrete drum; the
    # file and the keyword argument give the same (unconverged) answer.
    assert not limited[0].converged and limited[0].tolerance > 1e-4
    assert limited[0].total == pytest.approx(from_file[0].total, rel=1e-12)
    full = radphys.Model(sources=[source], detectors=[[100, 0, 0]], tolerance=1e-4).dose_rates(threads=1)
    assert full[0].converged
    for bad in (0, 2.5, "many"):
        with pytest.raises(radphys.ShieldingError, match="ray-budget"):
            radphys.Model(sources=[source], detectors=[[100, 0, 0]], ray_budget=bad).dose_rates()


def test_grid_keeps_a_column_that_falls_wholly_in_a_shield():
    # The slab from x = 40 to 60 holds every point of the column x = 50: the
    # column stays in the grid, NaN throughout, so the map keeps its axis.
    m = radphys.Model(sources=[{"shape": "point", "center": [-100, 0, 0], "photons": [[1, 1e9]]}],
                      shields=[{"shape": "slab", "axis": "x", "from": 40, "to": 60, "material": "iron"}],
                      detectors={"grid": {"x": [0, 100, 3], "y": [-20, 20, 3], "z": 0}},
                      buildup="none", medium="vacuum")
    r = m.dose_rates()
    assert len(r) == 6
    xs, ys, rates = r.grid()
    assert xs == [0, 50, 100] and ys == [-20, 0, 20]
    for row in rates:
        assert math.isnan(row[1]) and row[0] > 0 and row[2] > 0
    # x = 100 is twice as far and behind 20 cm of iron: far more than the 1/r^2 factor of 4 down
    assert rates[1][0] / rates[1][2] > 4 * 100


def test_to_json_of_a_yaml_file_is_json_that_computes_the_same(tmp_path):
    import json
    path = tmp_path / "tank.yaml"
    path.write_text(
        "# a tank\n"
        "sources:\n"
        "  - shape: cylinder\n"
        "    center: [0, 0, 100]\n"
        "    axis: z\n"
        "    radius: '1 m'\n"
        "    length: 200\n"
        "    material: water\n"
        "    nuclides: {Cs-137: 10 GBq}\n"
        "tolerance: 1e-3\n"
        "daughters: true\n"
        "detectors:\n"
        "  - [201.5, 0, 100]\n")
    m = radphys.Model.from_yaml(path)
    text = m.to_json()
    d = json.loads(text)
    assert d == {"sources": [{"shape": "cylinder", "center": [0, 0, 100], "axis": "z", "radius": "1 m",
                              "length": 200, "material": "water", "nuclides": {"Cs-137": "10 GBq"}}],
                 "tolerance": 0.001, "daughters": True, "detectors": [[201.5, 0, 100]]}
    again = tmp_path / "tank.json"
    again.write_text(text)
    assert [x.total for x in radphys.Model.from_yaml(again).dose_rates()] == [x.total for x in m.dose_rates()]
    bad = tmp_path / "bad.yaml"
    bad.write_text("sources: [\n")
    with pytest.raises(radphys.ShieldingError, match=r"bad\.yaml:\d+: not valid YAML"):
        radphys.Model.from_yaml(bad).to_json()


def test_plot_outlines_stand_out_over_the_holes(tmp_path):
    pytest.importorskip("matplotlib")
    import matplotlib
    matplotlib.use("Agg")
    from matplotlib.colors import to_rgb
    m = radphys.Model(sources=[{"shape": "sphere", "center": [0, 0, 0], "radius": 20, "material": "water",
                                "photons": [[0.662, 1e9]]}],
                      detectors={"grid": {"x": [-60, 60, 7], "y": [-60, 60, 7], "z": 0}})
    ax = m.dose_rates().plot()
    hole = to_rgb(ax.get_facecolor())
    assert hole != (1.0, 1.0, 1.0)  # NaN points inside the sphere show grey, not white
    circles = [p for p in ax.patches if isinstance(p, matplotlib.patches.Circle)]
    assert circles
    for c in circles:
        # a white line edged in black: unlike the hole's grey on both counts
        assert to_rgb(c.get_edgecolor()) == (1.0, 1.0, 1.0)
        strokes = c.get_path_effects()
        assert strokes and to_rgb(strokes[0]._gc["foreground"]) == (0.0, 0.0, 0.0)
    ax.figure.savefig(tmp_path / "map.png")
