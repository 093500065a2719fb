"""Which layer of the program may include which, checked on every source.

    check_layers.py SOURCE_ROOT

Every include of the program's own headers is written from the source root
("util/songinfo.h", "platform/renamefile.h"), so the first folder names the
layer it reaches. A layer may include its own headers and those of the
layers below it:

    util       plain C++ on UTF-8 strings: the rules of names, info.dat, versions
    platform   files, renames, archives, version data: util
    ui         the window: platform, util, and Qt
    app        start-up: ui, platform, util
    cli        vorsk-rename, the program for a terminal: platform, util

Tests, the benchmark and the fuzz targets may include every layer. Only ui
and app include Qt; only platform/archive includes libzip. In cli only
main.cpp reaches the archive reader and hands it to the rest, which thus
builds where libzip does not. The libraries follow the same order: a
layer's CMakeLists.txt links no library of a layer above it, so that no
call reaches upwards where no include shows it.
"""

import os
import re
import sys

LAYERS = {
    "util": {"util"},
    "platform": {"platform", "util"},
    "ui": {"ui", "platform", "util"},
    "app": {"app", "ui", "platform", "util"},
    "cli": {"cli", "platform", "util"},
}
OPEN_TO_ALL = ("tests", "bench", "fuzz")
SOURCE_ENDINGS = (".h", ".cpp", ".in")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_of(relative_path):
    return relative_path.split("/", 1)[0]


def faults_in(root, relative_path):
    layer = layer_of(relative_path)
    allowed = LAYERS.get(layer)
    with open(os.path.join(root, relative_path), encoding="utf-8") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            quoted, header = match.group(1) == '"', match.group(2)
            where = f"{relative_path}:{number}: {line.strip()}"
            if quoted:
                if header.endswith(".moc"):
                    continue  # made by the build beside the test it belongs to
                if not os.path.isfile(os.path.join(root, header)):
                    yield f"{where}: not written from the source root"
                    continue
                reached = layer_of(header)
                if allowed is not None and reached not in allowed:
                    yield f"{where}: the {layer} layer may not include the {reached} layer"
                if layer == "cli" and header.startswith("platform/archive/") and relative_path != "cli/main.cpp":
                    yield f"{where}: only cli/main.cpp reaches the archive reader"
            else:
                if header.startswith("Q") and layer in ("util", "platform", "cli"):
                    yield f"{where}: Qt belongs to the window"
                if header == "zip.h" and layer in LAYERS and not relative_path.startswith("platform/archive/"):
                    yield f"{where}: libzip belongs to platform/archive"


# The libraries each layer builds, by the layer they belong to.
LIBRARIES = {
    "vorsk_util": "util",
    "vorsk_platform": "platform",
    "vorsk_versiondata": "platform",
    "vorsk_archive": "platform",
    "vorsk_ui": "ui",
}
LINK = re.compile(r"target_link_libraries\s*\(([^)]*)\)", re.S)


def link_faults_in(root, layer):
    allowed = LAYERS[layer]
    for directory, _, files in os.walk(os.path.join(root, layer)):
        if "CMakeLists.txt" not in files:
            continue
        path = os.path.join(directory, "CMakeLists.txt")
        relative = os.path.relpath(path, root).replace(os.sep, "/")
        with open(path, encoding="utf-8") as script:
            for match in LINK.finditer(script.read()):
                for word in match.group(1).split():
                    reached = LIBRARIES.get(word)
                    if reached is not None and reached not in allowed:
                        yield f"{relative}: the {layer} layer may not link {word} of the {reached} layer"
                    if word.startswith("Qt6::") and layer in ("util", "platform"):
                        yield f"{relative}: {word}: Qt belongs to the window"


def main():
    root = os.path.abspath(sys.argv[1])
    faults = []
    for folder in list(LAYERS) + list(OPEN_TO_ALL):
        for directory, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(SOURCE_ENDINGS):
                    relative = os.path.relpath(os.path.join(directory, name), root).replace(os.sep, "/")
                    faults.extend(faults_in(root, relative))
    for layer in LAYERS:
        faults.extend(link_faults_in(root, layer))
    for fault in faults:
        print(fault)
    print(f"{len(faults)} includes or links break the layers" if faults else "every include and link keeps to its layer")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
