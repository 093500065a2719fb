#!/bin/sh
# Draws the program icon: resources/VorskRenamer.png (128x128 RGBA),
# resources/VorskRenamer.ico (the same single 128x128 32-bit image) and
# resources/icons/VorskRenamer-<size>.png for the desktop's icon theme.
# Needs ImageMagick (Debian: imagemagick). Drawn at 4x and scaled down for
# smooth edges.
set -eu

Here=$(cd "$(dirname "$0")" && pwd)
Out="$Here/../resources"
Work=$(mktemp -d)
trap 'rm -rf "$Work"' EXIT

# The tile: a rounded square with a diagonal blue-to-violet gradient.
convert -size 512x512 -define gradient:angle=135 gradient:'#4263eb'-'#7048e8' \
    \( -size 512x512 xc:none -fill white -draw "roundrectangle 20,20 491,491 104,104" \) \
    -alpha set -compose DstIn -composite "$Work/tile.png"

# Two beamed eighth notes in white, with a soft shadow.
convert -size 512x512 xc:none -fill white \
    -draw "translate 138,344 rotate -22 ellipse 0,0 56,40 0,360" \
    -draw "translate 296,304 rotate -22 ellipse 0,0 56,40 0,360" \
    -draw "rectangle 172,98 198,336" \
    -draw "rectangle 330,58 356,296" \
    -draw "polygon 172,98 356,58 356,116 172,156" \
    "$Work/note.png"
convert "$Work/note.png" \( +clone -background '#1c1c5a' -shadow 45x8+6+8 \) +swap \
    -background none -layers merge +repage -gravity northwest -crop 512x512+0+0 +repage "$Work/noteshadow.png"

# The rename arrow: an amber badge with a white arrow pointing right.
convert -size 512x512 xc:none \
    -fill '#1c1c5a60' -draw "circle 404,412 404,320" \
    -fill '#fcc419' -draw "circle 398,402 398,312" \
    -fill white -draw "polygon 330,384 400,384 400,344 466,402 400,460 400,420 330,420" \
    "$Work/arrow.png"

# Every size is scaled from the full drawing, not from another size.
Flatten() {
    convert "$Work/tile.png" "$Work/noteshadow.png" -compose over -composite \
        "$Work/arrow.png" -compose over -composite \
        -filter Lanczos -resize "$1x$1" -strip \
        -define png:exclude-chunks=date,time PNG32:"$2"
}

Flatten 128 "$Out/VorskRenamer.png"

convert "$Out/VorskRenamer.png" -define icon:auto-resize=128 "$Out/VorskRenamer.ico"

# The desktop's icon theme sizes; 128 is VorskRenamer.png itself.
mkdir -p "$Out/icons"
for Size in 16 22 24 32 48 64 256; do
    Flatten "$Size" "$Out/icons/VorskRenamer-$Size.png"
done
