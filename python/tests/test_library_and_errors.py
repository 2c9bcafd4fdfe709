"""Loading the library, the raw exports and the mapping of codes to exceptions."""

import ctypes
import os
import subprocess
import sys

import pytest

import radphys
from conftest import child_env
from radphys._library import SIGNATURES


def test_raw_exports_carry_their_c_signatures():
    present = [name for name in SIGNATURES if hasattr(radphys.raw, name)]
    assert {"GETVERSION", "SETENERGYMIN", "GETENERGYMIN"} <= set(present)
    for name in present:
        fn = getattr(radphys.raw, name)
        assert fn.restype in (ctypes.c_int32, ctypes.c_double), name
        assert fn.argtypes == SIGNATURES[name][2], name
    assert radphys.raw.GETVERSION() == 101
    # A member export is bound by its mangled name, reached by its short one.
    if hasattr(radphys.raw, "GETIDXTAB"):
        assert radphys.raw.GETIDXTAB is radphys._library.library().functions["GETIDXTAB"]
    assert not hasattr(radphys.raw, "NOSUCHEXPORT")


def test_export_errors_name_export_code_and_meaning():
    error = radphys.ExportError("DECAY", 98, "Co-1")
    assert isinstance(error, radphys.RadphysError)
    assert (error.export, error.code) == ("DECAY", 98)
    assert error.meaning == "the parent or a daughter is absent from the data set"
    # Plain words first, the export and its code last.
    assert str(error) == "Co-1: the parent or a daughter is absent from the data set (DECAY code 98)"
    # The same number means different things for different exports.
    assert radphys.ExportError("LOAD_SHIELD", -11).meaning != radphys.ExportError("GETBUILDUP", -10).meaning
    assert "no shield" in radphys.ExportError("PHOTONENGABS", -13).meaning
    assert "build-up factor" in radphys.ExportError("LOAD_BUILDUPT", -13).meaning
    assert radphys.ExportError("GETVERSION", -99).meaning == "unknown code"


def test_every_export_has_a_code_table():
    assert set(radphys.CODES) == set(SIGNATURES)


def _import_in_child(env_changes, code="import radphys; print(radphys.library_path())"):
    return subprocess.run([sys.executable, "-c", code], env=child_env(**env_changes),
                          capture_output=True, text=True)


def test_radphys_library_is_the_only_place_tried_when_set(tmp_path):
    missing = str(tmp_path / "nowhere" / "libradphys.so")
    child = _import_in_child({"RADPHYS_LIBRARY": missing},
                             "import radphys\n"
                             "try:\n    radphys.version()\n"
                             "except radphys.LibraryNotFoundError as e:\n    print('not found:', e)\n")
    assert child.returncode == 0, child.stderr
    assert "not found:" in child.stdout and missing in child.stdout
    assert "RADPHYS_LIBRARY" in child.stdout


def test_the_build_copy_finds_its_library_without_help():
    try:
        from radphys import _location
    except ImportError:
        pytest.skip("radphys imported from the source tree, not from a build or install copy")
    child = _import_in_child({"RADPHYS_LIBRARY": None})
    assert child.returncode == 0, child.stderr
    loaded = os.path.realpath(child.stdout.strip())
    expected = getattr(_location, "LIBRARY", None) or os.path.join(
        os.path.dirname(radphys.__file__), _location.LIBRARY_RELATIVE)
    assert loaded == os.path.realpath(expected)
