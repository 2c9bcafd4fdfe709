"""Campaigns: the dose rates, decay heat and activity of every package of a store.

A table of packages (CSV) and a model template give one row per package:

    id,date,fill,density,Cs-137 [GBq],Co-60 [MBq],U-238 [g]
    D-0001,2019-03-01,80,1.6,2.5,300,
    D-0002,2020-11-12,45,2.1,0.8,,120

- ``id`` names the package; ``date`` (optional) is the date its inventory
  was declared (ISO, 2019-03-01), else the campaign's ``declared`` date.
- A column whose header carries a unit in brackets, ``NUCLIDE [UNIT]``, holds
  that nuclide's amount: an activity (Bq, GBq, mCi, ...) or a mass (g, mg,
  ...), the unit read by the same parser as everywhere in radphys. A cell is
  a number in that unit, or an amount with its own unit ("3 mCi"); an empty
  cell is none.
- Any other column is a parameter of the model template (letters, digits,
  _), in the model's own units (cm, g/cm3).

The template is the text of a model file (docs/volume_sources.md) with
placeholders ``${fill}``, ``${density}``, ... and ``${nuclides}``, which
becomes the package's inventory at the reference date as activities in Bq:

    sources:
      - {shape: cylinder, center: [0, 0, ${half_fill}], axis: z, radius: 28.6,
         length: ${fill}, material: concrete, density: ${density}, nuclides: ${nuclides}}
    detectors: [[28.6, 0, ${half_fill}], [128.6, 0, ${half_fill}]]

or a function ``template(parameters, nuclides)`` returning such a text (or a
dict of the model's keys) when a geometry needs arithmetic. Per package, the
inventory (with its short-lived descendants in equilibrium, as a declared
inventory of parents implies) is decayed from its date to the reference
date; then its total activity (Bq, every member), its decay heat (W) and the
dose rate at each of the template's detectors are computed.

    >>> table = radphys.read_packages("store.csv")
    >>> result = radphys.run_campaign(table, template, reference="2030-01-01",
    ...                               detector_names=["contact", "1 m"])
    >>> result.to_csv("store-2030.csv")

A package that cannot be computed (an activity that is not one, a date
after the reference, a geometry whose bodies overlap) gets its row with the
reason in ``error`` and empty results; the others go on. The output has one
row per package of the table, in its order. ``processes=N`` spreads the
packages over N local processes, ``client=`` over a Dask cluster; the rows
are the same as the serial run's.
"""

import csv
import datetime
import io
import json
import math
import os
import re
import string
import sys

from . import _host
from .errors import InputError, RadphysError

__all__ = ["Package", "PackageTable", "CampaignResult", "read_packages", "run_campaign"]

_UNIT_HEADER = re.compile(r"^\s*(?P<name>[^\[\]]+?)\s*\[\s*(?P<unit>[^\[\]]+?)\s*\]\s*$")
_PARAMETER = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")


class Package:
    """One row of the table: ``id``, its ``line`` in the file, its ``date``
    text, its ``parameters`` {name: cell} and ``amounts`` {column: cell}, and
    ``problem``: what is wrong with the row as written (or empty)."""

    __slots__ = ("id", "line", "date", "parameters", "amounts", "problem")

    def __init__(self, id, line, date, parameters, amounts, problem=""):
        self.id, self.line, self.date = id, line, date
        self.parameters, self.amounts, self.problem = parameters, amounts, problem

    def __getstate__(self):
        return {k: getattr(self, k) for k in self.__slots__}

    def __setstate__(self, state):
        for k, v in state.items():
            setattr(self, k, v)

    def __repr__(self):
        return "Package(%r, line %d)" % (self.id, self.line)


class PackageTable(list):
    """The packages of a table, in order; ``nuclide_columns`` maps each
    amount column to (nuclide name, unit) and ``parameters`` lists the
    parameter columns."""

    def __init__(self, packages, nuclide_columns, parameters, name):
        super().__init__(packages)
        self.nuclide_columns = nuclide_columns
        self.parameters = parameters
        self.name = name


def read_packages(source):
    """The packages of a CSV table: a path, or an open text file. Raises
    InputError for a table that cannot be used as a whole (no ``id`` column,
    a unit column whose nuclide or unit cannot be read, a column twice);
    a row's own faults are kept in its ``problem`` for its result row."""
    from .nuclides import parse_nuclide
    from .constants import half_life
    if isinstance(source, (str, os.PathLike)):
        name = os.fspath(source)
        with open(source, newline="", encoding="utf-8-sig") as f:
            rows = list(csv.reader(f))
    else:
        name = getattr(source, "name", "<table>")
        rows = list(csv.reader(source))
    if not rows:
        raise InputError("%s: empty: the first line names the columns (id, then parameters and NUCLIDE [UNIT])" % name)
    header = [h.strip() for h in rows[0]]
    lowered = [h.lower() for h in header]
    if "id" not in lowered:
        raise InputError("%s: no 'id' column (the first line names the columns)" % name)
    nuclide_columns, parameters, seen = {}, [], {}
    for h in header:
        key = h.lower()
        if key in ("id", "date"):
            if key in seen:
                raise InputError("%s: the column '%s' is there twice" % (name, h))
            seen[key] = h
            continue
        match = _UNIT_HEADER.match(h)
        if match:
            try:
                nuclide = parse_nuclide(match.group("name")).name
                half_life(nuclide)  # in the data set
            except RadphysError as e:
                raise InputError("%s: column '%s': %s" % (name, h, e)) from None
            unit = match.group("unit")
            if not _is_unit(unit, "activity") and not _is_unit(unit, "mass"):
                raise InputError("%s: column '%s': '%s' is neither an activity unit (Bq, GBq, Ci, ...) nor a mass "
                                 "unit (g, mg, ...)" % (name, h, unit))
            if nuclide in seen:
                raise InputError("%s: %s has two columns, '%s' and '%s'" % (name, nuclide, seen[nuclide], h))
            seen[nuclide] = h
            nuclide_columns[h] = (nuclide, unit)
        elif _PARAMETER.match(h):
            if h in seen:
                raise InputError("%s: the column '%s' is there twice" % (name, h))
            seen[h] = h
            parameters.append(h)
        else:
            raise InputError("%s: column '%s': a nuclide's column is 'NUCLIDE [UNIT]' (Cs-137 [GBq]); a parameter's "
                             "name is letters, digits and _ (its values in the model's units: cm, g/cm3)" % (name, h))
    packages = []
    for number, cells in enumerate(rows[1:], start=2):
        if not any(c.strip() for c in cells):
            continue  # a blank line is no package
        problem = ""
        if len(cells) != len(header):
            problem = "%d fields, the header %d" % (len(cells), len(header))
            cells = (cells + [""] * len(header))[:len(header)]
        by = dict(zip(header, (c.strip() for c in cells)))
        ident = by[seen["id"]] or "line %d" % number
        packages.append(Package(ident, number, by.get(seen.get("date", ""), ""),
                                {p: by[p] for p in parameters}, {c: by[c] for c in nuclide_columns}, problem))
    return PackageTable(packages, nuclide_columns, parameters, name)


def _is_unit(unit, dimension):
    try:
        _host.parse_unit(unit, dimension, "unit")
        return True
    except RadphysError:
        return False


def _date(value, what):
    if isinstance(value, datetime.datetime):
        return value.date()
    if isinstance(value, datetime.date):
        return value
    try:
        return datetime.date.fromisoformat(str(value).strip())
    except ValueError:
        raise InputError("%s: a date as 2030-01-01, not %r" % (what, value)) from None


class _Settings:
    """What every package of a campaign shares (sent to each task)."""

    def __init__(self, nuclide_columns, template, reference, declared, detector_names, equilibrium, threads):
        self.nuclide_columns = nuclide_columns
        self.template = template
        self.reference = reference
        self.declared = declared
        self.detector_names = detector_names
        self.equilibrium = equilibrium
        self.threads = threads


def _inventory(package, settings):
    """{nuclide: amount text} of a package, read by the host's amount parser."""
    amounts = {}
    for column, cell in package.amounts.items():
        if not cell:
            continue
        nuclide, unit = settings.nuclide_columns[column]
        try:
            value, is_activity = _host.parse_amount("%s %s" % (cell, unit), column)
        except RadphysError:
            try:  # the cell carries its own unit ("3 mCi")
                value, is_activity = _host.parse_amount(cell, column)
            except RadphysError:
                raise InputError("%s: '%s' is not an amount in %s" % (column, cell, unit)) from None
            if not any(ch.isalpha() for ch in cell):
                raise InputError("%s: '%s' is not an amount in %s" % (column, cell, unit))
        if not (math.isfinite(value) and value >= 0):
            raise InputError("%s: '%s': an amount is 0 or more" % (column, cell))
        if value > 0:
            amounts[nuclide] = "%r %s" % (value, "Bq" if is_activity else "g")
    if not amounts:
        raise InputError("no nuclide has an amount")
    return amounts


def _parameter_text(cell):
    """A parameter cell as it goes into the YAML: a number as written, any
    other text quoted (so no cell can change the model's structure)."""
    try:
        if math.isfinite(float(cell)) and "_" not in cell:
            return cell
    except ValueError:
        pass
    return json.dumps(cell)


def _model_text(package, activities, settings):
    nuclides = {name: bq for name, bq in activities.items() if bq > 0}
    if callable(settings.template):
        model = settings.template(dict(package.parameters), nuclides)
        return model if isinstance(model, str) else json.dumps(model)
    values = {"nuclides": json.dumps(nuclides)}
    for identifier in string.Template(settings.template).get_identifiers():
        if identifier == "nuclides":
            continue
        cell = package.parameters.get(identifier, "")
        if not cell:
            raise InputError("the parameter %s is empty" % identifier)
        values[identifier] = _parameter_text(cell)
    return string.Template(settings.template).substitute(values)


def _evaluate(package, settings):
    """The result row of one package; never raises for the package's own faults."""
    from .decay_chain import Inventory
    from .model import Model
    row = {"id": package.id}
    try:
        if package.problem:
            raise InputError(package.problem)
        declared = _date(package.date, "date") if package.date else settings.declared
        if declared is None:
            raise InputError("no date: give the table a date column or the campaign a declared date")
        days = (settings.reference - declared).days
        if days < 0:
            raise InputError("its date %s is after the reference date %s" % (declared, settings.reference))
        inventory = Inventory(_inventory(package, settings))
        if settings.equilibrium:
            inventory = inventory.with_equilibrium()
        decayed = inventory.decay(days * 86400.0)
        activities = decayed.activities()
        text = _model_text(package, activities, settings)
        rates = Model.from_text(text, "package %s" % package.id).dose_rates(threads=settings.threads)
        names = settings.detector_names or ["detector_%d" % (k + 1) for k in range(len(rates))]
        if len(names) != len(rates):
            raise InputError("the model has %d detector(s), the campaign names %d" % (len(rates), len(names)))
        row["error"] = ""
        for name, rate in zip(names, rates):
            row["%s_%s" % (name, rates.unit)] = rate.total
        row["decay_heat_W"] = decayed.heat()["total"]
        row["activity_Bq"] = sum(activities.values())
        unconverged = [n for n, r in zip(names, rates) if not r.converged]
        row["note"] = ("%s: tolerance not reached" % ", ".join(unconverged)) if unconverged else ""
    except RadphysError as e:
        row = {"id": package.id, "error": "line %d: %s" % (package.line, e)}
    except Exception as e:  # a fault of this package alone (a template function's, say): its row says so
        row = {"id": package.id, "error": "line %d: %s: %s" % (package.line, type(e).__name__, e)}
    return row


def _evaluate_batch(packages, settings):
    """Runs in a worker (a local process or a Dask worker): the rows of a batch."""
    return [_evaluate(p, settings) for p in packages]


class CampaignResult(list):
    """The rows of a campaign (dicts), one per package in the table's order.
    ``columns`` lists the columns; ``reference`` is the reference date."""

    def __init__(self, rows, reference):
        super().__init__(rows)
        self.reference = reference
        columns = ["id", "error"]
        for row in rows:
            for key in row:
                if key not in columns and key != "note":
                    columns.append(key)
        self.columns = columns + ["note"]

    def failed(self):
        """The rows with an error."""
        return [r for r in self if r.get("error")]

    def to_csv(self, target=None):
        """Writes the rows as CSV (numbers to 6 significant digits) to a path
        or an open file; returns the text when ``target`` is None."""
        out = io.StringIO() if target is None else None
        f = out if target is None else (open(target, "w", newline="", encoding="utf-8")
                                        if isinstance(target, (str, os.PathLike)) else target)
        try:
            w = csv.writer(f, lineterminator="\n")
            w.writerow(self.columns)
            for row in self:
                w.writerow(["%.6g" % row[c] if isinstance(row.get(c), float) else row.get(c, "")
                            for c in self.columns])
        finally:
            if target is not None and isinstance(target, (str, os.PathLike)):
                f.close()
        return out.getvalue() if out is not None else None

    def to_frame(self):
        """A pandas DataFrame of the rows (pandas must be installed)."""
        import pandas
        return pandas.DataFrame(list(self), columns=self.columns)


def _batches(items, size):
    return [items[k:k + size] for k in range(0, len(items), size)]


def run_campaign(packages, template, reference, declared=None, detector_names=None, equilibrium=True,
                 client=None, processes=None, chunk_size=None, threads=1, progress=None):
    """One result row per package (a :class:`CampaignResult`).

    ``packages``: a :class:`PackageTable` (:func:`read_packages`) or a path
    to the CSV. ``template``: the model text with placeholders, or a function
    (parameters, nuclides) -> text or dict (for ``processes`` or ``client``,
    a function defined at a module's top level). ``reference``: the date of
    the results; ``declared``: the inventories' date where the table has no
    date column. ``detector_names``: column names for the template's
    detectors ("contact", "1 m"). ``equilibrium``: a declared nuclide brings
    its short-lived descendants in equilibrium. ``processes``: run on that
    many local processes; ``client``: a Dask client; ``chunk_size``:
    packages per task. ``threads``: host threads for each package's model.
    """
    if not isinstance(packages, PackageTable):
        packages = read_packages(packages)
    reference = _date(reference, "reference")
    declared = _date(declared, "declared") if declared is not None else None
    if not callable(template):
        if not isinstance(template, str):
            raise InputError("template: the text of a model with ${...} placeholders, or a function")
        t = string.Template(template)
        if not t.is_valid():
            raise InputError("template: a '$' that is not a placeholder (write $$ for a '$', ${name} for a value)")
        unknown = [i for i in t.get_identifiers() if i != "nuclides" and i not in packages.parameters]
        if unknown:
            raise InputError("template: no column for %s (the table's parameters: %s)"
                             % (", ".join("${%s}" % u for u in unknown), ", ".join(packages.parameters) or "none"))
    if client is not None and processes is not None:
        raise InputError("give processes or a client, not both")
    settings = _Settings(packages.nuclide_columns, template, reference, declared,
                         list(detector_names) if detector_names else None, bool(equilibrium), int(threads))
    items = list(packages)
    if client is None and not processes:
        return CampaignResult([_evaluate(p, settings) for p in items], reference)
    workers = processes if processes else sum(client.nthreads().values())
    size = chunk_size or max(1, min(32, math.ceil(len(items) / max(1, 4 * workers))))
    batches = _batches(items, size)
    if processes:
        rows = _run_on_processes(batches, settings, processes)
    else:
        rows = _run_on_client(batches, settings, client, progress)
    return CampaignResult(rows, reference)


def _failed_batch(batch, reason):
    return [{"id": p.id, "error": "line %d: not computed: %s" % (p.line, reason)} for p in batch]


def _run_on_processes(batches, settings, processes):
    import concurrent.futures
    import multiprocessing
    # Fresh interpreters (spawn), not forks of this one: the library's state
    # and its lock start clean in each.
    context = multiprocessing.get_context("spawn")
    with concurrent.futures.ProcessPoolExecutor(max_workers=int(processes), mp_context=context) as pool:
        futures = [pool.submit(_evaluate_batch, b, settings) for b in batches]
        rows = []
        for batch, future in zip(batches, futures):
            try:
                rows.extend(future.result())
            except Exception as e:  # a process that died: its packages say so
                rows.extend(_failed_batch(batch, "%s: %s" % (type(e).__name__, e)))
    return rows


def _run_on_client(batches, settings, client, progress):
    from .distributed import _distributed, _progress_bar
    distributed = _distributed()
    futures = [client.submit(_evaluate_batch, b, settings, pure=False) for b in batches]
    sizes = {f.key: len(b) for f, b in zip(futures, batches)}
    bar = _progress_bar(sum(sizes.values()), sys.stderr.isatty() if progress is None else progress)
    try:
        for future in distributed.as_completed(futures):
            if bar is not None:
                bar.update(sizes[future.key])
    finally:
        if bar is not None:
            bar.close()
    rows = []
    for batch, future in zip(batches, futures):
        try:
            rows.extend(future.result())
        except Exception as e:  # the task failed beyond the scheduler's retries
            rows.extend(_failed_batch(batch, "%s: %s" % (type(e).__name__, e)))
    return rows
