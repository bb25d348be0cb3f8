#!/usr/bin/env bash
# Installs what the build, the tests and the demo need on Debian 12.
# Quick when everything is present: only missing packages go to apt-get.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config clang-format
    qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql
    postgresql-15 postgresql-15-orafce postgresql-client-15 libpq-dev
    libsqlite3-dev sqlite3
    tzdata  # the tests run in fixed zones
    fonts-liberation2 locales poppler-utils unzip
    libxlsxwriter-dev zlib1g-dev  # xlsxwriter's pkg-config links -lz; its -dev package brings no zlib
    qt6-translations-l10n
    clang libclang-rt-14-dev
    xvfb openbox  # window tests under a real window manager
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq
    as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests pin the locale to pt_BR; generate it once.
if ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
    echo "Generating locale pt_BR.UTF-8"
    as_root sed -i 's/^# *\(pt_BR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    grep -q '^pt_BR.UTF-8 UTF-8' /etc/locale.gen || echo 'pt_BR.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
    as_root locale-gen >/dev/null
fi
