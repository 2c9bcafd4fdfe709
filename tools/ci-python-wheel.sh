#!/usr/bin/env bash
# Builds the Python wheel from the CMake build, installs it into a fresh
# virtual environment and runs the Python tests against the installed
# package (not the source tree, not the build tree's copy).
#
# Usage: tools/ci-python-wheel.sh [build-dir]   (default: build, built already)
#
# The venv sees the system's site-packages (--system-site-packages) for
# pytest and numpy from Debian (python3-pytest, python3-numpy), and Dask
# (python3-distributed), whose LocalCluster workers start with the venv's
# interpreter and so import the installed package too; nothing is fetched. The tests run from an empty directory with no PYTHONPATH, and
# check that the radphys they import is the venv's, with both libraries
# inside it.
set -euo pipefail
cd "$(dirname "$0")/.."
checkout=$PWD
build=$(cd "${1:-build}" && pwd)
python=${RADPHYS_WHEEL_PYTHON:-/usr/bin/python3}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Build from a copy of python/, as a user's pip would from an sdist; the
# backend writes nothing beside the sources.
cp -r "$checkout/python" "$work/source"
rm -rf "$work/source/build" "$work/source"/*.egg-info
RADPHYS_BUILD_DIR=$build "$python" -m pip wheel -q --no-index --no-build-isolation --no-deps \
  --wheel-dir "$work/dist" "$work/source"
wheel=$(ls "$work"/dist/radphys-*.whl)
echo "wheel: $(basename "$wheel") ($(stat -c %s "$wheel") bytes)"

"$python" -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install -q --no-index --no-deps "$wheel"

mkdir "$work/run"
cd "$work/run"
env -u PYTHONPATH -u RADPHYS_LIBRARY -u RADPHYS_HOST_LIBRARY RADPHYS_SOURCE_DIR="$checkout" \
  "$work/venv/bin/python" - "$work/venv" <<'PY'
import os, sys
import radphys, radphys._host as host
venv = os.path.realpath(sys.argv[1])
for path in (radphys.__file__, radphys.library_path(), host.host().path):
    if not os.path.realpath(path).startswith(venv + os.sep):
        sys.exit("not the installed package: %s" % path)
print("installed package in use:", os.path.dirname(radphys.__file__))
PY
env -u PYTHONPATH -u RADPHYS_LIBRARY -u RADPHYS_HOST_LIBRARY RADPHYS_SOURCE_DIR="$checkout" PYTHONDONTWRITEBYTECODE=1 \
  "$work/venv/bin/python" -m pytest -q -p no:cacheprovider "$checkout/python/tests"
