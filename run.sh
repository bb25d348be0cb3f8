#!/usr/bin/env bash
# Sets everything up and runs the main job: the demo host opens the screen
# "Consulta Materiais Nota Entrada" on the embedded demo database (made on first run).
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh dev korva-host
# The screens follow the machine's regional settings; a machine without any gets the
# Brazilian ones the operators use.
case "${LC_ALL:-${LANG:-C}}" in C | C.* | POSIX) export LC_ALL=pt_BR.UTF-8 ;; esac
# Without a display the screen cannot be shown: save a picture of it instead.
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "No display: the screen is saved to consulta-materiais-nota-entrada.png instead of shown."
    export QT_QPA_PLATFORM=offscreen
    set -- --screenshot "$PWD/consulta-materiais-nota-entrada.png" "$@"
fi
exec build/dev/host/korva-host --db "sqlite:$PWD/demo-data" --create-demo "$@"
