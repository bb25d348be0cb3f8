#!/usr/bin/env bash
# Runs the fuzz targets built by the fuzz preset, each from its seed corpus in
# fuzz/corpus/<target>/ for a bounded time.
#   scripts/fuzz.sh [seconds per target] [target...]
# New inputs go to build/fuzz/corpus/<target>/ (the seeds in the repository stay as they
# are), failing inputs to build/fuzz/artifacts/. Non-zero exit when a target fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_sqldialect fuzz_format fuzz_sqlitefunctions fuzz_localizer fuzz_lookupsql fuzz_logo
        fuzz_numedit)
fi

mkdir -p build/fuzz/artifacts
export LSAN_OPTIONS="suppressions=$PWD/fuzz/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
failed=0
for target in "${targets[@]}"; do
    mkdir -p "build/fuzz/corpus/$target"
    options=()
    if [ -f "fuzz/$target.dict" ]; then options+=(-dict="fuzz/$target.dict"); fi
    log="build/fuzz/$target.log"
    echo "== $target: ${seconds}s (log: $log)"
    if "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len=4096 \
        -rss_limit_mb=2048 -artifact_prefix="build/fuzz/artifacts/$target-" "${options[@]}" \
        "build/fuzz/corpus/$target" "fuzz/corpus/$target" >"$log" 2>&1; then
        grep '^Done' "$log" || true
    else
        tail -n 60 "$log"
        echo "== $target FAILED; the input is in build/fuzz/artifacts/"
        failed=1
    fi
done
exit $failed
