#!/usr/bin/env bash
# Sets everything up and runs the main job on the embedded demo database.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh dev
cat <<'TXT'

Built the platform layers (display formatting and the database engine).
The demo host, the ERP demo database and the screen "Consulta Materiais Nota Entrada"
do not exist yet, so there is nothing to run. ./test.sh runs what exists.
TXT
exit 1  # the main job did not run
