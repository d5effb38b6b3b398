#!/usr/bin/env bash
# Draws the pictures of the input widgets, tab frame, switch and busy indicator.
# Run from anywhere; writes PNG/GIF files beside this script. Needs ImageMagick 6.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
IM=/usr/bin/convert

ACCENT='#4980ff'   # rgb(73,128,255), the highlight of the lists and labels
LIGHT='#c8d2e0'
WHITE='#ffffff'

# Scroll-bar arrows, 8 x 9.
$IM -size 8x9 xc:none -fill "$LIGHT" -draw "polygon 0,2 7,2 3.5,7" down.png
$IM -size 8x9 xc:none -fill "$WHITE" -draw "polygon 0,2 7,2 3.5,7" down_hover.png
$IM -size 8x9 xc:none -fill "$LIGHT" -draw "polygon 0,7 7,7 3.5,2" up.png
$IM -size 8x9 xc:none -fill "$WHITE" -draw "polygon 0,7 7,7 3.5,2" up_hover.png

# Calendar month arrows, 24 x 24, white chevrons.
$IM -size 24x24 xc:none -stroke "$WHITE" -strokewidth 2.5 -fill none \
    -draw "polyline 15,6 9,12 15,18" first-page-white.png
$IM -size 24x24 xc:none -stroke "$WHITE" -strokewidth 2.5 -fill none \
    -draw "polyline 9,6 15,12 9,18" last-page-white.png

# Search and clear (return) pictures for the search button, 35 x 30, icon at the left
# middle so that the button's transparent right part shows nothing.
search() { # colour file
  $IM -size 35x30 xc:none -stroke "$1" -strokewidth 2 -fill none \
      -draw "circle 15,14 15,9" -draw "line 19,18 23,22" "$2"
}
search "$LIGHT" search.png
search "$ACCENT" search_hover.png
ret() { # colour file
  $IM -size 35x30 xc:none -stroke "$1" -strokewidth 2 -fill none \
      -draw "line 11,10 21,20" -draw "line 21,10 11,20" "$2"
}
ret "$LIGHT" return.png
ret "$ACCENT" return_hover.png

# On/off switch, 28 x 28 (the event plan's legend shows them too), in the core pictures'
# blue and grey.
$IM -size 28x28 xc:none -fill '#449aea' -draw "roundrectangle 1,7 26,20 6,6" \
    -fill "$WHITE" -draw "circle 20,14 20,9" PNG32:on.png
$IM -size 28x28 xc:none -fill '#7a8699' -draw "roundrectangle 1,7 26,20 6,6" \
    -fill "$WHITE" -draw "circle 8,14 8,9" PNG32:off.png

# "No data" picture, 140 x 160: a sheet with lines and a dot, for every empty list.
$IM -size 140x160 xc:none -fill none -stroke '#7a8699' -strokewidth 4 \
    -draw "roundrectangle 20,20 120,120 10,10" -draw "line 40,55 100,55" -draw "line 40,75 100,75" \
    -draw "line 40,95 80,95" -stroke none -fill '#c8d3e0' -draw "circle 105,115 105,100" PNG32:nodata.png

# Calendar icon of the time editor, 24 x 24.
$IM -size 24x24 xc:none -stroke "$LIGHT" -strokewidth 1.5 -fill none \
    -draw "roundrectangle 3,5 20,20 2,2" -draw "line 3,9 20,9" \
    -draw "line 7,3 7,7" -draw "line 16,3 16,7" \
    -fill "$LIGHT" -stroke none -draw "rectangle 6,12 8,14" -draw "rectangle 11,12 13,14" \
    -draw "rectangle 15,12 17,14" -draw "rectangle 6,16 8,18" -draw "rectangle 11,16 13,18" rili-icon.png

# Frame of the framed tab widget: 683 x 361 with a 5-pixel border whose pieces are cut at
# fixed offsets (edges from 5, right side from 677/678, bottom from 355/356).
$IM -size 683x361 xc:none -fill '#3a4a63' -draw "rectangle 0,0 682,360" \
    -fill none -stroke '#5e718e' -strokewidth 1 -draw "rectangle 0,0 682,360" \
    -draw "rectangle 4,4 678,356" -fill "$WHITE" -stroke none -draw "rectangle 5,5 677,355" addpage.png

# Busy indicator, 80 x 80, twelve frames of a turning ring of dots.
frames=()
for i in $(seq 0 11); do
  args=()
  for d in $(seq 0 11); do
    a=$(awk -v d="$d" 'BEGIN{print d*30*3.14159265/180}')
    x=$(awk -v a="$a" 'BEGIN{printf "%.1f", 40+28*sin(a)}')
    y=$(awk -v a="$a" 'BEGIN{printf "%.1f", 40-28*cos(a)}')
    age=$(( (i - d + 12) % 12 ))
    # Older dots fade from the accent towards the panel grey (GIF keeps no partial alpha).
    colour=$(awk -v g="$age" 'BEGIN{t=(g>7)?1:g/8; printf "rgb(%d,%d,%d)", 73+(94-73)*t, 128+(113-128)*t, 255+(142-255)*t}')
    args+=(-fill "$colour" -draw "circle $x,$y $x,$(awk -v y="$y" 'BEGIN{print y+5}')")
  done
  f=$(mktemp --suffix=.png)
  $IM -size 80x80 xc:none "${args[@]}" "$f"
  frames+=("$f")
done
$IM -dispose background -delay 8 -loop 0 "${frames[@]}" loopnew.gif
rm -f "${frames[@]}"
