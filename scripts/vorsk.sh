#!/usr/bin/env bash
# Sets up a Debian 12 machine for VorskRenamer, builds it, and then either
# opens the window (run) or runs every test (test).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORSK_BUILD_DIR:-$here/build}"

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libzip-dev libgtest-dev)
test_packages=(xvfb xauth xdotool x11-utils python3 python3-pyatspi at-spi2-core dbus-x11 dbus-daemon dbus-bin imagemagick desktop-file-utils appstream dpkg-dev file)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_missing() {
    local missing=()
    for package in "$@"; do
        dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
    done
    if [ "${#missing[@]}" -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

configure_and_build() {
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" --parallel "$(nproc)"
}

case "${1:-}" in
run)
    install_missing "${build_packages[@]}"
    configure_and_build
    exec "$build/app/VorskRenamer"
    ;;
test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure_and_build
    cd "$build"
    ctest --output-on-failure --parallel "$(nproc)" --timeout 300
    bash "$here/scripts/windows-lane.sh"
    bash "$here/scripts/sanitizer-lane.sh"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
