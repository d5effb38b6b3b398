#!/usr/bin/env bash
# Draws the pictures of the e-map page (channel icons by state, hot zones, compass, the
# overview's toggle and mask, the zoom buttons, the editor's scroll arrows) with
# ImageMagick in the palette of the core widgets (App/widgets/resources/make_core_pictures.sh)
# and writes emap.qrc. The PNGs are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=pictures
rm -rf "$out"
mkdir -p "$out"

# The palette of the core widgets.
ONLINE='#4fc3f7'; OFFLINE='#7a8699'; RECORD='#ff5252'; WHITE='#ffffff'; LIGHT='#c8d3e0'
BLUE='#449aea'; DARK='#1e2838'

entries=()
pic() { # prefix alias size draw-args...
  local prefix=$1 alias=$2 size=$3; shift 3
  mkdir -p "$out/$prefix"
  convert -size "$size" xc:none "$@" "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}

# Channel icons: a map pin holding a camera. Offline 24 x 28 (a shadow under the pin),
# the others 24 x 27; the selected forms carry a white ring.
pin() { # colour ring-colour
  A=(-fill "$1" -stroke "$2" -strokewidth 1 -draw "path 'M 12,26 L 4,15 A 9,9 0 1,1 20,15 Z'"
     -stroke none -fill "$WHITE" -draw "roundrectangle 6,6 14,13 1,1" -draw "polygon 14,8 18,6 18,13 14,11")
}
pin "$OFFLINE" "$OFFLINE"
pic emap offline 24x28 "${A[@]}" -fill '#00000055' -draw "ellipse 12,26 5,1.5 0,360"
pin "$ONLINE" "$ONLINE"
pic emap online 24x27 "${A[@]}"
pin "$RECORD" "$RECORD"
pic emap alarm 24x27 "${A[@]}"
for state in offline online alarm; do
  c=$OFFLINE; [ $state = online ] && c=$ONLINE; [ $state = alarm ] && c=$RECORD
  pin "$c" "$WHITE"
  pic emap "${state}_selected" 24x27 "${A[@]}" -fill none -stroke "$WHITE" -strokewidth 1 -draw "circle 12,9 12,0"
done

# Hot zones (33 x 32): a folded map sheet with a pin.
zone() { # sheet colour, frame colour
  A=(-fill "$1" -stroke "$2" -strokewidth 1 -draw "polygon 2,8 11,4 21,8 30,4 30,27 21,31 11,27 2,31"
     -stroke "$DARK" -draw "line 11,4 11,27" -draw "line 21,8 21,31"
     -stroke none -fill "$RECORD" -draw "circle 16,14 16,10" -draw "polygon 13,16 19,16 16,22")
}
zone "$LIGHT" "$OFFLINE"
pic emap hotzone 33x32 "${A[@]}"
zone "$WHITE" "$BLUE"
pic emap hotzone_selected 33x32 "${A[@]}"

# Compass (94 x 94): a ring with four arrows whose hit triangles meet at the centre
# (47, 47) with corners at 22 and 72.
pic emap compass 94x94 -fill '#1e2838cc' -stroke "$OFFLINE" -strokewidth 2 -draw "circle 47,47 47,3" \
  -stroke none -fill '#2d3a50' -draw "polygon 22,22 72,22 72,72 22,72" \
  -fill "$LIGHT" -draw "polygon 25,47 35,39 35,55" -draw "polygon 69,47 59,39 59,55" \
  -draw "polygon 47,25 39,35 55,35" -draw "polygon 47,69 39,59 55,59" \
  -fill "$BLUE" -draw "circle 47,47 47,42" \
  -fill none -stroke "$DARK" -strokewidth 1 -draw "line 22,22 72,72" -draw "line 72,22 22,72"

# Overview toggle (20 x 20) in three states: fold (max) and unfold (min).
for state in "" _hover _pressed; do
  c=$LIGHT; [ "$state" = _hover ] && c=$WHITE; [ "$state" = _pressed ] && c=$BLUE
  pic emap "overview_max$state" 20x20 -fill "$DARK" -draw "rectangle 0,0 19,19" -fill none -stroke "$c" -strokewidth 2 -draw "polyline 6,14 14,14 14,6" -draw "line 5,5 14,14"
  pic emap "overview_min$state" 20x20 -fill "$DARK" -draw "rectangle 0,0 19,19" -fill none -stroke "$c" -strokewidth 2 -draw "polyline 5,13 5,5 13,5" -draw "line 5,5 14,14"
done
# The folded overview keeps only its corner button visible.
pic emap mask 100x100 -fill black -draw "rectangle 80,80 99,99"

# Zoom buttons (34 x 24).
for state in "" _hover _pressed; do
  c=$LIGHT; [ "$state" = _hover ] && c=$WHITE; [ "$state" = _pressed ] && c=$BLUE
  pic emap "plus$state" 34x24 -fill '#1e2838cc' -draw "roundrectangle 5,0 28,23 5,5" -fill "$c" -draw "rectangle 11,11 22,12" -draw "rectangle 16,6 17,17"
  pic emap "minus$state" 34x24 -fill '#1e2838cc' -draw "roundrectangle 5,0 28,23 5,5" -fill "$c" -draw "rectangle 11,11 22,12"
done

# Grey scroll arrows of the map editor's description.
pic common up_gray 9x8 -fill "$OFFLINE" -draw "polygon 0,6 4,1 8,6"
pic common down_gray 9x8 -fill "$OFFLINE" -draw "polygon 0,1 4,6 8,1"

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > emap.qrc
echo "wrote ${#entries[@]} pictures"
