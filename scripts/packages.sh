# Sourced by every script that builds or tests: the one place where the Debian
# packages each job needs are listed, the one helper that installs those not
# installed yet, and how a job that cannot run ends.

# Building the program and its Linux tests.
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libzip-dev rapidjson-dev libgtest-dev zlib1g-dev)
# Everything the Linux suite runs beside the build: the real window under
# Xvfb read through the accessibility bus, the desktop files and the .deb,
# the resource compiler the version-resource tests compare with, and the
# FUSE drivers of the drives songs are kept on (never the old "fuse" package:
# installing it removes fuse3 and ntfs-3g).
test_packages=(xvfb xauth xdotool x11-utils python3 python3-pyatspi at-spi2-core dbus-x11 dbus-daemon dbus-bin
               imagemagick desktop-file-utils appstream dpkg-dev file binutils-mingw-w64-x86-64
               fuse3 ntfs-3g exfat-fuse exfatprogs fusefat dosfstools)
# The Windows lane: the cross compiler, GoogleTest's sources and RapidJSON's
# headers for it, and wine.
windows_packages=(cmake ninja-build googletest rapidjson-dev g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  wine64 wine)
# The sanitizer lane builds what the Linux suite builds.
sanitizer_packages=("${build_packages[@]}")
# The fuzz targets need clang and its fuzzer runtime.
fuzz_packages=(cmake ninja-build clang libclang-rt-14-dev pkg-config libzip-dev rapidjson-dev python3)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages named that are not installed yet; nothing when all are.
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

# Ends a job that cannot run here. Under CI that is a failure, so that a
# lane that could not run never passes for one that did; elsewhere the job
# says so and steps aside.
cannot_run() {
    if [ "${CI:-}" = "true" ]; then
        echo "FAILED: $*" >&2
        exit 1
    fi
    echo "NOT RUN: $*" >&2
    exit 0
}
