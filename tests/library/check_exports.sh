#!/usr/bin/env bash
# The plug-in exports its entry points and nothing else.
set -euo pipefail
expected="DBSync LibExit ex_consulta_materiais_nota_entrada"
actual=$(nm -D --defined-only "$1" | awk '$2 ~ /^[TDBRVW]$/ {print $3}' \
    | grep -vxE '_edata|_end|__bss_start|_init|_fini' | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$actual" != "$expected" ]; then
    echo "exported symbols: '$actual', expected '$expected'" >&2
    exit 1
fi
