#!/usr/bin/env bash
# Draws the console's pictures with ImageMagick in the core widgets' palette. The pictures
# are committed; run this again only to change them. Usage: make_vistaconf_pictures.sh.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
rm -rf Vistaconf deviceTree Images
mkdir -p Vistaconf deviceTree Images

# The core palette (App/widgets/resources/make_core_pictures.sh).
OFFLINE='#7a8699'; RECORD='#ff5252'; WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'; DARK='#1e2838'

pic() { # path size draw-args...
  local path=$1 size=$2; shift 2
  convert -size "$size" xc:none "$@" "PNG32:$path"
}

# Close button of the console and the day editor (28 x 28): a cross, red behind it on hover.
cross() { A=(-stroke "$1" -strokewidth 2 -draw "line 9,9 19,19" -draw "line 19,9 9,19"); }
cross "$OFFLINE"; pic Vistaconf/exit.png 28x28 "${A[@]}"
cross "$WHITE"; pic Vistaconf/exit_hover.png 28x28 -fill "$RECORD" -draw "rectangle 0,0 27,27" "${A[@]}"
cross "$WHITE"; pic Vistaconf/exit_pressed.png 28x28 -fill '#d32f2f' -draw "rectangle 0,0 27,27" "${A[@]}"

# Day editor button of the record plan (20 x 20): a gear.
gear() { A=(-fill "$1" -draw "circle 10,10 10,3" -stroke "$1" -strokewidth 3 -draw "line 10,1 10,19" -draw "line 1,10 19,10" -draw "line 4,4 16,16" -draw "line 16,4 4,16" -stroke none -fill "$WHITE" -draw "circle 10,10 10,7"); }
gear "$OFFLINE"; pic Vistaconf/setting.png 20x20 "${A[@]}"
gear "$BLUE"; pic Vistaconf/setting_hover.png 20x20 "${A[@]}"
gear "$DARK"; pic Vistaconf/setting_pressed.png 20x20 "${A[@]}"

# Combo box arrows (10 x 6) and check boxes (14 x 14).
pic Vistaconf/combox_down.png 10x6 -fill "$OFFLINE" -draw "polygon 0,0 9,0 4,5"
pic Vistaconf/combox_hover.png 10x6 -fill "$BLUE" -draw "polygon 0,0 9,0 4,5"
pic Vistaconf/checkbox.png 14x14 -fill "$WHITE" -stroke "$OFFLINE" -draw "rectangle 0,0 13,13"
pic Vistaconf/checkbox_checked.png 14x14 -fill "$BLUE" -stroke "$BLUE" -draw "rectangle 0,0 13,13" -fill none -stroke "$WHITE" -strokewidth 2 -draw "polyline 3,7 6,10 11,4"

# The waiting animation (40 x 40, eight frames): a ring with a bright arc that turns.
frames=()
for i in 0 1 2 3 4 5 6 7; do
  start=$((i * 45))
  convert -size 40x40 xc:white -fill none -stroke "$LIGHT" -strokewidth 4 -draw "circle 20,20 20,5" \
    -stroke "$BLUE" -draw "arc 5,5 35,35 $start,$((start + 90))" "frame$i.gif"
  frames+=("frame$i.gif")
done
convert -delay 10 -loop 0 -dispose background "${frames[@]}" Vistaconf/loop.gif
rm -f "${frames[@]}"

# Branch pictures of the tool tree (9 x 9) and the arrows the rows draw (9 x 9).
pic deviceTree/branch-closed.png 9x9 -fill "$OFFLINE" -draw "polygon 2,0 7,4 2,8"
pic deviceTree/branch-open.png 9x9 -fill "$OFFLINE" -draw "polygon 0,2 8,2 4,7"
pic Images/arrowTop.png 9x9 -fill "$OFFLINE" -draw "polygon 0,6 8,6 4,1"
pic Images/arrowBottom.png 9x9 -fill "$OFFLINE" -draw "polygon 0,2 8,2 4,7"
