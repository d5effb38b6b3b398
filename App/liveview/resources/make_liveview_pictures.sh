#!/usr/bin/env bash
# Draws the pictures of the live view (window control bar, grid control bar, on-video
# buttons, PTZ arrows, context menu icons, placeholder) with ImageMagick in the palette of
# the core widgets' pictures, and writes liveview.qrc. The PNGs are committed; run this
# again only to change them. Usage: make_liveview_pictures.sh (from any directory).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=pictures
rm -rf "$out"
mkdir -p "$out"

# The palette of App/widgets/resources/make_core_pictures.sh.
ONLINE='#4fc3f7'; OFFLINE='#7a8699'; PLAY='#3ddc84'; RECORD='#ff5252'; TALK='#ffb74d'
ALARM='#ffd54f'; WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'; DARK='#1e2838'

entries=()
pic() { # prefix alias size draw-args...
  local prefix=$1 alias=$2 size=$3; shift 3
  mkdir -p "$out/$prefix"
  convert -size "$size" xc:none "$@" "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}

# ---- window control bar (22 x 22): off, hover (lighter), on (on a blue plate), on hover ----
mk() { # prefix alias size colour shape
  local prefix=$1 alias=$2 size=$3 c=$4 shape=$5
  case $shape in
    ptz)    pic "$prefix" "$alias" "$size" -fill none -stroke "$c" -strokewidth 2 -draw "circle 11,11 11,4" -fill "$c" -stroke none -draw "polygon 11,1 9,4 13,4" -draw "polygon 11,21 9,18 13,18" -draw "polygon 1,11 4,9 4,13" -draw "polygon 21,11 18,9 18,13" ;;
    record) pic "$prefix" "$alias" "$size" -fill none -stroke "$c" -strokewidth 2 -draw "circle 11,11 11,4" -fill "$RECORD" -stroke none -draw "circle 11,11 11,8" ;;
    capture) pic "$prefix" "$alias" "$size" -fill "$c" -draw "roundrectangle 3,7 18,17 2,2" -draw "rectangle 8,5 13,7" -fill "$DARK" -draw "circle 11,12 11,9" ;;
    replay) pic "$prefix" "$alias" "$size" -fill none -stroke "$c" -strokewidth 2 -draw "arc 4,4 18,18 -60,240" -fill "$c" -stroke none -draw "polygon 3,5 8,5 5,10" -draw "polygon 10,8 10,14 15,11" ;;
    zoom)   pic "$prefix" "$alias" "$size" -fill none -stroke "$c" -strokewidth 2 -draw "circle 9,9 9,4" -draw "line 13,13 19,19" -draw "line 7,9 11,9" -draw "line 9,7 9,11" ;;
    talk)   pic "$prefix" "$alias" "$size" -fill "$c" -draw "roundrectangle 8,3 13,12 2,2" -fill none -stroke "$c" -strokewidth 2 -draw "arc 5,6 16,15 0,180" -draw "line 11,16 11,19" ;;
    soundoff) pic "$prefix" "$alias" "$size" -fill "$c" -draw "polygon 3,8 7,8 12,4 12,18 7,14 3,14" -stroke "$RECORD" -strokewidth 2 -draw "line 14,8 19,14" -draw "line 19,8 14,14" ;;
    soundon) pic "$prefix" "$alias" "$size" -fill "$c" -draw "polygon 3,8 7,8 12,4 12,18 7,14 3,14" -fill none -stroke "$c" -strokewidth 2 -draw "arc 11,6 18,16 -60,60" ;;
  esac
}
for spec in "cloud cloud_select ptz" "record record_select record" "playback playback_select replay" \
            "zoom zoom-select zoom" "talkback talkback_select talk"; do
  set -- $spec
  mk singleCtrlBar "$1" 22x22 "$LIGHT" "$3"
  mk singleCtrlBar "$2" 22x22 "$WHITE" "$3"
done
mk singleCtrlBar screenshort 22x22 "$LIGHT" capture
mk singleCtrlBar screenshort-select 22x22 "$WHITE" capture
mk singleCtrlBar volume_off1 22x22 "$LIGHT" soundoff
mk singleCtrlBar volume_off_hover1 22x22 "$WHITE" soundoff
# "On" pictures: the same symbol on the blue plate.
for spec in "cloud_on ptz" "record_on record" "playback_on replay" "zoom-on zoom" "talkback_on talk" "voice_on soundon"; do
  set -- $spec
  mk singleCtrlBar "$1.tmp" 22x22 "$WHITE" "$2"
  convert -size 22x22 xc:none -fill "$BLUE" -draw "roundrectangle 0,0 21,21 4,4" "$out/singleCtrlBar/$1.tmp.png" -composite "PNG32:$out/singleCtrlBar/$1.png"
  mk singleCtrlBar "$1_hover.tmp" 22x22 "$ALARM" "$2"
  convert -size 22x22 xc:none -fill "$BLUE" -draw "roundrectangle 0,0 21,21 4,4" "$out/singleCtrlBar/$1_hover.tmp.png" -composite "PNG32:$out/singleCtrlBar/$1_hover.png"
  rm -f "$out/singleCtrlBar/$1.tmp.png" "$out/singleCtrlBar/$1_hover.tmp.png"
done
# The .tmp entries were only steps; the finished pictures get their names here.
entries=($(printf '%s\n' "${entries[@]}" | grep -v '\.tmp|'))
for base in cloud_on record_on playback_on talkback_on; do
  entries+=("singleCtrlBar|$base|$out/singleCtrlBar/$base.png")
  cp "$out/singleCtrlBar/${base}_hover.png" "$out/singleCtrlBar/${base}_select.png"
  entries+=("singleCtrlBar|${base}_select|$out/singleCtrlBar/${base}_select.png")
  rm -f "$out/singleCtrlBar/${base}_hover.png"
done
entries+=("singleCtrlBar|zoom-on|$out/singleCtrlBar/zoom-on.png")
mv "$out/singleCtrlBar/zoom-on_hover.png" "$out/singleCtrlBar/zoom-on-select.png"
entries+=("singleCtrlBar|zoom-on-select|$out/singleCtrlBar/zoom-on-select.png")
entries+=("singleCtrlBar|voice_on|$out/singleCtrlBar/voice_on.png")
entries+=("singleCtrlBar|voice_on_hover|$out/singleCtrlBar/voice_on_hover.png")

# ---- on-video buttons and PTZ arrows ----
pic singleScreen max 25x20 -fill '#00000066' -draw "roundrectangle 2,1 22,18 3,3" -fill none -stroke "$WHITE" -strokewidth 2 -draw "rectangle 7,5 17,14"
pic singleScreen returnmax 25x20 -fill '#00000066' -draw "roundrectangle 2,1 22,18 3,3" -fill none -stroke "$WHITE" -strokewidth 2 -draw "rectangle 9,7 15,12" -draw "line 6,4 9,7" -draw "line 18,4 15,7"
# The capture flash (":/singleScreen/captureflash") is a core picture (App/widgets/resources).
arrow() { # alias colour polygon
  pic singleScreen "$1" 22x22 -fill '#00000066' -draw "circle 11,11 11,1" -fill "$2" -draw "polygon $3"
}
for state in "" -hover; do
  c=$LIGHT; [ -n "$state" ] && c=$ONLINE
  arrow "u$state" "$c" "11,4 17,14 5,14"
  arrow "d$state" "$c" "11,18 17,8 5,8"
  arrow "l$state" "$c" "4,11 14,5 14,17"
  arrow "r$state" "$c" "18,11 8,5 8,17"
  arrow "lu$state" "$c" "5,5 16,7 7,16"
  arrow "ld$state" "$c" "5,17 7,6 16,15"
  arrow "ru$state" "$c" "17,5 6,7 15,16"
  arrow "rd$state" "$c" "17,17 15,6 6,15"
done
# The 3D positioning pointer (":/ptz/position") is the PTZ panel's (ptz/resources).

# ---- the empty window's placeholder: a camera in a screen ----
pic common video_in_screen 160x120 -fill '#2a3850' -draw "roundrectangle 10,10 150,100 8,8" -fill "$OFFLINE" -draw "roundrectangle 45,40 100,75 5,5" -draw "polygon 100,52 120,42 120,73 100,63" -draw "rectangle 70,100 90,108" -draw "rectangle 55,108 105,112"

# ---- grid control bar ----
split_pic() { # count rows cols (as a little grid; for 6 and 8 a big window and small ones)
  local n=$1 state=$2 c=$LIGHT args=()
  [ "$state" = hover ] && c=$ONLINE
  args=(-fill none -stroke "$c" -strokewidth 1 -draw "rectangle 2,1 21,17")
  case $n in
    1) ;;
    6) args+=(-draw "line 15,1 15,17" -draw "line 2,12 21,12" -draw "line 15,6 21,6" -draw "line 8,12 8,17") ;;
    8) args+=(-draw "line 16,1 16,17" -draw "line 2,13 21,13" -draw "line 16,5 21,5" -draw "line 16,9 21,9" -draw "line 7,13 7,17" -draw "line 11,13 11,17") ;;
    *) local k i x y; case $n in 4) k=2;; 9) k=3;; 16) k=4;; 25) k=5;; 36) k=6;; 64) k=8;; esac
       for ((i = 1; i < k; i++)); do
         x=$((2 + 19 * i / k)); y=$((1 + 16 * i / k))
         args+=(-draw "line $x,1 $x,17" -draw "line 2,$y 21,$y")
       done ;;
  esac
  pic realCtrlBar "spt$n-$state" 24x19 "${args[@]}"
}
for n in 1 4 6 8 9 16 25 36 64; do split_pic $n normal; split_pic $n hover; done
pic realCtrlBar self-normal 24x19 -fill none -stroke "$LIGHT" -draw "rectangle 2,1 21,17" -draw "line 9,1 9,17" -draw "line 9,9 21,9" -fill "$LIGHT" -stroke none -draw "rectangle 3,2 8,16"
pic realCtrlBar self-hover 24x19 -fill none -stroke "$ONLINE" -draw "rectangle 2,1 21,17" -draw "line 9,1 9,17" -draw "line 9,9 21,9" -fill "$ONLINE" -stroke none -draw "rectangle 3,2 8,16"
for state in "" _hover _press; do
  c=$LIGHT; [ "$state" = _hover ] && c=$WHITE; [ "$state" = _press ] && c=$BLUE
  pic realCtrlBar "save$state" 17x17 -fill "$c" -draw "roundrectangle 1,1 15,15 2,2" -fill "$DARK" -draw "rectangle 4,2 12,6" -draw "rectangle 4,10 12,14"
  pic realCtrlBar "seq$state" 17x17 -fill none -stroke "$c" -strokewidth 2 -draw "arc 2,2 14,14 -30,300" -fill "$c" -stroke none -draw "polygon 15,2 15,8 10,6"
  pic realCtrlBar "seqstop$state" 17x17 -fill "$c" -draw "roundrectangle 2,2 14,14 2,2" -fill "$RECORD" -draw "rectangle 5,5 11,11"
  pic realCtrlBar "max$state" 17x17 -fill none -stroke "$c" -strokewidth 2 -draw "polyline 1,6 1,1 6,1" -draw "polyline 10,1 15,1 15,6" -draw "polyline 1,10 1,15 6,15" -draw "polyline 10,15 15,15 15,10"
  pic realCtrlBar "min$state" 17x17 -fill none -stroke "$c" -strokewidth 2 -draw "polyline 1,6 6,6 6,1" -draw "polyline 10,1 10,6 15,6" -draw "polyline 1,10 6,10 6,15" -draw "polyline 10,15 10,10 15,10"
done
pic realCtrlBar down_arrow1 10x6 -fill "$LIGHT" -draw "polygon 0,0 9,0 5,5"
pic realCtrlBar down_arrow_hover1 10x6 -fill "$WHITE" -draw "polygon 0,0 9,0 5,5"

# ---- context menu icons (16 x 16); "_select" marks an entry that is on ----
menu() { pic contextMenu "$1" 16x16 "${@:2}"; }
menu stopall -fill "$RECORD" -draw "rectangle 2,2 7,7" -draw "rectangle 9,2 14,7" -draw "rectangle 2,9 7,14" -draw "rectangle 9,9 14,14"
menu stopcur -fill "$RECORD" -draw "roundrectangle 3,3 13,13 2,2"
menu switch -fill none -stroke "$BLUE" -strokewidth 2 -draw "line 2,5 12,5" -draw "line 4,11 14,11" -fill "$BLUE" -stroke none -draw "polygon 11,2 15,5 11,8" -draw "polygon 5,8 1,11 5,14"
menu capture -fill "$OFFLINE" -draw "roundrectangle 1,4 14,13 2,2" -draw "rectangle 5,2 10,4" -fill "$WHITE" -draw "circle 8,9 8,6"
for state in "" _select; do
  c=$OFFLINE; [ -n "$state" ] && c=$BLUE
  menu "record$state" -fill none -stroke "$c" -strokewidth 2 -draw "circle 8,8 8,2" -fill "$RECORD" -stroke none -draw "circle 8,8 8,5"
  menu "playback$state" -fill none -stroke "$c" -strokewidth 2 -draw "arc 2,2 14,14 -60,240" -fill "$c" -stroke none -draw "polygon 7,5 7,11 11,8"
  menu "cloud$state" -fill none -stroke "$c" -strokewidth 2 -draw "circle 8,8 8,4" -fill "$c" -stroke none -draw "polygon 8,0 6,2 10,2" -draw "polygon 8,15 6,13 10,13" -draw "polygon 0,8 2,6 2,10" -draw "polygon 15,8 13,6 13,10"
  menu "electronic$state" -fill none -stroke "$c" -strokewidth 2 -draw "circle 6,6 6,2" -draw "line 9,9 14,14"
  menu "talkback$state" -fill "$c" -draw "roundrectangle 5,1 10,9 2,2" -fill none -stroke "$c" -strokewidth 1 -draw "arc 3,4 12,12 0,180" -draw "line 8,12 8,15"
done
menu fullscreen -fill none -stroke "$OFFLINE" -strokewidth 2 -draw "polyline 1,5 1,1 5,1" -draw "polyline 10,1 14,1 14,5" -draw "polyline 1,10 1,14 5,14" -draw "polyline 10,14 14,14 14,10"
menu quitfullscreen -fill none -stroke "$BLUE" -strokewidth 2 -draw "polyline 1,5 5,5 5,1" -draw "polyline 10,1 10,5 14,5" -draw "polyline 1,10 5,10 5,14" -draw "polyline 10,14 10,10 14,10"
menu ivsenable -fill none -stroke "$PLAY" -strokewidth 2 -draw "rectangle 2,3 13,12" -draw "line 2,12 13,3"
menu ivsdisenable -fill none -stroke "$OFFLINE" -strokewidth 2 -draw "rectangle 2,3 13,12" -stroke "$RECORD" -draw "line 2,3 13,12"

# The page's title band takes its return button (":/sysButton/returntowidget") from the core
# pictures (App/widgets/resources).

# The resource file, one prefix per picture group.
{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | sort -u | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > liveview.qrc
echo "wrote $(printf '%s\n' "${entries[@]}" | sort -u | wc -l) pictures"
