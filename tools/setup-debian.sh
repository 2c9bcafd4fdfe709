#!/usr/bin/env bash
# Installs the Debian packages that building and testing radphys needs, when
# they are missing. Runs apt-get as root, or through sudo for another user.
set -euo pipefail
packages=(cmake make gcc g++ libgtest-dev libbenchmark-dev python3 python3-pytest python3-numpy pkgconf binutils)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
