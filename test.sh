#!/usr/bin/env bash
# Sets everything up and runs the tests headless. Non-zero exit on any failure.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh
scripts/build.sh dev
QT_QPA_PLATFORM=offscreen ctest --preset dev -j "$(nproc)"
