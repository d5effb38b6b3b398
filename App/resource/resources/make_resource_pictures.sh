#!/usr/bin/env bash
# Draws the pictures of the resource management pages that the shared pictures lack (the
# detached window's return buttons, the group dialog's shift arrows) with ImageMagick, in
# the palette of App/widgets/resources/make_core_pictures.sh, and writes resource.qrc.
# The PNGs are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=pictures
rm -rf "$out"
mkdir -p "$out"

# The palette of the core pictures.
WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'; DARK='#1e2838'

entries=()
pic() { # prefix alias size draw-args...
  local prefix=$1 alias=$2 size=$3; shift 3
  mkdir -p "$out/$prefix"
  convert -size "$size" xc:none "$@" "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}
# A hooked arrow back into the main window, in a 30 x 30 title-bar button.
back() { # prefix alias colour
  pic "$1" "$2" 30x30 -fill none -stroke "$3" -strokewidth 2 -draw "path 'M 21,21 L 21,12 L 10,12'" \
      -stroke none -fill "$3" -draw "polygon 6,12 12,7 12,17"
  pic "$1" "$2_hover" 30x30 -fill "$BLUE" -draw "roundrectangle 1,1 28,28 3,3" -fill none -stroke "$WHITE" \
      -strokewidth 2 -draw "path 'M 21,21 L 21,12 L 10,12'" -stroke none -fill "$WHITE" -draw "polygon 6,12 12,7 12,17"
  pic "$1" "$2_pressed" 30x30 -fill "$DARK" -draw "roundrectangle 1,1 28,28 3,3" -fill none -stroke "$LIGHT" \
      -strokewidth 2 -draw "path 'M 21,21 L 21,12 L 10,12'" -stroke none -fill "$LIGHT" -draw "polygon 6,12 12,7 12,17"
}
back sysButton returntowidget "$LIGHT"
back skin_sysButton dragreturn "$WHITE"
# Shift In and Shift Out of the group dialog (16 x 16).
pic iconButton arrow_right 16x16 -fill "$BLUE" -draw "rectangle 1,6 9,9" -draw "polygon 9,2 15,8 9,13"
pic iconButton arrow_left 16x16 -fill "$BLUE" -draw "rectangle 6,6 14,9" -draw "polygon 6,2 0,8 6,13"

# The decoder node dialog's link and unlink buttons (25 x 25): two chain links, joined or
# apart, in the light colour and, hovered, in blue.
links() { # alias colour gap
  pic sysButton "$1" 25x25 -fill none -stroke "$2" -strokewidth 2 \
      -draw "roundrectangle 2,9 $((12 - $3)),16 3,3" -draw "roundrectangle $((12 + $3)),9 22,16 3,3" \
      -draw "line $((8 - $3)),12 $((16 + $3)),12"
}
links link "$LIGHT" 0
links link_hover "$BLUE" 0
links unlink "$LIGHT" 3
links unlink_hover "$BLUE" 3
# Its modify button: a pencil.
pencil() { # alias colour
  pic sysButton "$1" 25x25 -fill none -stroke "$2" -strokewidth 3 -draw "line 6,19 17,8" \
      -stroke none -fill "$2" -draw "polygon 4,21 5,16 9,20" -draw "polygon 16,5 20,9 18,11 14,7"
}
pencil modify "$LIGHT"
pencil modify_hover "$BLUE"

# The sub-station wizard's progress (360 x 22): the steps reached are filled circles joined
# by a blue line, the steps ahead hollow circles on a light line.
step() { # alias reached
  local args=() centres=(11 180 349) i
  for i in 0 1; do
    local colour=$LIGHT; [ $((i + 1)) -lt "$2" ] && colour=$BLUE
    args+=(-stroke "$colour" -strokewidth 3 -draw "line $((centres[i] + 12)),11 $((centres[i + 1] - 12)),11")
  done
  for i in 0 1 2; do
    if [ $((i + 1)) -le "$2" ]; then
      args+=(-stroke "$BLUE" -strokewidth 2 -fill "$BLUE" -draw "circle ${centres[i]},11 ${centres[i]},1")
      args+=(-stroke none -fill "$WHITE" -draw "circle ${centres[i]},11 ${centres[i]},7")
    else
      args+=(-stroke "$LIGHT" -strokewidth 2 -fill none -draw "circle ${centres[i]},11 ${centres[i]},2")
    fi
  done
  pic slave "$1" 360x22 "${args[@]}"
}
step step1 1
step step2 2
step step3 3

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > resource.qrc
echo "wrote ${#entries[@]} pictures"
