"""The build backend of the radphys wheel (PEP 517), standard library only.

The package is pure Python over ctypes plus the two shared libraries that
CMake built (libradphys.so, libradphys_host.so). Packing that needs no
compiler and no build tool: a wheel is a zip of the package, the libraries
and a .dist-info folder. Doing it here, rather than through setuptools and
the ``wheel`` package, means any Python 3.8+ with pip builds it: Debian's
interpreter, pyenv's, conda's, a bare venv, with or without build isolation
and without network (the backend asks for nothing: ``requires = []``).
setuptools older than 70.1 cannot make a wheel without the separate
``wheel`` package, which pyenv's and Debian's bare venvs lack, and which
cannot be fetched offline.

The libraries are taken from the CMake build tree: ``$RADPHYS_BUILD_DIR``,
else ``<checkout>/build``. Symbolic links (libradphys.so -> .so.1 ->
.so.1.0.1) are resolved: each library is one plain file in the wheel, under
the name the loader looks for. The wheel is tagged for this platform and any
Python 3 (py3-none-<platform>): native code for one machine type, but no
extension module bound to one interpreter's ABI.
"""

import base64
import hashlib
import io
import os
import re
import sysconfig
import tarfile
import time
import zipfile

NAME = "radphys"
SUMMARY = ("Radiation-physics routines: nuclide constants, decay chains, photon lines, dose rates, "
           "attenuation and build-up")
REQUIRES_PYTHON = ">=3.8"
LICENSE = "MIT"
EXTRAS = {"arrays": ["numpy"], "frames": ["pandas"], "plots": ["matplotlib"]}
LIBRARIES = ("libradphys.so", "libradphys_host.so")

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # python/
PACKAGE = os.path.join(SOURCE, NAME)
# Files of the package directory that are not part of the package: the copy
# made by the CMake build names its build tree in _location.py; an installed
# wheel finds its libraries beside the package instead.
SKIPPED = {"_location.py"} | set(LIBRARIES)

# A fixed time stamp for the zip entries, so that two builds of one checkout
# give the same wheel.
_ZIP_TIME = (2020, 1, 1, 0, 0, 0)


class BuildError(SystemExit):
    """Stops the build with a message in words (pip shows it as it stands)."""


def version():
    with open(os.path.join(PACKAGE, "__init__.py"), encoding="utf-8") as f:
        return re.search(r'^__version__ = "([^"]+)"', f.read(), re.M).group(1)


def build_dir():
    return os.path.abspath(os.environ.get("RADPHYS_BUILD_DIR") or os.path.join(SOURCE, os.pardir, "build"))


def platform_tag():
    return re.sub(r"[^A-Za-z0-9]", "_", sysconfig.get_platform())


def _metadata():
    lines = ["Metadata-Version: 2.1", "Name: " + NAME, "Version: " + version(), "Summary: " + SUMMARY,
             "License: " + LICENSE, "Requires-Python: " + REQUIRES_PYTHON]
    for extra, packages in EXTRAS.items():
        lines.append("Provides-Extra: " + extra)
        lines += ['Requires-Dist: %s ; extra == "%s"' % (p, extra) for p in packages]
    readme = os.path.join(SOURCE, "README.md")
    body = ""
    if os.path.exists(readme):
        lines.append("Description-Content-Type: text/markdown")
        with open(readme, encoding="utf-8") as f:
            body = f.read()
    return "\n".join(lines) + "\n\n" + body


def _wheel_file(tag):
    return "Wheel-Version: 1.0\nGenerator: radphys wheel_backend\nRoot-Is-Purelib: false\nTag: %s\n" % tag


def _package_files():
    """(path in the wheel, file on disk) of the package's Python files."""
    out = []
    for folder, dirs, files in os.walk(PACKAGE):
        dirs[:] = sorted(d for d in dirs if d != "__pycache__")
        for name in sorted(files):
            if name in SKIPPED or name.endswith((".pyc", ".pyo")):
                continue
            path = os.path.join(folder, name)
            out.append((os.path.relpath(path, SOURCE).replace(os.sep, "/"), path))
    return out


def _library_files():
    source_dir = build_dir()
    missing = [name for name in LIBRARIES if not os.path.isfile(os.path.join(source_dir, name))]
    if missing:
        raise BuildError("radphys: %s not found in %s; build them first "
                         "(cmake -S . -B build && cmake --build build -j2), or set RADPHYS_BUILD_DIR "
                         "to the CMake build directory" % (" and ".join(missing), source_dir))
    return [(NAME + "/" + name, os.path.realpath(os.path.join(source_dir, name))) for name in LIBRARIES]


def _hash(data):
    digest = base64.urlsafe_b64encode(hashlib.sha256(data).digest()).rstrip(b"=").decode("ascii")
    return "sha256=" + digest


def _write_wheel(wheel_directory, entries):
    """Writes the wheel of ``entries`` [(path in the wheel, bytes, executable)]; returns its file name."""
    tag = "py3-none-" + platform_tag()
    dist_info = "%s-%s.dist-info" % (NAME, version())
    entries = list(entries) + [(dist_info + "/METADATA", _metadata().encode("utf-8"), False),
                               (dist_info + "/WHEEL", _wheel_file(tag).encode("utf-8"), False)]
    record = "".join("%s,%s,%d\n" % (path, _hash(data), len(data)) for path, data, _x in entries)
    record += dist_info + "/RECORD,,\n"
    entries.append((dist_info + "/RECORD", record.encode("utf-8"), False))
    name = "%s-%s-%s.whl" % (NAME, version(), tag)
    os.makedirs(wheel_directory, exist_ok=True)
    target = os.path.join(wheel_directory, name)
    with zipfile.ZipFile(target + ".part", "w", zipfile.ZIP_DEFLATED) as z:
        for path, data, executable in entries:
            info = zipfile.ZipInfo(path, _ZIP_TIME)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = (0o755 if executable else 0o644) << 16
            z.writestr(info, data)
    os.replace(target + ".part", target)
    return name


def _read(path):
    with open(path, "rb") as f:
        return f.read()


# --- PEP 517 hooks ---------------------------------------------------------

def get_requires_for_build_wheel(config_settings=None):
    return []


def get_requires_for_build_sdist(config_settings=None):
    return []


def get_requires_for_build_editable(config_settings=None):
    return []


def build_wheel(wheel_directory, config_settings=None, metadata_directory=None):
    entries = [(path, _read(disk), False) for path, disk in _package_files()]
    entries += [(path, _read(disk), True) for path, disk in _library_files()]
    return _write_wheel(wheel_directory, entries)


def build_editable(wheel_directory, config_settings=None, metadata_directory=None):
    """An editable install: a .pth file that puts python/ on the path. The
    package then finds the libraries in <checkout>/build as from the source
    tree (or through $RADPHYS_LIBRARY)."""
    pth = (SOURCE + "\n").encode("utf-8")
    return _write_wheel(wheel_directory, [("__editable__.%s.pth" % NAME, pth, False)])


def build_sdist(sdist_directory, config_settings=None):
    """The package's source (Python files, pyproject.toml, this backend); the
    libraries are not in it: they come from a CMake build of the checkout."""
    base = "%s-%s" % (NAME, version())
    files = [(path, disk) for path, disk in _package_files()]
    for extra in ("pyproject.toml", "README.md", "build_support/wheel_backend.py"):
        if os.path.exists(os.path.join(SOURCE, extra)):
            files.append((extra, os.path.join(SOURCE, extra)))
    os.makedirs(sdist_directory, exist_ok=True)
    name = base + ".tar.gz"
    with tarfile.open(os.path.join(sdist_directory, name), "w:gz", format=tarfile.PAX_FORMAT) as tar:
        pkg_info = _metadata().encode("utf-8")
        for path, data in [("PKG-INFO", pkg_info)] + [(p, _read(d)) for p, d in files]:
            info = tarfile.TarInfo(base + "/" + path)
            info.size, info.mtime, info.mode = len(data), int(time.mktime(_ZIP_TIME + (0, 0, -1))), 0o644
            tar.addfile(info, io.BytesIO(data))
    return name
