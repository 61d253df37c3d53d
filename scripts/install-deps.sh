#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build, run and test Quillomat. Run as root.
set -euo pipefail
packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql qt6-webengine-dev qt6-charts-dev libgl-dev
    postgresql
    libxlsxwriter-dev zlib1g-dev libpsl-dev
    libcpp-httplib-dev python3 python3-openpyxl libxml2-utils
    python3.11-doc
    fonts-dejavu-core
    dpkg-dev file desktop-file-utils appstream
    clang lld libclang-rt-14-dev
)
missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
if ((${#missing[@]})); then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update
    apt-get install -y --no-install-recommends "${missing[@]}"
fi
