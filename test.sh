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

scripts/install-deps.sh
scripts/build.sh dev
QT_QPA_PLATFORM=offscreen ctest --preset dev -j "$(nproc)"

# The plug-in's load / sync / release / unload cycle again under the address, leak and
# undefined-behaviour sanitizers.
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$(nproc)" --target tst_pluginlifecycle
QT_QPA_PLATFORM=offscreen ctest --preset asan -R '^tst_pluginlifecycle$'

# The fuzz targets (clang, libFuzzer), each briefly from its seed corpus: a crash, a hang
# or a property that does not hold fails the run. scripts/fuzz.sh 3600 fuzzes for hours.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target fuzzers
scripts/fuzz.sh 20
