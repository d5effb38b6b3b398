#!/usr/bin/env bash
# Draws the pictures of the PTZ panel (direction pad, lens rows, speed scale, mouse toggle)
# with ImageMagick in the palette of the core widgets' pictures, and writes ptz.qrc. The
# PNGs are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=pictures
rm -rf "$out"
mkdir -p "$out/ptz" "$out/pointPatro"

# The palette of App/widgets/resources/make_core_pictures.sh.
WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'; DARK='#1e2838'; MID='#3a4a62'

entries=()
pic() { # alias size draw-args...
  local alias=$1 size=$2; shift 2
  convert -size "$size" xc:none "$@" "PNG32:$out/ptz/$alias.png"
  entries+=("$alias")
}

# Pad background: a ring with a darker face.
pic ptz_bg 156x156 -fill "$MID" -draw "circle 78,78 78,2" -fill "$DARK" -draw "circle 78,78 78,14"

# Direction buttons (48 x 48): an arrow head pointing its way; hover lighter, pressed on blue.
arrow() { # alias rotate colour plate
  local alias=$1 rot=$2 c=$3 plate=$4
  local args=(-fill "$plate" -draw "circle 24,24 24,6" -fill "$c" -draw "translate 24,24 rotate $rot polygon 0,-12 10,5 0,0 -10,5")
  pic "$alias" 48x48 "${args[@]}"
}
for spec in "up 0" "rightup 45" "right 90" "rightdown 135" "down 180" "leftdown 225" "left 270" "leftup 315"; do
  set -- $spec
  arrow "ptz_$1" "$2" "$LIGHT" "$MID"
  arrow "ptz_$1_hover" "$2" "$WHITE" "$MID"
  arrow "ptz_$1_pressed" "$2" "$WHITE" "$BLUE"
done
# Centre (3D positioning): a cross-hair.
sit() { pic "$1" 42x42 -fill "$3" -draw "circle 21,21 21,3" -fill none -stroke "$2" -strokewidth 2 -draw "circle 21,21 21,10" -draw "line 21,6 21,36" -draw "line 6,21 36,21"; }
sit ptz_sit "$LIGHT" "$MID"
sit ptz_sit_hover "$WHITE" "$MID"
sit ptz_sit_pressed "$WHITE" "$BLUE"

# Lens icons (26 x 26).
pic ptz_aperture 26x26 -fill none -stroke "$WHITE" -strokewidth 2 -draw "circle 13,13 13,3" -draw "line 13,3 18,13" -draw "line 21,17 11,18" -draw "line 6,19 8,9"
pic ptz_focus 26x26 -fill none -stroke "$WHITE" -strokewidth 2 -draw "rectangle 4,4 22,22" -fill "$WHITE" -stroke none -draw "circle 13,13 13,9"
pic ptz_zoom 26x26 -fill none -stroke "$WHITE" -strokewidth 2 -draw "circle 11,11 11,4" -draw "line 16,16 23,23" -draw "line 8,11 14,11" -draw "line 11,8 11,14"

# Plus and minus (24 x 24).
pm() { # alias colour plate minus-only
  local args=(-fill "$3" -draw "circle 12,12 12,2" -stroke "$2" -strokewidth 2 -draw "line 7,12 17,12")
  [ "$4" = plus ] && args+=(-draw "line 12,7 12,17")
  pic "$1" 24x24 "${args[@]}"
}
pm ptz_plus "$LIGHT" "$MID" plus; pm ptz_plus_hover "$WHITE" "$MID" plus; pm ptz_plus_pressed "$WHITE" "$BLUE" plus
pm ptz_substract "$LIGHT" "$MID" minus; pm ptz_substract_hover "$WHITE" "$MID" minus; pm ptz_substract_pressed "$WHITE" "$BLUE" minus

# Speed scale: nine steps with their numbers, a cursor above them.
ticks=(); for i in 0 1 2 3 4 5 6 7 8; do x=$((7 + i * 17)); ticks+=(-draw "line $x,2 $x,8"); done
labels=(); for i in 0 1 2 3 4 5 6 7 8; do labels+=(-draw "text $((4 + i * 17)),18 '$i'"); done
pic step_axis_two 150x20 -stroke "$LIGHT" -strokewidth 1 -draw "line 7,2 143,2" "${ticks[@]}" -stroke none -fill "$WHITE" -font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf -pointsize 9 "${labels[@]}"
pic step_axis 150x6 -fill "$MID" -draw "rectangle 7,2 143,4"
pic step_cursor 14x14 -fill "$BLUE" -stroke "$WHITE" -strokewidth 1 -draw "polygon 7,13 1,3 13,3"

# Line scan (23 x 23): left and right bound brackets, start triangle, stop square.
bound() { pic "$1" 23x23 -fill none -stroke "$2" -strokewidth 2 -draw "line $3,4 $3,19" -draw "line 5,11 18,11" -fill "$2" -stroke none -draw "polygon $4"; }
bound bound-left "$LIGHT" 4 "5,11 10,7 10,15"; bound bound-left_hover "$WHITE" 4 "5,11 10,7 10,15"
bound bound-right "$LIGHT" 19 "18,11 13,7 13,15"; bound bound-right_hover "$WHITE" 19 "18,11 13,7 13,15"
pic start 24x24 -fill "$MID" -draw "circle 12,12 12,2" -fill "$LIGHT" -draw "polygon 9,6 9,18 18,12"
pic start_hover 24x24 -fill "$MID" -draw "circle 12,12 12,2" -fill "$WHITE" -draw "polygon 9,6 9,18 18,12"
pic stop 23x23 -fill "$MID" -draw "circle 11,11 11,1" -fill "$WHITE" -draw "rectangle 7,7 15,15"

# Track locus: record start/stop (19 x 19), row run/stop (13 x 13), row delete (16 x 16).
pic record-start 19x19 -fill "$MID" -draw "circle 9,9 9,0" -fill '#ff5252' -draw "circle 9,9 9,5"
pic record-stop 19x19 -fill "$MID" -draw "circle 9,9 9,0" -fill '#ff5252' -draw "rectangle 5,5 13,13"
pic small-start 13x13 -fill "$LIGHT" -draw "polygon 3,1 3,12 12,6"
pic small-stop 13x13 -fill "$LIGHT" -draw "rectangle 2,2 10,10"
pic delete 16x16 -stroke "$LIGHT" -strokewidth 2 -draw "line 3,3 13,13" -draw "line 13,3 3,13"

# Mouse toggle (32 x 32).
pic mouse 32x32 -fill none -stroke "$WHITE" -strokewidth 2 -draw "roundrectangle 9,4 23,28 7,7" -draw "line 16,4 16,13" -draw "line 9,13 23,13"

# PTZ link pointer (32 x 32): a green aiming cross with a dark outline, seen on any picture.
pic position 32x32 -fill none -stroke "$DARK" -strokewidth 4 -draw "circle 16,16 16,7" -draw "line 16,1 16,31" -draw "line 1,16 31,16" -stroke '#00ff00' -strokewidth 2 -draw "circle 16,16 16,7" -draw "line 16,1 16,31" -draw "line 1,16 31,16"

# Point patrol (cruise): start and stop (14 x 15), modify (16 x 16). Its add picture
# (":/pointPatro/add") is the table cells' delete button's: a core picture (App/widgets/resources).
ptz_entries=("${entries[@]}")
entries=()
mkdir -p "$out/pointPatro"
pp() { local alias=$1 size=$2; shift 2; convert -size "$size" xc:none "$@" "PNG32:$out/pointPatro/$alias.png"; entries+=("$alias"); }
pp start 14x15 -fill "$LIGHT" -draw "polygon 2,1 2,14 13,7"
pp start_hover 14x15 -fill "$WHITE" -draw "polygon 2,1 2,14 13,7"
pp stop 14x15 -fill '#ff5252' -draw "rectangle 2,2 12,12"
pp stop_hover 14x15 -fill '#ff8a80' -draw "rectangle 2,2 12,12"
pp modify 16x16 -stroke "$LIGHT" -strokewidth 2 -draw "line 3,13 13,3" -draw "line 2,14 5,14"
pp modify_hover 16x16 -stroke "$WHITE" -strokewidth 2 -draw "line 3,13 13,3" -draw "line 2,14 5,14"

# The drop-down arrow of the boxes' lists on the dark panel (12 x 8).
point_entries=("${entries[@]}")
entries=()
mkdir -p "$out/common"
convert -size 12x8 xc:none -fill "$LIGHT" -draw "polygon 1,1 6,7 11,1" "PNG32:$out/common/down-arrow.png"
entries+=("down-arrow")

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  echo '  <qresource prefix="/common">'
  for a in "${entries[@]}"; do echo "    <file alias=\"$a\">pictures/common/$a.png</file>"; done
  echo '  </qresource>'
  echo '  <qresource prefix="/ptz">'
  for a in "${ptz_entries[@]}"; do echo "    <file alias=\"$a\">pictures/ptz/$a.png</file>"; done
  echo '  </qresource>'
  echo '  <qresource prefix="/pointPatro">'
  for a in "${point_entries[@]}"; do echo "    <file alias=\"$a\">pictures/pointPatro/$a.png</file>"; done
  echo '  </qresource>'
  echo '</RCC>'
} > ptz.qrc
