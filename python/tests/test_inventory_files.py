"""Inventories written to and read from CSV files (the files `radphys decay --from` reads)."""

import math

import pytest

import radphys
from conftest import needs

pytestmark = needs("DECAY", "RESETMEM", "GETBEQ", "GETMASS", "HALFLIFE")


def test_to_csv_writes_a_header_and_one_row_per_nuclide_in_full_precision(tmp_path):
    path = tmp_path / "inventory.csv"
    inv = radphys.Inventory({"Cs-137": "1 GBq", "Pb-206": "2 mg"})
    assert inv.to_csv(path) == path
    rows = [line.split(",") for line in path.read_text().splitlines()]
    assert rows[0] == ["nuclide", "amount", "unit"]
    assert [(n, float(v), u) for n, v, u in rows[1:]] == [("Cs-137", 1e9, "Bq"), ("Pb-206", 0.002, "g")]
    inv.to_csv(path, "mol")  # 2 mg of Pb-206 (205.974 g/mol): 9.71e-6 mol
    pb = path.read_text().splitlines()[2].split(",")
    assert pb[0] == "Pb-206" and pb[2] == "mol" and float(pb[1]) == pytest.approx(0.002 / 205.9744653, rel=1e-6)
    with pytest.raises(radphys.InputError, match="written in Bq, g, mol"):
        inv.to_csv(path, "GBq")
    with pytest.raises(radphys.InputError, match="empty"):
        radphys.Inventory().to_csv(path)


@pytest.mark.parametrize("unit", [None, "g", "mol", "atoms"])
def test_an_inventory_comes_back_from_its_file(tmp_path, unit):
    inv = radphys.Inventory({"Cs-137": "1 GBq", "Co-60": "10 mCi", "U-238": "1 g"}).decay("30 y")
    back = radphys.Inventory.from_csv(inv.to_csv(tmp_path / "decayed.csv", unit))
    assert back.nuclides == inv.nuclides
    for name, grams in inv.masses().items():
        assert back.masses()[name] == pytest.approx(grams, rel=1e-14), name


def test_from_csv_reads_the_forms_people_write(tmp_path):
    path = tmp_path / "drum.csv"
    path.write_text("nuclide,amount,unit\n"
                    "Cs-137,1,GBq\n"
                    "Co-60,10 mCi\n"
                    "# a comment\n"
                    "\n"
                    "Sr-90,2.5\n"
                    "U-238,1,mol\n"
                    "Cs-137,1,GBq\n")
    inv = radphys.Inventory.from_csv(path)
    bq = inv.activities()
    # 1 mol of U-238: ln 2 N_A / T, T = 4.468e9 y (ENDF/B) of 365.25 d.
    u238 = math.log(2) * 6.02214076e23 / (4.468e9 * 365.25 * 86400)
    assert bq["Cs-137"] == pytest.approx(2e9, rel=1e-12)  # listed twice: adds up
    assert bq["Co-60"] == pytest.approx(3.7e8, rel=1e-12)
    assert bq["Sr-90"] == pytest.approx(2.5, rel=1e-12)  # bare: Bq
    assert bq["U-238"] == pytest.approx(u238, rel=2e-3)
    assert inv.nuclides == ["Cs-137", "Co-60", "Sr-90", "U-238"]  # in the file's order


@pytest.mark.parametrize("text, error, message", [
    ("Cs-137,1,GBq\nCs137x,2,Bq\n", radphys.InputError, r"bad\.csv:2: 'Cs137x' is not a nuclide name"),
    ("Cs-137,0,Bq\n", radphys.InputError, r"bad\.csv:1:.*above 0"),
    ("Cs-133,5,Bq\n", radphys.InputError, r"bad\.csv:1:.*stable"),
])
def test_from_csv_refuses_with_the_file_and_line(tmp_path, text, error, message):
    path = tmp_path / "bad.csv"
    path.write_text(text)
    with pytest.raises(error, match=message):
        radphys.Inventory.from_csv(path)
    with pytest.raises(radphys.InputError, match="cannot read the inventory file"):
        radphys.Inventory.from_csv(tmp_path / "missing.csv")
