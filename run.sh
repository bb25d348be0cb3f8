#!/usr/bin/env bash
# Sets everything up and runs the main job: the demo host opens the screen
# "Consulta Materiais Nota Entrada" on the embedded demo database (made on first run).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh dev
exec build/dev/host/korva-host --db "sqlite:$PWD/demo-data" "$@"
