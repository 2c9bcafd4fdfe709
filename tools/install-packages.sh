#!/usr/bin/env bash
# Installs those of the named Debian packages that are missing: apt-get as
# root, or through sudo for another user. A name qualified ":i386" first
# enables that architecture. With APT_LOG set, apt-get's output goes to that
# file and only its tail is shown on failure.
#   tools/install-packages.sh PACKAGE...
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
((${#missing[@]})) || exit 0
as_root=()
[[ $(id -u) -eq 0 ]] || as_root=(sudo)
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if printf '%s\n' "${missing[@]}" | grep -q ':i386$'; then
  dpkg --print-foreign-architectures | grep -qx i386 || "${as_root[@]}" dpkg --add-architecture i386
fi
"${as_root[@]}" apt-get update -qq
if [[ -n ${APT_LOG:-} ]]; then
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" > "$APT_LOG" 2>&1 ||
    { tail -30 "$APT_LOG"; exit 1; }
else
  "${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
