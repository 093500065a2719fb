# Sourced by every script that builds or tests: the one place where the Debian
# packages each job needs are listed, the one helper that installs those not
# installed yet, and how a job that cannot run ends.

# Building the programs and their Linux tests: rapidjson-dev and libcli11-dev
# are header-only (JSON, the command line's arguments), help2man makes
# vorsk-rename's manual page.
build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev libzip-dev libgtest-dev zlib1g-dev
                rapidjson-dev libcli11-dev help2man)
# Everything the Linux suite runs beside the build: the real window under
# Xvfb read through the accessibility bus, the desktop files and the .deb,
# the resource compiler the version-resource tests compare with, the FUSE
# drivers of the drives songs are kept on (never the old "fuse" package:
# installing it removes fuse3 and ntfs-3g), and mkfs.ext4 and mount for a
# drive that is full or read-only.
test_packages=(xvfb xauth xdotool x11-utils python3 python3-pyatspi at-spi2-core dbus-x11 dbus-daemon dbus-bin
               xclip imagemagick desktop-file-utils appstream dpkg-dev file binutils-mingw-w64-x86-64
               fuse3 ntfs-3g exfat-fuse exfatprogs fusefat dosfstools e2fsprogs mount)
# The Windows lane: the cross compiler and GoogleTest's sources for it, wine,
# and the header-only libraries, which serve every target alike.
windows_packages=(cmake ninja-build googletest g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 wine
                  rapidjson-dev libcli11-dev)
# The sanitizer lane builds what the Linux suite builds.
sanitizer_packages=("${build_packages[@]}")
# The fuzz targets need clang and its fuzzer runtime; configuring finds
# RapidJSON as every build does (the fuzz preset leaves vorsk-rename out).
fuzz_packages=(cmake ninja-build clang libclang-rt-14-dev pkg-config libzip-dev python3 rapidjson-dev)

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
