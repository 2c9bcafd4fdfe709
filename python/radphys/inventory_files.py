"""Inventories in CSV files: one nuclide per row, its amount and the amount's unit.

    Cs-137,1000000000.0,Bq
    Co-60,10,mCi
    Pb-206,0.002,g

The same files as ``radphys decay --from FILE`` (and ``spectrum``, ``dose``)
reads, and the rows radioactivedecay's ``read_csv`` reads: nuclide, number,
unit. Reading is done by the host library, the command's own reader, so
both hosts accept and refuse the same files with the same messages.
"""

import os

from .decay_energy import convert
from .errors import InputError


def write_csv(inventory, path, unit=None):
    """Writes ``inventory`` to ``path``: one row per nuclide, full precision.

    By default a radioactive member is written as its activity in Bq and a
    stable one as its mass in g. ``unit``: an activity unit ("GBq", "Ci") for
    every radioactive member (stable ones stay in g), or a mass unit ("g",
    "mg") for all. Returns the path.
    """
    from .decay_chain import _quantity_of_unit
    from .quantities import amount
    quantity = None if unit is None else _quantity_of_unit(unit)
    if unit is not None:
        try:
            amount("1 %s" % unit)
        except InputError:
            raise InputError("a CSV inventory is written in a unit its reader takes: an activity (Bq, GBq, "
                             "Ci, ...) or a mass (g, mg, kg, ...), not %r" % (unit,)) from None
    masses, activities = inventory.masses(), inventory.activities()
    rows = []
    for name in inventory.nuclides:
        if quantity == "mass":
            value, shown = convert(masses[name], "mass", unit, name)
        elif activities[name] > 0:
            value, shown = (activities[name], "Bq") if unit is None else \
                convert(activities[name], "activity", unit, name)
        else:
            value, shown = masses[name], "g"
        rows.append("%s,%r,%s\n" % (name, float(value), shown))
    if not rows:
        raise InputError("an empty inventory has nothing to write")
    with open(os.fspath(path), "w", encoding="utf-8", newline="") as f:
        f.writelines(rows)
    return path
