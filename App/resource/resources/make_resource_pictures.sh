#!/usr/bin/env bash
# Draws the pictures of the resource management pages that the shared pictures lack (the
# decoder node dialog's buttons, the sub-station wizard's progress) with ImageMagick, in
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
# The detached window's return buttons (":/sysButton/returntowidget",
# ":/skin_sysButton/dragreturn") and the group dialog's shift arrows (":/iconButton/arrow_*")
# are shared with other pages: core pictures (App/widgets/resources/make_core_pictures.sh).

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
