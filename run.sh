#!/usr/bin/env bash
# Sets everything up and runs the main job: the demo host opens the screen
# "Consulta Materiais Nota Entrada" on the embedded demo database (made on first run).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh dev
# The screens follow the machine's regional settings; a machine without any gets the
# Brazilian ones the operators use.
case "${LC_ALL:-${LANG:-C}}" in C | C.* | POSIX) export LC_ALL=pt_BR.UTF-8 ;; esac
exec build/dev/host/korva-host --db "sqlite:$PWD/demo-data" "$@"
