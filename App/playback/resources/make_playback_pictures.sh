#!/usr/bin/env bash
# Draws the pictures of the playback page (time-line tool bar, section arrows, cut cursors,
# the detached page's return and restore buttons) with ImageMagick in the palette of the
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

# Buttons of the detached page with another skin (30 x 30), and the play-back tile icon.
for state in "" _hover _pressed; do
  c=$LIGHT; [ "$state" = _hover ] && c=$WHITE; [ "$state" = _pressed ] && c=$BLUE
  pic skin_sysButton "dragreturn$state" 30x30 -fill none -stroke "$c" -strokewidth 2 -draw "polyline 10,9 5,14 10,19" -draw "polyline 5,14 20,14 24,18 24,23"
  pic skin_sysButton "restore$state" 30x30 -fill none -stroke "$c" -strokewidth 2 -draw "rectangle 7,11 19,23" -draw "polyline 11,7 23,7 23,19"
  pic skin_sysButton "max$state" 30x30 -fill none -stroke "$c" -strokewidth 2 -draw "rectangle 7,7 23,23"
done
pic playback nofile 64x64 -fill none -stroke "$OFFLINE" -strokewidth 3 -draw "roundrectangle 8,12 56,52 4,4" -fill "$RECORD" -stroke none -draw "polygon 26,22 26,42 42,32"

# The playback layout of the grid's control bar (24 x 24, three states).
bar() { # alias draw-function
  local alias=$1 fn=$2
  $fn "$LIGHT"; pic playbackCtrlBar "$alias" 24x24 "${A[@]}"
  $fn "$WHITE"; pic playbackCtrlBar "${alias}_hover" 24x24 "${A[@]}"
  $fn "$BLUE"; pic playbackCtrlBar "${alias}_pressed" 24x24 "${A[@]}"
}
b_play() { A=(-fill "$1" -draw "polygon 7,4 7,20 20,12"); }
b_pause() { A=(-fill "$1" -draw "rectangle 6,4 10,20" -draw "rectangle 14,4 18,20"); }
b_stop() { A=(-fill "$1" -draw "rectangle 5,5 19,19"); }
b_slow() { A=(-fill "$1" -draw "polygon 12,5 12,19 4,12" -draw "polygon 20,5 20,19 12,12"); }
b_fast() { A=(-fill "$1" -draw "polygon 4,5 4,19 12,12" -draw "polygon 12,5 12,19 20,12"); }
b_normal() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "circle 12,12 12,4" -fill "$1" -stroke none -draw "polygon 10,8 10,16 16,12"); }
b_next() { A=(-fill "$1" -draw "polygon 5,5 5,19 15,12" -draw "rectangle 16,5 19,19"); }
b_back() { A=(-fill "$1" -draw "polygon 19,5 19,19 9,12" -draw "rectangle 5,5 8,19"); }
b_sync() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "arc 4,4 20,20 200,340" -draw "arc 4,4 20,20 20,160" -fill "$1" -stroke none -draw "polygon 18,6 22,10 17,11" -draw "polygon 6,18 2,14 7,13"); }
b_stopall() { A=(-fill "$1" -draw "rectangle 3,3 10,10" -draw "rectangle 14,3 21,10" -draw "rectangle 3,14 10,21" -draw "rectangle 14,14 21,21"); }
b_sound() { A=(-fill "$1" -draw "polygon 4,9 8,9 13,4 13,20 8,15 4,15" -fill none -stroke "$1" -strokewidth 2 -draw "arc 10,7 20,17 -60,60"); }
bar play b_play
bar pause b_pause
bar stop b_stop
bar slow b_slow
bar fast b_fast
bar normal b_normal
bar stepnext b_next
bar stepback b_back
bar sync b_sync
bar stopall b_stopall
bar sound b_sound
b_save() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "roundrectangle 4,4 20,20 2,2" -draw "rectangle 8,4 16,10" -fill "$1" -stroke none -draw "rectangle 8,14 16,17"); }
bar save b_save

# The control bar of the file player (24 x 24, three states).
cbar() { # alias draw-function
  local alias=$1 fn=$2
  $fn "$LIGHT"; pic playCtrlBar "$alias" 24x24 "${A[@]}"
  $fn "$WHITE"; pic playCtrlBar "${alias}_hover" 24x24 "${A[@]}"
  $fn "$BLUE"; pic playCtrlBar "${alias}_pressed" 24x24 "${A[@]}"
}
b_mute() { A=(-fill "$1" -draw "polygon 3,9 7,9 12,4 12,20 7,15 3,15" -fill none -stroke "$RECORD" -strokewidth 2 -draw "line 15,9 21,15" -draw "line 21,9 15,15"); }
b_add() { A=(-fill "$1" -draw "rectangle 10,5 13,19" -draw "rectangle 4,11 19,14"); }
b_sub() { A=(-fill "$1" -draw "rectangle 4,11 19,14"); }
b_saveas() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "roundrectangle 4,4 20,20 2,2" -draw "rectangle 8,4 16,10" -fill "$1" -stroke none -draw "rectangle 8,14 16,17"); }
cbar play b_play
cbar pause b_pause
cbar stop b_stop
cbar prev b_next
cbar back b_back
cbar speed-add b_add
cbar speed-sub b_sub
cbar volume b_sound
cbar sound-close b_mute
cbar saveas b_saveas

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
