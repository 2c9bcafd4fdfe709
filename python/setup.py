"""Builds the radphys wheel around the shared libraries CMake built.

The package is pure Python over ctypes, but it is useless without
libradphys.so and libradphys_host.so, so the wheel carries both in the
package directory, where the loader looks first (beside the package). They
are taken from the CMake build tree: $RADPHYS_BUILD_DIR, else <checkout>/build.
Symbolic links (libradphys.so -> libradphys.so.1 -> libradphys.so.1.0.1) are
resolved: the wheel holds each library once, as a plain file under the name
the loader looks for.

The wheel is tagged for this platform and any Python 3 (py3-none-<platform>):
it holds native code for one machine type, but no extension module bound to
one interpreter's ABI.
"""

import os
import re
import shutil

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

try:
    from wheel.bdist_wheel import bdist_wheel
except ImportError:  # no wheel package: only the sdist/install paths are open
    bdist_wheel = None

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARIES = ("libradphys.so", "libradphys_host.so")


def build_dir():
    return os.path.abspath(os.environ.get("RADPHYS_BUILD_DIR") or os.path.join(HERE, os.pardir, "build"))


def version():
    with open(os.path.join(HERE, "radphys", "__init__.py"), encoding="utf-8") as f:
        return re.search(r'^__version__ = "([^"]+)"', f.read(), re.M).group(1)


class BuildWithLibraries(build_py):
    """Copies the two libraries from the CMake build into the package."""

    def run(self):
        super().run()
        source_dir = build_dir()
        missing = [name for name in LIBRARIES if not os.path.isfile(os.path.join(source_dir, name))]
        if missing:
            raise SystemExit("radphys: %s not found in %s; build them first "
                             "(cmake -S . -B build && cmake --build build -j2), or set RADPHYS_BUILD_DIR "
                             "to the CMake build directory" % (" and ".join(missing), source_dir))
        target = os.path.join(self.build_lib, "radphys")
        os.makedirs(target, exist_ok=True)
        for name in LIBRARIES:
            # copyfile follows the links: one plain file per library.
            shutil.copyfile(os.path.realpath(os.path.join(source_dir, name)), os.path.join(target, name))
            os.chmod(os.path.join(target, name), 0o755)
        # A copy made by the CMake build names its build tree; the wheel
        # finds its libraries beside the package instead.
        stale = os.path.join(target, "_location.py")
        if os.path.exists(stale):
            os.remove(stale)


class NativeDistribution(Distribution):
    def has_ext_modules(self):
        return True  # platform-specific wheel (it carries .so files)


commands = {"build_py": BuildWithLibraries}
if bdist_wheel is not None:
    class PlatformWheel(bdist_wheel):
        def get_tag(self):
            _python, _abi, platform = super().get_tag()
            return "py3", "none", platform

    commands["bdist_wheel"] = PlatformWheel

setup(version=version(), cmdclass=commands, distclass=NativeDistribution)
