#!/usr/bin/env bash
# Draws the pictures of the event pages (cards, level icons, handling form, history pager)
# with ImageMagick in the palette of the core widgets' pictures and writes
# event_pictures.qrc. The PNGs are committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=pictures
rm -rf "$out"
mkdir -p "$out"

# The core widgets' palette, and the four alarm-level colours.
ONLINE='#4fc3f7'; OFFLINE='#7a8699'; PLAY='#3ddc84'; RECORD='#ff5252'; ALARM='#ffd54f'
WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'; DARK='#1e2838'
declare -A LEVEL=([green]='#34B133' [yellow]='#FAAC0C' [orange]='#FF6E00' [red]='#FE0000')

entries=()
pic() { # prefix alias size draw-args...
  local prefix=$1 alias=$2 size=$3; shift 3
  mkdir -p "$out/$prefix"
  convert -size "$size" xc:none "$@" -define png:exclude-chunks=date,time "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}

# Event icons (24 x 24): a disc in the level's colour with the family's glyph.
glyph() {
  case $1 in
    vlost) A=(-stroke "$WHITE" -strokewidth 2 -draw "line 7,7 17,17" -draw "line 17,7 7,17") ;;
    mdetect) A=(-fill "$WHITE" -draw "roundrectangle 5,8 14,16 2,2" -draw "polygon 15,10 19,8 19,16 15,14") ;;
    outalarm) A=(-fill "$WHITE" -draw "polygon 12,5 19,18 5,18" -fill "$DARK" -draw "rectangle 11,9 12,14" -draw "rectangle 11,16 12,17") ;;
    diskfull) A=(-fill "$WHITE" -draw "roundrectangle 6,6 18,18 2,2" -fill "$DARK" -draw "rectangle 8,12 16,16") ;;
    diskerror) A=(-fill "$WHITE" -draw "roundrectangle 6,6 18,18 2,2" -stroke "$DARK" -strokewidth 2 -draw "line 9,9 15,15" -draw "line 15,9 9,15") ;;
    disconnect) A=(-stroke "$WHITE" -strokewidth 2 -draw "line 5,12 10,12" -draw "line 14,12 19,12" -draw "line 10,8 10,16" -draw "line 14,8 14,16") ;;
    atm) A=(-fill "$WHITE" -draw "rectangle 6,6 18,18" -fill "$DARK" -draw "rectangle 8,9 16,11") ;;
    face) A=(-fill "$WHITE" -draw "circle 12,12 12,6" -fill "$DARK" -draw "circle 10,11 10,10" -draw "circle 14,11 14,10" -draw "rectangle 10,15 14,15") ;;
    bound) A=(-fill none -stroke "$WHITE" -strokewidth 2 -draw "rectangle 6,6 18,18" -draw "line 12,4 12,20") ;;
    *) A=(-fill "$WHITE" -draw "rectangle 11,6 13,14" -draw "rectangle 11,16 13,18") ;;
  esac
}
for base in vlost mdetect outalarm diskfull diskerror disconnect atm face bound event; do
  for level in green yellow orange red; do
    glyph "$base"
    pic event "$base-$level-small" 24x24 -fill "${LEVEL[$level]}" -draw "circle 12,12 12,1" "${A[@]}"
  done
done

# The card's placeholder picture, tab button and the checked tab's arrow, the play button.
convert -size 320x180 gradient:"$DARK"-'#2a3850' -fill "$OFFLINE" -draw "roundrectangle 110,50 190,120 8,8" \
  -draw "polygon 195,70 225,55 225,115 195,100" -fill "$LIGHT" -draw "circle 150,85 150,72" -define png:exclude-chunks=date,time "PNG32:$out/alarm-test.png"
entries+=("event|alarm-test|$out/alarm-test.png")
pic event tab 96x30 -fill '#2a3850' -draw "rectangle 0,0 95,29"
pic event tab_hover 96x30 -fill '#34476a' -draw "rectangle 0,0 95,29"
pic event event-uparrow 12x6 -fill "$BLUE" -draw "polygon 0,5 6,0 11,5"
pic event play 48x48 -fill '#00000080' -draw "circle 24,24 24,2" -fill "$WHITE" -draw "polygon 18,14 18,34 35,24"

# Card, form and table pictures.
pic common gflag 16x18 -fill "$RECORD" -draw "polygon 3,2 14,5 3,9" -fill "$LIGHT" -draw "rectangle 2,1 3,17"
pic common emailDown 12x8 -fill "$WHITE" -draw "polygon 1,1 11,1 6,7"
pic common add-address 16x16 -fill "$BLUE" -draw "circle 8,8 8,1" -fill "$WHITE" -draw "rectangle 7,4 8,12" -draw "rectangle 4,7 12,8"
pic common capture 24x24 -fill "$LIGHT" -draw "roundrectangle 2,6 21,19 2,2" -draw "rectangle 8,3 15,6" -fill "$DARK" -draw "circle 12,12 12,8"
pic common save 24x24 -fill "$LIGHT" -draw "rectangle 3,18 20,20" -draw "rectangle 10,3 13,13" -draw "polygon 6,11 17,11 12,16"
pic common rec 20x20 -fill "$RECORD" -draw "circle 10,10 10,3"
pic common radio_normal 14x14 -fill none -stroke "$LIGHT" -draw "circle 7,7 7,1"
pic common radio_checked 14x14 -fill none -stroke "$BLUE" -draw "circle 7,7 7,1" -fill "$BLUE" -stroke none -draw "circle 7,7 7,4"
pic common dispose 18x18 -fill "$PLAY" -draw "roundrectangle 1,1 16,16 3,3" -fill none -stroke "$WHITE" -strokewidth 2 -draw "polyline 4,9 7,12 13,5"
pic common dispose-gray 18x18 -fill "$OFFLINE" -draw "roundrectangle 1,1 16,16 3,3" -fill none -stroke "$LIGHT" -strokewidth 2 -draw "polyline 4,9 7,12 13,5"
pic common pentagram 18x18 -fill "$ALARM" -draw "polygon 9,1 11,7 17,7 12,11 14,17 9,13 4,17 6,11 1,7 7,7"
pic common pentagram-gray 18x18 -fill "$OFFLINE" -draw "polygon 9,1 11,7 17,7 12,11 14,17 9,13 4,17 6,11 1,7 7,7"
pic common first-page 24x24 -fill "$LIGHT" -draw "rectangle 6,6 7,17" -draw "polygon 17,6 9,12 17,17"
pic common prev-page 24x24 -fill "$LIGHT" -draw "polygon 15,6 7,12 15,17"
pic common next-page 24x24 -fill "$LIGHT" -draw "polygon 9,6 17,12 9,17"
pic common last-page 24x24 -fill "$LIGHT" -draw "polygon 7,6 15,12 7,17" -draw "rectangle 16,6 17,17"
# The capture flash (":/singleScreen/captureflash") and the return button
# (":/sysButton/returntowidget") are shared with other pages: core pictures (App/widgets/resources).

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > event_pictures.qrc
echo "wrote ${#entries[@]} pictures"
