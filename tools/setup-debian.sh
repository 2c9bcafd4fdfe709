#!/usr/bin/env bash
# Installs the Debian packages that building and testing radphys needs, when
# they are missing.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  cmake make gcc g++ libgtest-dev libbenchmark-dev python3 python3-pytest python3-numpy python3-pandas python3-selenium python3-matplotlib python3-pip python3-venv python3-setuptools python3-wheel python3-distributed python3-tqdm pkgconf binutils libyaml-cpp-dev libcpp-httplib-dev libjs-three libjs-codemirror chromium chromium-driver
