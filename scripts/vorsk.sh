#!/usr/bin/env bash
# Sets up a Debian 12 machine for VorskRenamer, builds it, and then either
# opens the window (run) or runs every test (test).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORSK_BUILD_DIR:-$here/build}"

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libzip-dev libgtest-dev)
test_packages=(xvfb xauth xdotool x11-utils python3 python3-pyatspi at-spi2-core dbus-x11 dbus-daemon dbus-bin imagemagick desktop-file-utils appstream dpkg-dev file fuse3 ntfs-3g exfat-fuse exfatprogs fusefat dosfstools)

source "$here/scripts/install-missing.sh"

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
