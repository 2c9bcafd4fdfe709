"""The package's public calls as a table of cases, for the call-order test.

Each case is a name and a function of no arguments that calls one public
function or method with fixed arguments; ``run(name)`` returns its result as
text (every float written exactly), so that a result computed after any
other call can be compared with one computed in a fresh process.

Left out on purpose: the settings a caller changes deliberately
(``set_energy_cutoff``, ``use_numpy``, ``load_library``) and ``raw``.
"""

import radphys

MIXTURE = {"Cs-137": "1 GBq", "Co-60": "10 mCi"}
# One decay result made once; its methods read only the result itself.
_result = None


def _decay_result():
    global _result
    if _result is None:
        _result = radphys.decay({"Cs-137": "1 GBq", "Co-60": "10 mCi"}, end="20 y", points=3)
    return _result


def _table():
    return radphys.BuildupTable(energies=[0.5e6, 1e6, 2e6], depths=[1, 4, 7],
                                factors=[[2.2, 2.0, 1.8], [7.0, 5.6, 4.2], [14.0, 10.5, 7.4]])


def _cutoff_block():
    with radphys.cutoff_at(100e3):
        return radphys.lines("Eu-152", kind="all"), radphys.energy_cutoff()


CASES = {
    "version": lambda: radphys.version(),
    "energy_cutoff": lambda: radphys.energy_cutoff(),
    "cutoff_at": _cutoff_block,
    "half_life": lambda: radphys.half_life("Co-60"),
    "activity": lambda: radphys.activity("Cs-137", "1 g"),
    "mass": lambda: radphys.mass("Co-60", "1 Ci"),
    "toxicity": lambda: radphys.toxicity("Sr-90", 1e-6),
    "nuclide_name": lambda: radphys.nuclide_name((95, 242, 1)),
    "parse_nuclide": lambda: tuple(radphys.parse_nuclide("Tc-99m")),
    "to_base": lambda: radphys.to_base("10 y", "time"),
    "unit_factor": lambda: radphys.unit_factor("keV", "energy"),
    "amount": lambda: radphys.amount("2 mg"),
    "material_row": lambda: radphys.material_row("lead"),
    "lines": lambda: radphys.lines("Co-60", kind="gamma"),
    "lines_min_energy": lambda: radphys.lines("Am-241", min_energy="20 keV"),
    "dose_rate": lambda: radphys.dose_rate("Co-60"),
    "dose_rate_activity": lambda: radphys.dose_rate("Cs-137", "1 GBq"),
    "source_weight": lambda: radphys.source_weight("Co-60"),
    "mu_rho": lambda: radphys.mu_rho("lead", "662 keV"),
    "material": lambda: radphys.material("CuSO4*5H2O"),
    "mu_rho_formula": lambda: radphys.mu_rho("Ca(OH)2", 1e6),
    "mu_en_rho": lambda: radphys.mu_en_rho("water", [100e3, 1e6]),
    "mixture_mu_rho": lambda: radphys.mixture_mu_rho({"H": 0.111898, "O": 0.888102}, 1e6),
    "mixture_mu_en_rho": lambda: radphys.mixture_mu_en_rho({"H": 0.111898, "O": 0.888102}, 1e6),
    "tissue_absorption": lambda: radphys.tissue_absorption(1e6),
    "air_absorption": lambda: radphys.air_absorption(1e6),
    "decay": lambda: radphys.decay(MIXTURE, end="10 y", points=4),
    "decay_mass": lambda: radphys.decay({"U-238": "1 g"}, end="1e6 y", points=3, quantity="mass"),
    "spectrum_of_result": lambda: radphys.spectrum(_decay_result(), kind="gamma"),
    "reset_decay_store": lambda: radphys.reset_decay_store(),
    "result_column": lambda: _decay_result().column("Ba-137m"),
    "result_total": lambda: _decay_result().total,
    "inventory_decay": lambda: radphys.Inventory(MIXTURE).decay("5 y").masses(),
    "inventory_activities": lambda: radphys.Inventory(MIXTURE).activities(),
    "inventory_dose_rate": lambda: radphys.Inventory(MIXTURE).dose_rate(),
    "inventory_spectrum": lambda: radphys.Inventory(MIXTURE).decay("1 y").spectrum("gamma"),
    "inventory_decay_table": lambda: radphys.Inventory(MIXTURE).decay_table("30 y", points=3),
    "shield_mfp": lambda: radphys.Shield("Fe", density=7.874, thickness="5 cm").mean_free_paths("1.25 MeV"),
    "shield_attenuation_sum": lambda: radphys.Shield("lead", density=11.35, thickness=1.0).attenuation_sum("Co-60", min_energy="10 keV"),
    "buildup_factor": lambda: _table().factor(1e6, 3.0),
    "load_taylors": lambda: radphys.load_taylors(5, [1.0, 2.0], [0.1, 0.2], [-0.1, -0.2], [0.01, 0.02]),
    "shielded_dose_rate": lambda: radphys.shielded_dose_rate({"Cs-137": 1e9}, distance=100,
                                                             layers=[("lead", 5)]),
    "layer_thickness_for": lambda: radphys.layer_thickness_for("10 uSv/h", {"Co-60": "1 GBq"}, "2 m",
                                                               [("concrete", 10)]),
    "value_layers": lambda: radphys.value_layers({"Co-60": 1.0}, "lead"),
    "chain_graph": lambda: radphys.chain_graph("Ra-226"),
    "dose_rate_daughters": lambda: radphys.dose_rate("Cs-137"),
    "index_sort": lambda: radphys.index_sort([3.0, 1.0, 2.0]),
    "runs": lambda: radphys.runs([1.0, 2.0, 1.5, 3.0]),
    "inventory_habits": lambda: ((radphys.Inventory(MIXTURE) * 2).decay(5.27, "y").activities("kBq"),
                                 radphys.Inventory({"C-14": 1.0}, "mol").masses("mg")),
    "nuclide_branches": lambda: (radphys.Nuclide("Bi-212").progeny(), radphys.Nuclide("Bi-212").branching_fractions(),
                                 radphys.Nuclide("Bi-212").decay_modes(), radphys.Nuclide("Co-60").half_life("y")),
}


def _plain(value):
    """The value as nested tuples of floats, ints and strings."""
    if isinstance(value, (str, bool, int)) or value is None:
        return value
    if isinstance(value, float):
        return value.hex()
    if isinstance(value, dict):
        return tuple(sorted((str(k), _plain(v)) for k, v in value.items()))
    if isinstance(value, radphys.DecayResult):
        return ("DecayResult", _plain(value.times), tuple(value.nuclides), _plain(value.table))
    if isinstance(value, radphys.LineList):
        return ("LineList", _plain(value.energies), _plain(value.yields))
    if isinstance(value, radphys.ShieldedDose):
        return ("ShieldedDose", _plain(value.total), _plain(value.uncollided), _plain(value.members),
                _plain([tuple(line) for line in value.lines]))
    if hasattr(value, "tolist"):
        return _plain(value.tolist())
    if hasattr(value, "__iter__"):
        return tuple(_plain(v) for v in value)
    if hasattr(value, "__float__"):
        return float(value).hex()
    return repr(value)


def run(name):
    """The result of case ``name`` as text."""
    return repr(_plain(CASES[name]()))


def run_each_fresh(names):
    """{name: result text} with each case run in a process of its own, forked
    from this one before it has called anything but the library's loading:
    every case starts from the library's state as loaded."""
    import os
    radphys.library_path()  # load the library once, before any forking
    radphys._host.host()
    results = {}
    for name in names:
        read_end, write_end = os.pipe()
        pid = os.fork()
        if pid == 0:
            os.close(read_end)
            try:
                text, code = run(name), 0
            except BaseException as e:  # report it to the parent, whatever it is
                text, code = "%s: %s" % (type(e).__name__, e), 1
            with os.fdopen(write_end, "w") as out:
                out.write(text)
            os._exit(code)
        os.close(write_end)
        with os.fdopen(read_end) as got:
            text = got.read()
        _pid, status = os.waitpid(pid, 0)
        if status != 0:
            raise RuntimeError("case %s failed in a fresh process: %s" % (name, text))
        results[name] = text
    return results


if __name__ == "__main__":
    import json
    import sys
    print(json.dumps(run_each_fresh(sys.argv[1:] or list(CASES))))
