#!/bin/sh
# Builds the .deb, checks that it depends on the packages of the libraries the
# programs link, starts the window unpacked from it, and runs vorsk-rename
# from it and reads its manual page.
# Usage: check_deb.sh CPACK CPACK_CONFIG WORK_PARENT APP_ID
set -eu

Cpack=$1
Config=$2
AppId=$4

. "$(dirname "$0")/requiretools.sh"
require_tools dpkg-deb dpkg-shlibdeps file timeout gzip

mkdir -p "$3"
Work=$(mktemp -d "$3/deb.XXXXXX")
trap 'rm -rf "$Work"' EXIT

if ! "$Cpack" -G DEB --config "$Config" -B "$Work/out" >"$Work/cpack.log" 2>&1; then
    cat "$Work/cpack.log"
    exit 1
fi
set -- "$Work"/out/*.deb
if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    echo "FAIL: cpack made no single .deb"
    cat "$Work/cpack.log"
    exit 1
fi
Deb=$1

Failed=0
Fail() {
    echo "FAIL: $*"
    Failed=1
}

# Without these the program would install on a machine that cannot start it.
Depends=$(dpkg-deb -f "$Deb" Depends)
Names=$(echo "$Depends" | tr ',|' '\n\n' | sed 's/^ *//; s/[ :(].*//')
for Package in libqt6widgets6 libqt6gui6 libqt6core6 libzip4; do
    echo "$Names" | grep -qx "$Package" || Fail "Depends lacks $Package: $Depends"
done

Root=$Work/root
dpkg-deb -x "$Deb" "$Root"
Program=$Root/usr/bin/VorskRenamer
Terminal=$Root/usr/bin/vorsk-rename
Manual=$Root/usr/share/man/man1/vorsk-rename.1.gz
for Path in "$Program" "$Terminal" "$Manual" "$Root/usr/share/applications/$AppId.desktop" \
    "$Root/usr/share/metainfo/$AppId.metainfo.xml" \
    "$Root/usr/share/icons/hicolor/128x128/apps/$AppId.png"; do
    [ -f "$Path" ] || Fail "the package lacks ${Path#"$Root"}"
done
for Path in "$Program" "$Terminal"; do
    case $(file -b "$Path") in
    *", stripped"*) ;;
    *) Fail "the packaged ${Path#"$Root"} still carries its symbols" ;;
    esac
done

# vorsk-rename answers from the package, and its manual page tells of every
# option it has (help2man made it from the program's own --help). dash's echo
# would turn the page's backslashes into control characters.
Version=$(dpkg-deb -f "$Deb" Version)
Said=$(timeout 10 "$Terminal" --version 2>&1) || Fail "vorsk-rename --version failed: $Said"
[ "$Said" = "vorsk-rename $Version" ] || Fail "vorsk-rename --version says \"$Said\", the package $Version"
Page=$(gzip -dc "$Manual" 2>&1) || Fail "the manual page does not unpack: $Page"
for Expected in '^\.TH VORSK-RENAME "1"' '^\.SH NAME' '^vorsk-rename \\- give song packages readable names' \
    '^\.SH SYNOPSIS' '^\.SS "Exit status:"' '^\.SH "JSON OUTPUT"' '^\.SH EXAMPLES' '\\fB\\-\\-apply\\fR' \
    '\\fB\\-\\-revert\\fR' '\\fB\\-\\-json\\fR'; do
    printf "%s\n" "$Page" | grep -q -- "$Expected" || Fail "the manual page lacks $Expected"
done

# The program runs until its window is closed, so a start that went well ends
# in the kill by timeout (124). Everything it might write stays in Work.
Home=$Work/home
mkdir -p "$Home/tmp"
mkdir -m 700 "$Home/runtime"
Status=0
env HOME="$Home" XDG_RUNTIME_DIR="$Home/runtime" XDG_CACHE_HOME="$Home/cache" \
    XDG_CONFIG_HOME="$Home/config" XDG_DATA_HOME="$Home/data" \
    TMPDIR="$Home/tmp" TEMP="$Home/tmp" TMP="$Home/tmp" QT_QPA_PLATFORM=offscreen \
    timeout 5 "$Program" >"$Work/run.log" 2>&1 || Status=$?
[ "$Status" -eq 124 ] || Fail "the program ended with status $Status before it was stopped"
if [ -s "$Work/run.log" ]; then
    Fail "the program printed:"
    cat "$Work/run.log"
fi

exit "$Failed"
