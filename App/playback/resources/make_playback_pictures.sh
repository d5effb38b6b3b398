#!/usr/bin/env bash
# Draws the pictures of the playback page (time-line tool bar, section arrows, cut cursors,
# the download window's lists) with ImageMagick in the palette of the
# core widgets (App/widgets/resources/make_core_pictures.sh) and writes playback.qrc. The
# PNGs are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=pictures
rm -rf "$out"
mkdir -p "$out"

# The palette of the core widgets.
PLAY='#3ddc84'; RECORD='#ff5252'; WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'
OFFLINE='#7a8699'

entries=()
pic() { # prefix alias size draw-args...
  local prefix=$1 alias=$2 size=$3; shift 3
  mkdir -p "$out/$prefix"
  convert -size "$size" xc:none "$@" "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}
# Each tool-bar picture in three states: normal, hover and pressed.
states() { # alias draw-function
  local alias=$1 fn=$2
  $fn "$LIGHT"; pic iconButton "$alias" 24x22 "${A[@]}"
  $fn "$WHITE"; pic iconButton "${alias}_hover" 24x22 "${A[@]}"
  $fn "$BLUE"; pic iconButton "${alias}_pressed" 24x22 "${A[@]}"
}
expand() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "circle 10,10 10,4" -draw "line 14,14 20,20" -draw "line 7,10 13,10" -draw "line 10,7 10,13"); }
collapse() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "circle 10,10 10,4" -draw "line 14,14 20,20" -draw "line 7,10 13,10"); }
left() { A=(-fill "$1" -draw "polygon 4,11 12,4 12,18" -draw "rectangle 12,9 20,13"); }
right() { A=(-fill "$1" -draw "polygon 20,11 12,4 12,18" -draw "rectangle 4,9 12,13"); }
mark() { A=(-fill "$1" -draw "rectangle 6,3 8,20" -draw "polygon 8,3 19,7 8,11"); }
scissors() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "circle 7,16 7,13" -draw "circle 17,16 17,13" -draw "line 9,14 17,3" -draw "line 15,14 7,3"); }
save() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "line 12,3 12,14" -draw "polyline 7,10 12,15 17,10" -draw "line 5,19 19,19"); }
states axis-expand expand
states axis-collapse collapse
states axis-left left
states axis-right right
states topmost mark
states jianqie scissors
states cunchu save

# Section-title arrows (16 x 16).
for state in "" _hover _pressed; do
  c=$LIGHT; [ "$state" = _hover ] && c=$WHITE; [ "$state" = _pressed ] && c=$BLUE
  pic iconButton "icon-up$state" 16x16 -fill "$c" -draw "polygon 3,11 8,5 13,11"
  pic iconButton "icon-down$state" 16x16 -fill "$c" -draw "polygon 3,5 8,11 13,5"
done

# Cut cursors (32 x 32): open and closed scissors.
pic common cut-open 32x32 -fill none -stroke "$WHITE" -strokewidth 2 -draw "circle 10,24 10,20" -draw "circle 22,24 22,20" -draw "line 12,21 24,4" -draw "line 20,21 8,4"
pic common cut-down 32x32 -fill none -stroke "$PLAY" -strokewidth 2 -draw "circle 10,24 10,20" -draw "circle 22,24 22,20" -draw "line 12,21 17,6" -draw "line 20,21 15,6"

# The play-back tile icon. The detached page's return, maximise and restore buttons with
# another skin (":/skin_sysButton/") are every detached page's: core pictures
# (App/widgets/resources/make_core_pictures.sh).
pic playback nofile 64x64 -fill none -stroke "$OFFLINE" -strokewidth 3 -draw "roundrectangle 8,12 56,52 4,4" -fill "$RECORD" -stroke none -draw "polygon 26,22 26,42 42,32"

# The play control pictures (:/playCtrlBar/) are the live view's: the grid's control bar
# and the file player share them (App/liveview/resources/playctrlbar).

# The download window's lists (row buttons 18 x 16 in three states, flags 24 x 24).
dl() { # alias draw-function
  local alias=$1 fn=$2
  $fn "$LIGHT"; pic download "$alias" 18x16 "${A[@]}"
  $fn "$WHITE"; pic download "${alias}_hover" 18x16 "${A[@]}"
  $fn "$BLUE"; pic download "${alias}_pressed" 18x16 "${A[@]}"
}
d_start() { A=(-fill "$1" -draw "polygon 5,2 5,14 14,8"); }
d_save() { A=(-fill none -stroke "$1" -strokewidth 1 -draw "polyline 1,4 6,4 8,6 16,6 16,14 1,14 1,4"); }
d_delete() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "line 4,3 13,12" -draw "line 13,3 4,12"); }
d_clear() { A=(-fill none -stroke "$1" -strokewidth 1 -draw "rectangle 4,4 13,14" -draw "line 2,3 15,3" -draw "line 7,1 10,1" -draw "line 7,6 7,12" -draw "line 10,6 10,12"); }
dl start d_start
dl save d_save
dl delete d_delete
dl clear d_clear
pic download ok 16x16 -fill "$PLAY" -draw "circle 8,8 8,1" -fill none -stroke "$WHITE" -strokewidth 2 -draw "polyline 4,8 7,11 12,5"
pic download videoflag 24x24 -fill none -stroke "$LIGHT" -strokewidth 2 -draw "roundrectangle 2,5 16,19 2,2" -fill "$LIGHT" -stroke none -draw "polygon 17,9 22,6 22,18 17,15" -fill "$PLAY" -draw "polygon 7,9 7,15 12,12"

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > playback.qrc
echo "wrote ${#entries[@]} pictures"
