"""Inventories written to and read from CSV files (the rows `radphys decay --from` reads)."""

import pytest

import radphys
from conftest import needs

pytestmark = needs("DECAY", "RESETMEM", "GETBEQ", "GETMASS", "HALFLIFE")


def _rows(path):
    return [line.split(",") for line in path.read_text().splitlines()]


def test_to_csv_writes_one_row_per_nuclide_in_full_precision(tmp_path):
    path = tmp_path / "inventory.csv"
    inv = radphys.Inventory({"Cs-137": "1 GBq", "Pb-206": "2 mg"})
    assert inv.to_csv(path) == path
    assert _rows(path) == [["Cs-137", "1000000000.0", "Bq"], ["Pb-206", "0.002", "g"]]
    inv.to_csv(path, "mCi")  # 1 GBq = 1e9 / 3.7e7 mCi; a stable member stays a mass
    (name, value, unit), stable = _rows(path)
    assert (name, unit, stable) == ("Cs-137", "mCi", ["Pb-206", "0.002", "g"])
    assert float(value) == pytest.approx(1e9 / 3.7e7, rel=1e-15)
    inv.to_csv(path, "mg")
    assert _rows(path)[1] == ["Pb-206", "2.0", "mg"]
    with pytest.raises(radphys.InputError, match="a unit its reader takes"):
        inv.to_csv(path, "mol")
    with pytest.raises(radphys.InputError, match="empty"):
        radphys.Inventory().to_csv(path)
