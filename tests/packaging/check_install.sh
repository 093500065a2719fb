#!/bin/sh
# Installs the build into a private staging folder, as a packager or a user
# without root rights does, and checks the desktop entry, the AppStream
# metainfo and the theme icons there with the tools desktops check them with.
# Usage: check_install.sh CMAKE BUILD_DIR WORK_PARENT APP_ID
set -eu

Cmake=$1
Build=$2
AppId=$4

. "$(dirname "$0")/requiretools.sh"
require_tools desktop-file-validate appstreamcli file

mkdir -p "$3"
Work=$(mktemp -d "$3/install.XXXXXX")
trap 'rm -rf "$Work"' EXIT
Stage=$Work/stage
Usr=$Stage/usr

if ! DESTDIR=$Stage "$Cmake" --install "$Build" --prefix /usr >"$Work/install.log" 2>&1; then
    cat "$Work/install.log"
    exit 1
fi

Failed=0
Fail() {
    echo "FAIL: $*"
    Failed=1
}

# A prefix in the user's home only works when every file goes below the
# prefix. The manifest lists the paths without DESTDIR and ends without a
# line break.
while IFS= read -r Path || [ -n "$Path" ]; do
    case $Path in
    /usr/*) ;;
    *) Fail "installed outside the prefix: $Path" ;;
    esac
done <"$Build/install_manifest.txt"

Desktop=$Usr/share/applications/$AppId.desktop
Metainfo=$Usr/share/metainfo/$AppId.metainfo.xml

# Both validators stay silent on a clean file; a warning counts as a fault.
if ! Report=$(desktop-file-validate "$Desktop" 2>&1) || [ -n "$Report" ]; then
    Fail "desktop-file-validate: $Report"
fi
if ! Report=$(appstreamcli validate --no-net --strict --no-color "$Metainfo" 2>&1); then
    Fail "appstreamcli validate: $Report"
fi
# The tree check also follows the metainfo to its desktop entry and icon.
if ! Report=$(appstreamcli validate-tree --no-net --strict --no-color "$Usr" 2>&1); then
    Fail "appstreamcli validate-tree: $Report"
fi

# The entry must start the installed program and name the installed icon.
Program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$Desktop")
[ -x "$Usr/bin/$Program" ] || Fail "Exec names $Program, which is not installed in bin"
grep -qx "Icon=$AppId" "$Desktop" || Fail "the entry's Icon is not $AppId"

# The program for a terminal goes beside the window, its manual page where
# man looks for it below the prefix.
[ -x "$Usr/bin/vorsk-rename" ] || Fail "vorsk-rename is not installed in bin"
[ -f "$Usr/share/man/man1/vorsk-rename.1.gz" ] || Fail "the manual page of vorsk-rename is not installed in share/man/man1"

# A theme looks an icon up by the folder's size; a wrong-sized image is
# scaled blurry or skipped. The corners must stay transparent.
for Size in 16 22 24 32 48 64 128 256; do
    Icon=$Usr/share/icons/hicolor/${Size}x${Size}/apps/$AppId.png
    if [ ! -f "$Icon" ]; then
        Fail "no ${Size}x${Size} icon"
        continue
    fi
    Kind=$(file -b "$Icon")
    case $Kind in
    "PNG image data, $Size x $Size, 8-bit/color RGBA,"*) ;;
    *) Fail "${Size}x${Size} icon is $Kind" ;;
    esac
done

exit "$Failed"
