"""Every public call gives the same result whatever was called before it.

The library keeps process-wide state (the decay store, the loaded shield, the
build-up table, the Taylor slots); no public function may leave anything in
it that changes what another returns. Each case of call_order_cases runs
once alone in a fresh interpreter, then here after every case in turn.
"""

import json
import subprocess
import sys
import pathlib

import pytest

import radphys
from call_order_cases import CASES, _plain, run
from conftest import child_env

HERE = pathlib.Path(__file__).resolve().parent


@pytest.fixture(scope="module")
def fresh():
    """Each case's result in a fresh process of its own (a new interpreter
    that loads the library and forks once per case)."""
    out = subprocess.run([sys.executable, str(HERE / "call_order_cases.py")], env=child_env(),
                         capture_output=True, text=True, timeout=300)
    assert out.returncode == 0, out.stderr
    return json.loads(out.stdout)


def test_every_call_after_every_other(fresh):
    differ = []
    for before in CASES:
        for name in CASES:
            CASES[before]()
            if run(name) != fresh[name]:
                differ.append("%s after %s" % (name, before))
    assert not differ, "results changed by an earlier call: " + "; ".join(differ[:20])


def test_spectrum_of_the_last_decay_whatever_ran_since(fresh):
    # The trap this guards: a dose-rate calculation emptied the library's
    # decay store, and spectrum() then failed.
    radphys.decay({"Cs-137": "1 GBq", "Co-60": "10 mCi"}, end="20 y", points=3)
    expected = run("spectrum_of_result")
    for before in CASES:
        if before in ("decay", "decay_mass", "inventory_decay_table"):
            continue  # a new decay table is a new "last decay"
        CASES[before]()
        radphys.decay({"Cs-137": "1 GBq", "Co-60": "10 mCi"}, end="20 y", points=3)
        CASES[before]()
        assert repr(_plain(radphys.spectrum(kind="gamma"))) == expected, before
