"""Campaigns without a cluster: a package's row against the decay law and a
model of its own, and the tables and templates refused as a whole. (The
same campaign serially, on processes and on Dask: test_distributed.py.)"""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("GETPHOTONS", "GETELEM_ATTEN", "GETABSORB", "GETEXPOSURE", "DECAY", "RESETMEM", "HALFLIFE")

# A 200-litre drum of concrete in a thin steel wall, filled to ${fill} cm.
DRUM = """tolerance: 0.05
sources:
  - {shape: cylinder, center: [0, 0, ${half_fill}], axis: z, radius: ${radius}, length: ${fill},
     material: concrete, density: ${density}, nuclides: ${nuclides}}
shields:
  - {shape: cylinder-shell, axis: z, center: [0, 0, 44], inner-radius: 28.6, outer-radius: 28.75, length: 88,
     material: iron}
detectors: [[28.75, 0, 44], [128.75, 0, 44]]
"""

def test_campaign_row_against_the_decay_law_and_a_model_of_its_own(tmp_path):
    # 1 GBq Co-60 alone (decays to stable Ni-60), declared 10 years of 365.25 d
    # (3653 days: 2020-01-01 to 2030-01-01) before the reference date.
    (tmp_path / "one.csv").write_text("id,date,fill,half_fill,radius,density,Co-60 [MBq]\n"
                                      "only,2020-01-01,88,44,28.6,1.6,1000\n")
    row = radphys.run_campaign(tmp_path / "one.csv", DRUM, reference="2030-01-01")[0]
    t = 3653 * 86400.0
    activity = 1e9 * math.exp(-math.log(2) * t / radphys.half_life("Co-60"))
    assert row["activity_Bq"] == pytest.approx(activity, rel=1e-9)
    e = radphys.decay_energy("Co-60")
    per_decay_ev = e["alpha"] + e["beta"] + e["gamma"]
    assert row["decay_heat_W"] == pytest.approx(activity * per_decay_ev * 1.602176634e-19, rel=1e-9)
    direct = radphys.Model.from_text(DRUM.replace("${half_fill}", "44").replace("${radius}", "28.6")
                                     .replace("${fill}", "88").replace("${density}", "1.6")
                                     .replace("${nuclides}", "{Co-60: %r}" % activity)).dose_rates()
    assert row["detector_1_Sv/h"] == pytest.approx(direct[0].total, rel=1e-12)
    assert row["detector_2_Sv/h"] == pytest.approx(direct[1].total, rel=1e-12)


@pytest.mark.parametrize("header, message", [
    ("name,Cs-137 [GBq]", "no 'id' column"),
    ("id,Xx-137 [GBq]", "column 'Xx-137 \\[GBq\\]'"),
    ("id,Cs-137 [Sv]", "neither an activity unit"),
    ("id,Cs-137 [GBq],cs137 [mCi]", "Cs-137 has two columns"),
    ("id,fill height", "a parameter's name is letters, digits and _"),
])
def test_a_table_that_cannot_be_used_is_refused_whole(tmp_path, header, message):
    (tmp_path / "t.csv").write_text(header + "\n")
    with pytest.raises(radphys.InputError, match=message):
        radphys.read_packages(tmp_path / "t.csv")


def test_a_template_placeholder_without_a_column_is_refused(tmp_path):
    (tmp_path / "t.csv").write_text("id,fill,Cs-137 [GBq]\nA,10,1\n")
    with pytest.raises(radphys.InputError, match="no column for \\$\\{radius\\}"):
        radphys.run_campaign(tmp_path / "t.csv", "radius: ${radius}", reference="2030-01-01")
