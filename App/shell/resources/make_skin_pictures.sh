#!/usr/bin/env bash
# Draws the four built-in skins (the backgrounds behind the main window's pages) with
# ImageMagick and writes shell_skins.qrc. The PNGs are committed; run this again only to
# change them. Usage: make_skin_pictures.sh (from any directory).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=skins
rm -rf "$out"
mkdir -p "$out"

# The palette of the other pictures: the dark bar colour and the blue accent, in four moods.
DARK='#1e2838'; BLUE='#449aea'; GREY='#7a8699'; TEAL='#2a8c8c'; NIGHT='#10151f'; SLATE='#3a4a60'

skin() { # name top-colour bottom-colour accent
  convert -size 960x540 "gradient:$2-$3" \
    -fill "$4" -draw "fill-opacity 0.12 polygon 0,540 960,300 960,540" \
    -fill "$4" -draw "fill-opacity 0.08 polygon 0,420 960,180 960,260 0,500" \
    "PNG24:$out/$1.png"
}
skin skin_1 "$SLATE" "$DARK" "$BLUE"
skin skin_2 "$DARK" "$NIGHT" "$TEAL"
skin skin_3 "$GREY" "$SLATE" "$BLUE"
skin skin_4 "$NIGHT" "$SLATE" "$GREY"

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  echo '  <qresource prefix="/skin">'
  for n in 1 2 3 4; do
    echo "    <file alias=\"skin_$n\">$out/skin_$n.png</file>"
  done
  echo '  </qresource>'
  echo '</RCC>'
} > shell_skins.qrc
