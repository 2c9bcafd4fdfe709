#!/usr/bin/env bash
# CI: builds the three fuzz targets (two over the library's exports, one over
# the host library's C interface) with clang's libFuzzer under AddressSanitizer
# and UndefinedBehaviorSanitizer, and runs each for two minutes from the
# committed corpus (tests/fuzz/corpus). A broken promise, a crash, a leak, a
# sanitizer report or a hang fails the run; the failing input is left in
# build-fuzz/findings/ for tests/fuzz/README.md's replay steps.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${RADPHYS_FUZZ_SECONDS:-120}

# clang and its runtime libraries (libFuzzer, the sanitizers), when missing.
tools/install-packages.sh clang libclang-rt-dev cmake make

CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRADPHYS_FUZZ=ON -DRADPHYS_SANITIZE=ON -DRADPHYS_BUILD_TESTS=OFF -DRADPHYS_BUILD_BENCH=OFF
cmake --build build-fuzz -j2 --target radphys_fuzz_stateful radphys_fuzz_stateless radphys_fuzz_host

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
findings=build-fuzz/findings
status=0
for target in stateful stateless host; do
  echo "=== fuzzing ${target} for ${seconds} s from tests/fuzz/corpus/${target}"
  # New inputs go to a scratch folder; the committed corpus is only read.
  work=build-fuzz/corpus-${target}
  rm -rf "$work" && mkdir -p "$work" "$findings"
  # A fixed seed makes a run repeatable: a finding can be reproduced from the
  # log, and two runs on one commit explore the same sequence of inputs.
  # The host target's dictionary holds the words of the model file.
  dict=()
  [ -f "tests/fuzz/${target}.dict" ] && dict=(-dict="tests/fuzz/${target}.dict")
  if build-fuzz/tests/fuzz/radphys_fuzz_${target} "${dict[@]}" -seed="${RADPHYS_FUZZ_SEED:-1}" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=4096 \
       -print_final_stats=1 -artifact_prefix="$findings/${target}-" "$work" "tests/fuzz/corpus/${target}"; then
    echo "=== ${target}: no finding"
  else
    echo "=== ${target}: FINDING (input in $findings/)"
    status=1
  fi
done
exit $status
