#!/usr/bin/env bash
# Draws the play control pictures shared by the grid's control bar in its playback layout
# and the file player's bar (play, pause, stop, single step, back, speed, sound, save, sync,
# stop all) with ImageMagick in the palette of the core widgets' pictures, and writes
# playctrlbar.qrc. The PNGs are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=pictures
rm -rf "$out"
mkdir -p "$out/playCtrlBar"

# The palette of App/widgets/resources/make_core_pictures.sh.
RECORD='#ff5252'; WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'; DARK='#1e2838'

entries=()
pic() { # alias size draw-args...
  local alias=$1 size=$2; shift 2
  convert -size "$size" xc:none "$@" "PNG32:$out/playCtrlBar/$alias.png"
  entries+=("$alias")
}
# Each picture in three states: normal, hover (lighter) and pressed (blue).
cbar() { # alias size draw-function
  local alias=$1 size=$2 fn=$3
  $fn "$LIGHT"; pic "$alias" "$size" "${A[@]}"
  $fn "$WHITE"; pic "${alias}_hover" "$size" "${A[@]}"
  $fn "$BLUE"; pic "${alias}_pressed" "$size" "${A[@]}"
}

# 24 x 24, scaled by the buttons that show them.
b_play() { A=(-fill "$1" -draw "polygon 7,4 7,20 20,12"); }
b_pause() { A=(-fill "$1" -draw "rectangle 6,4 10,20" -draw "rectangle 14,4 18,20"); }
b_stop() { A=(-fill "$1" -draw "rectangle 5,5 19,19"); }
b_next() { A=(-fill "$1" -draw "polygon 5,5 5,19 15,12" -draw "rectangle 16,5 19,19"); }
b_back() { A=(-fill "$1" -draw "polygon 19,5 19,19 9,12" -draw "rectangle 5,5 8,19"); }
b_add() { A=(-fill "$1" -draw "rectangle 10,5 13,19" -draw "rectangle 4,11 19,14"); }
b_sub() { A=(-fill "$1" -draw "rectangle 4,11 19,14"); }
b_sound() { A=(-fill "$1" -draw "polygon 4,9 8,9 13,4 13,20 8,15 4,15" -fill none -stroke "$1" -strokewidth 2 -draw "arc 10,7 20,17 -60,60"); }
b_mute() { A=(-fill "$1" -draw "polygon 3,9 7,9 12,4 12,20 7,15 3,15" -fill none -stroke "$RECORD" -strokewidth 2 -draw "line 15,9 21,15" -draw "line 21,9 15,15"); }
b_saveas() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "roundrectangle 4,4 20,20 2,2" -draw "rectangle 8,4 16,10" -fill "$1" -stroke none -draw "rectangle 8,14 16,17"); }
b_sync() { A=(-fill none -stroke "$1" -strokewidth 2 -draw "arc 4,4 20,20 200,340" -draw "arc 4,4 20,20 20,160" -fill "$1" -stroke none -draw "polygon 18,6 22,10 17,11" -draw "polygon 6,18 2,14 7,13"); }
cbar play 24x24 b_play
cbar pause 24x24 b_pause
cbar stop 24x24 b_stop
cbar prev 24x24 b_next
cbar back 24x24 b_back
cbar speed-add 24x24 b_add
cbar speed-sub 24x24 b_sub
cbar volume 24x24 b_sound
cbar sound-close 24x24 b_mute
cbar saveas 24x24 b_saveas
cbar synch-play 24x24 b_sync

# 17 x 17 like the grid bar's other right-hand buttons: save the picked local record (a disk
# with an arrow into it) and stop all windows (four small stops).
b_save_local() { A=(-fill "$1" -draw "roundrectangle 1,1 15,15 2,2" -fill "$DARK" -draw "rectangle 4,9 12,14" -fill "$DARK" -draw "polygon 5,2 11,2 8,6"); }
b_stopall() { A=(-fill "$1" -draw "rectangle 1,1 7,7" -draw "rectangle 9,1 15,7" -draw "rectangle 1,9 7,15" -draw "rectangle 9,9 15,15"); }
cbar save_local 17x17 b_save_local
cbar stopall 17x17 b_stopall

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  echo '  <qresource prefix="/playCtrlBar">'
  for alias in "${entries[@]}"; do
    echo "    <file alias=\"$alias\">$out/playCtrlBar/$alias.png</file>"
  done
  echo '  </qresource>'
  echo '</RCC>'
} > playctrlbar.qrc
echo "wrote ${#entries[@]} pictures"
