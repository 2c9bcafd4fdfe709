import pytest

import radphys
from radphys import Nuclide, NuclideNameError, parse_nuclide


@pytest.mark.parametrize("text, expected", [
    ("Cs-137", (55, 137, 0)),
    ("Co60", (27, 60, 0)),
    ("co-60", (27, 60, 0)),
    ("CO-60", (27, 60, 0)),
    (" Co-60 ", (27, 60, 0)),
    ("Tc-99m", (43, 99, 1)),
    ("Tc-99M", (43, 99, 1)),
    ("Ir-192m2", (77, 192, 2)),
    ("Am-242m1", (95, 242, 1)),
    ("H-3", (1, 3, 0)),
    ("U238", (92, 238, 0)),
    ("Ds-270", (110, 270, 0)),
    ("n-1", (0, 1, 0)),
])
def test_names_are_read(text, expected):
    assert parse_nuclide(text) == expected


@pytest.mark.parametrize("text", [
    "Xx-60", "Co-", "-60", "Co-60x", "Co-60m12", "Co--60", "Cobalt-60", "", "Co-1000", "Co-60m3", "60",
    (27,), (27, 60, 0, 1), (27, 60.5, 0), ("Co", 60), 27, None,
])
def test_unreadable_nuclides_raise(text):
    with pytest.raises(NuclideNameError):
        parse_nuclide(text)


def test_tuples_and_nuclides_pass_through():
    assert parse_nuclide((27, 60)) == (27, 60, 0)
    assert parse_nuclide([43, 99, 1]) == (43, 99, 1)
    n = Nuclide(56, 137, 1)
    assert parse_nuclide(n) is n


@pytest.mark.parametrize("nuclide, name, code", [
    ((56, 137, 1), "Ba-137m", 561137),
    ((27, 60, 0), "Co-60", 270060),
    ((77, 192, 2), "Ir-192m2", 772192),
    ((0, 1, 0), "n-1", 1),
    ((110, 270, 0), "sink", 1100270),
])
def test_names_and_codes_of_the_decay_table(nuclide, name, code):
    n = Nuclide(*nuclide)
    assert n.name == name and str(n) == name
    assert n.code == code
    assert Nuclide.from_code(float(code)) == n
    assert radphys.nuclide_name(*nuclide) == name
