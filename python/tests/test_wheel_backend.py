"""The wheel's build backend: builds with the standard library alone (no
setuptools, no wheel package), so pip can build it with any interpreter."""

import base64
import hashlib
import os
import pathlib
import re
import subprocess
import sys
import sysconfig
import zipfile

import pytest

import radphys
from conftest import SOURCE_DIR

BACKEND_DIR = SOURCE_DIR / "python" / "build_support"
pytestmark = pytest.mark.skipif(not (BACKEND_DIR / "wheel_backend.py").exists(),
                                reason="the checkout's python/ folder is not beside these tests")


def _build(tmp_path, build_dir):
    # -S: no site-packages, so neither setuptools nor wheel can be imported;
    # -I would also drop the current directory, which the backend does not need.
    script = ("import sys; sys.path.insert(0, %r); import wheel_backend; "
              "print(wheel_backend.build_wheel(%r))" % (str(BACKEND_DIR), str(tmp_path)))
    env = dict(os.environ, RADPHYS_BUILD_DIR=str(build_dir))
    return subprocess.run([sys.executable, "-S", "-c", script], env=env, capture_output=True, text=True)


def test_the_wheel_builds_without_setuptools_and_carries_both_libraries(tmp_path):
    library_dir = pathlib.Path(radphys.library_path()).resolve().parent
    run = _build(tmp_path, library_dir)
    assert run.returncode == 0, run.stderr
    name = run.stdout.strip()
    tag = "py3-none-" + re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())  # linux_x86_64 here
    assert name == "radphys-%s-%s.whl" % (radphys.__version__, tag)
    with zipfile.ZipFile(tmp_path / name) as wheel:
        names = set(wheel.namelist())
        dist_info = "radphys-%s.dist-info/" % radphys.__version__
        assert {"radphys/__init__.py", "radphys/decay_chain.py", dist_info + "METADATA",
                dist_info + "WHEEL", dist_info + "RECORD"} <= names
        assert "radphys/_location.py" not in names  # the build tree's pointer stays out
        assert not any("__pycache__" in n for n in names)
        for lib in ("libradphys.so", "libradphys_host.so"):
            # One plain file per library, the one the loader finds (links resolved).
            assert wheel.read("radphys/" + lib) == (library_dir / lib).resolve().read_bytes()
            assert (wheel.getinfo("radphys/" + lib).external_attr >> 16) & 0o111
        assert "Tag: " + tag in wheel.read(dist_info + "WHEEL").decode()
        metadata = wheel.read(dist_info + "METADATA").decode()
        assert "Version: %s" % radphys.__version__ in metadata and "Requires-Python: >=3.8" in metadata
        # RECORD lists every other file with its sha256 (urlsafe base64, unpadded) and size.
        record = [line.split(",") for line in wheel.read(dist_info + "RECORD").decode().splitlines()]
        listed = {path for path, _h, _s in record}
        assert listed == names
        for path, digest, size in record:
            if path == dist_info + "RECORD":
                assert digest == size == ""
                continue
            data = wheel.read(path)
            expected = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode()
            assert (digest, int(size)) == ("sha256=" + expected, len(data)), path


def test_missing_libraries_stop_the_build_with_the_command_to_run(tmp_path):
    run = _build(tmp_path, tmp_path / "no-build-here")
    assert run.returncode != 0
    assert "libradphys.so and libradphys_host.so not found" in run.stderr
    assert "cmake --build build" in run.stderr and "RADPHYS_BUILD_DIR" in run.stderr
    assert not list(tmp_path.glob("*.whl"))
