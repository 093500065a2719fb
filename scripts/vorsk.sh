#!/usr/bin/env bash
# Sets up a Debian 12 machine for VorskRenamer, builds it, and then either
# opens the window (run) or runs every test (test).
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VORSK_BUILD_DIR:-$here/build}"

source "$here/scripts/packages.sh"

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
    # Everything every lane needs, before anything runs, so that no test
    # finds its tool missing on a fresh machine.
    install_missing "${build_packages[@]}" "${test_packages[@]}" "${windows_packages[@]}" "${sanitizer_packages[@]}"
    configure_and_build
    start=$(date +%s)
    ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" --timeout 300
    echo "Linux suite passed in $(( $(date +%s) - start )) s"
    bash "$here/scripts/windows-lane.sh"
    bash "$here/scripts/sanitizer-lane.sh"
    echo "Every lane ran and passed: Linux suite, Windows lane, sanitizer lane"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
