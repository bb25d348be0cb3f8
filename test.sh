#!/usr/bin/env bash
# Sets everything up and runs the tests headless. Non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")"

# The tests' throwaway PostgreSQL cluster stops with the run however it ends (ctest stops it
# too, unless interrupted).
stop_test_clusters() {
    for f in build/*/postgres-cluster-dir; do
        if [ -f "$f" ]; then scripts/pg-cluster.sh stop "$(cat "$f")" || true; fi
    done
}
trap stop_test_clusters EXIT

took() { echo "== $1: $((SECONDS - $2)) s"; }

scripts/install-deps.sh
start=$SECONDS
scripts/build.sh dev
took "dev build" "$start"
start=$SECONDS
QT_QPA_PLATFORM=offscreen ctest --preset dev -j "$(nproc)"
took "dev suite" "$start"

# The whole suite again under the address, leak and undefined-behaviour sanitizers (at
# -O1, without the benchmarks); tests/sanitizers/lsan.supp lists the third-party leaks
# the leak check lets pass.
start=$SECONDS
scripts/build.sh asan
took "asan build" "$start"
start=$SECONDS
QT_QPA_PLATFORM=offscreen ctest --preset asan -j "$(nproc)"
took "asan suite" "$start"

# The fuzz targets (clang, libFuzzer), each briefly from its seed corpus: a crash, a hang
# or a property that does not hold fails the run. scripts/fuzz.sh 3600 fuzzes for hours.
start=$SECONDS
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzzers
scripts/fuzz.sh 20
took "fuzzing" "$start"
