"""The parts of a model's detectors, as the Dask path computes them: the host
library's split, the same as `radphys model --part K/N`. Needs no Dask."""

import pytest

import radphys
from conftest import needs

pytestmark = needs("GETPHOTONS", "GETELEM_ATTEN", "GETABSORB", "GETEXPOSURE", "DECAY", "RESETMEM", "HALFLIFE")

# 7 x 3 points, the column at x = 33.3 inside the slab left out: 18 detectors.
MAP = """sources:
  - {shape: point, center: [0, 0, 0], nuclides: {Co-60: 1 GBq}}
shields:
  - {shape: slab, axis: x, from: 25, to: 40, material: concrete}
detectors: {grid: {x: [-100, 100, 7], y: [-50, 50, 3], z: 10}}
"""


def test_parts_joined_in_order_are_the_whole_map():
    model = radphys.Model.from_text(MAP, "map")
    whole = model.dose_rates(threads=1)
    assert model._detector_count() == len(whole) == 18
    for parts in (1, 2, 3, 4, 7, 18):
        joined, sizes = [], []
        for k in range(1, parts + 1):
            part = model._part_rates(k, parts, 1)
            sizes.append(len(part))
            joined.extend(part)
        assert joined == list(whole), parts
        assert max(sizes) - min(sizes) <= 1


@pytest.mark.parametrize("part, parts, message", [
    (0, 3, "the part must be from 1 to 3"),
    (4, 3, "the part must be from 1 to 3"),
    (1, 19, "19 parts of 18 detector"),
])
def test_a_part_that_does_not_exist_is_refused(part, parts, message):
    with pytest.raises(radphys.ShieldingError, match=message):
        radphys.Model.from_text(MAP, "map")._part_rates(part, parts, 1)
