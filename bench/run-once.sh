#!/usr/bin/env bash
# Runs a benchmark once in a scratch folder of its own, removed afterwards: the test suite's
# check that every benchmark still runs. The figures it prints are not looked at.
#
#   bench/run-once.sh [--erp KORVA_ERP ITEMS] PROGRAM [ARGUMENTS...]
#
# @DIR@ in the arguments names the scratch folder. With --erp, a demo database of ITEMS item
# lines is made in @DIR@/erp first (korva-erp init --sqlite), for a benchmark that reads one.
set -euo pipefail

dir=$(mktemp -d "${TMPDIR:-/tmp}/korva-bench-once.XXXXXX")
trap 'rm -rf "$dir"' EXIT

if [ "${1:-}" = --erp ]; then
    "$2" init --sqlite "$dir/erp" --scale "$3" >"$dir/init.log" 2>&1 ||
        { cat "$dir/init.log" >&2; echo "korva-erp init failed" >&2; exit 1; }
    shift 3
fi
program=$1
shift
arguments=()
for argument in "$@"; do arguments+=("${argument//@DIR@/$dir}"); done
"$program" "${arguments[@]}"
