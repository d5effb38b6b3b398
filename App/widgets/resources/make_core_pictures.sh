#!/usr/bin/env bash
# Draws the pictures of the core widgets (device trees, bars, message box, popups, lock
# screen) with ImageMagick and writes widgets_core.qrc. The PNGs are committed; run this
# again only to change them. Usage: make_core_pictures.sh (from any directory).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=core
rm -rf "$out"
mkdir -p "$out"

# One palette for all pictures.
ONLINE='#4fc3f7'; OFFLINE='#7a8699'; PLAY='#3ddc84'; RECORD='#ff5252'; TALK='#ffb74d'
INMAP='#b388ff'; ALARM='#ffd54f'; WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'; DARK='#1e2838'

entries=()
pic() { # prefix alias size draw-args...
  local prefix=$1 alias=$2 size=$3; shift 3
  mkdir -p "$out/$prefix"
  convert -size "$size" xc:none "$@" "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}
# Helpers fill the array A with drawing arguments; callers splice "${A[@]}" into pic.
camera() { # colour: a camera body with its lens cone
  A=(-fill "$1" -draw "roundrectangle 1,4 10,12 2,2" -draw "polygon 11,6 15,4 15,12 11,10")
}

# Channel state icons (16 x 16).
camera "$ONLINE"
pic deviceTree channel 16x16 "${A[@]}"
camera "$OFFLINE"
pic deviceTree channel_offline 16x16 "${A[@]}"
camera "$PLAY"
pic deviceTree play 16x16 "${A[@]}" -fill "$WHITE" -draw "polygon 4,6 4,10 8,8"
camera "$ONLINE"
pic deviceTree record 16x16 "${A[@]}" -fill "$RECORD" -draw "circle 5,8 5,5"
camera "$ONLINE"
pic deviceTree istalk 16x16 "${A[@]}" -fill "$TALK" -draw "roundrectangle 4,1 7,7 1,1" -draw "rectangle 5,8 6,10"
pic deviceTree channel_inmap 16x16 -fill "$INMAP" -draw "circle 8,6 8,1" -draw "polygon 4,8 12,8 8,15" -fill "$WHITE" -draw "circle 8,6 8,4"
pic common alarm_channel 16x16 -fill "$ALARM" -draw "polygon 8,1 15,14 1,14" -fill "$DARK" -draw "rectangle 7,5 8,10" -draw "rectangle 7,12 8,13"

# Devices, groups and roots (16 x 16).
device() { A=(-fill "$1" -draw "roundrectangle 1,4 14,12 2,2" -fill "$DARK" -draw "rectangle 3,7 8,9" -fill "$2" -draw "circle 12,8 12,7"); }
device "$ONLINE" "$PLAY"
pic deviceTree device 16x16 "${A[@]}"
device "$OFFLINE" "$OFFLINE"
pic deviceTree device_offline 16x16 "${A[@]}"
pic deviceTree device_face 16x16 -fill "$ONLINE" -draw "circle 8,8 8,1" -fill "$DARK" -draw "circle 5,6 5,5" -draw "circle 11,6 11,5" -draw "roundrectangle 5,10 11,11 1,1"
pic deviceTree group 16x16 -fill "$ALARM" -draw "polygon 1,3 6,3 8,5 15,5 15,13 1,13" -fill '#e6b800' -draw "rectangle 1,6 15,13"
pic deviceTree device_p2p 16x16 -fill "$LIGHT" -draw "circle 5,10 5,6" -draw "circle 10,8 10,3" -draw "circle 12,11 12,8" -draw "rectangle 5,10 12,14"
pic deviceTree device_local 16x16 -fill "$LIGHT" -draw "roundrectangle 1,2 14,11 1,1" -fill "$DARK" -draw "rectangle 3,4 12,9" -fill "$LIGHT" -draw "rectangle 6,12 9,13" -draw "rectangle 4,14 11,14"

# Branch lines and arrows of the trees.
pic deviceTree vline 20x20 -fill "$OFFLINE" -draw "rectangle 9,0 9,19"
pic deviceTree more 20x20 -fill "$OFFLINE" -draw "rectangle 9,0 9,19" -draw "rectangle 9,10 19,10"
pic deviceTree end 20x20 -fill "$OFFLINE" -draw "rectangle 9,0 9,10" -draw "rectangle 9,10 19,10"
pic deviceTree closed 9x9 -fill "$LIGHT" -draw "polygon 2,0 7,4 2,8"
pic deviceTree open 9x9 -fill "$LIGHT" -draw "polygon 0,2 8,2 4,7"
# The search and return pictures, the vertical scroll arrows and the popup shadow
# (":/resourceManage/addpage") come with the input widgets' pictures (widgets_input.qrc).

# Check boxes and scroll-bar arrows.
pic common checkbox 14x14 -fill none -stroke "$LIGHT" -draw "rectangle 1,1 12,12"
pic common checkbox_checked 14x14 -fill "$BLUE" -stroke "$BLUE" -draw "rectangle 1,1 12,12" -fill none -stroke "$WHITE" -strokewidth 2 -draw "polyline 3,7 6,10 11,4"
pic common checkbox_indeterm 14x14 -fill none -stroke "$BLUE" -draw "rectangle 1,1 12,12" -fill "$BLUE" -stroke none -draw "rectangle 4,4 9,9"
arrow() { A=(-fill "$1" -draw "$2"); }
for state in "" _hover; do
  c=$OFFLINE; [ -n "$state" ] && c=$LIGHT
  arrow "$c" "polygon 6,0 2,4 6,7"
  pic common "left$state" 9x8 "${A[@]}"
  arrow "$c" "polygon 2,0 6,4 2,7"
  pic common "right$state" 9x8 "${A[@]}"
done

# System buttons.
cross() { # colour, low, high
  A=(-stroke "$1" -strokewidth 2 -draw "line $2,$2 $3,$3" -draw "line $3,$2 $2,$3")
}
cross "$LIGHT" 5 24
pic sysButton close 30x30 "${A[@]}"
cross "$WHITE" 5 24
pic sysButton close_hover 30x30 -fill "$RECORD" -draw "roundrectangle 0,0 29,29 3,3" "${A[@]}"
cross "$WHITE" 5 24
pic sysButton close_pressed 30x30 -fill '#c62828' -draw "roundrectangle 0,0 29,29 3,3" "${A[@]}"
cross "$WHITE" 3 8
pic sysButton exit 12x12 -fill "$RECORD" -draw "circle 6,6 6,0" "${A[@]}"
pic sysButton exit-hover 12x12 -fill '#ff1744' -draw "circle 6,6 6,0" -stroke "$WHITE" -strokewidth 2 -draw "line 3,3 8,8" -draw "line 8,3 3,8"
pic sysButton exit-pressed 12x12 -fill '#c62828' -draw "circle 6,6 6,0" -stroke "$WHITE" -strokewidth 2 -draw "line 3,3 8,8" -draw "line 8,3 3,8"
speaker() { A=(-fill "$1" -draw "polygon 4,9 8,9 13,5 13,19 8,15 4,15"); }
for state in "" _hover _pressed; do
  c=$LIGHT; [ "$state" = _hover ] && c=$WHITE; [ "$state" = _pressed ] && c=$BLUE
  speaker "$c"
  pic sysButton "sound$state" 24x24 "${A[@]}" -fill none -stroke "$c" -strokewidth 2 -draw "arc 12,7 20,17 -60,60"
  speaker "$c"
  pic sysButton "close-sound$state" 24x24 "${A[@]}" -stroke "$RECORD" -strokewidth 2 -draw "line 15,9 21,15" -draw "line 21,9 15,15"
done
cross "$WHITE" 6 14
pic singleScreen close 20x20 -fill '#00000066' -draw "circle 10,10 10,2" "${A[@]}"

# Table row operations (16 x 16, with hover and pressed variants).
for state in "" _hover _press; do
  c=$LIGHT; [ "$state" = _hover ] && c=$WHITE; [ "$state" = _press ] && c=$BLUE
  pic resourceManage "delete$state" 16x16 -fill "$c" -draw "rectangle 3,5 12,14" -draw "rectangle 2,3 13,4" -draw "rectangle 6,1 9,2"
  pic resourceManage "modify$state" 16x16 -fill "$c" -draw "polygon 2,14 3,10 11,2 14,5 6,13" -fill "$DARK" -draw "line 4,11 5,12"
  pic resourceManage "setting$state" 16x16 -fill "$c" -draw "circle 8,8 8,1" -fill "$DARK" -draw "circle 8,8 8,5"
  pic resourceManage "upgrade$state" 16x16 -fill "$c" -draw "polygon 8,1 14,8 10,8 10,14 6,14 6,8 2,8"
done

# Drop shadows: a 5-pixel frame fading outwards around a transparent body.
shadow() { # width height
  local w=$1 h=$2 i
  local alphas=(0.05 0.12 0.19 0.26 0.33)
  A=()
  for i in 0 1 2 3 4; do
    A+=(-fill none -stroke "rgba(0,0,0,${alphas[$i]})" -draw "rectangle $i,$i $((w - 1 - i)),$((h - 1 - i))")
  done
}
shadow 210 143
pic background shadow 210x143 "${A[@]}"

# Bar background, lock and picture placeholder.
mkdir -p "$out/background"
convert -size 200x40 gradient:'#2a3850'-'#1e2838' "PNG32:$out/background/btm_bg_content.png"
entries+=("background|btm_bg_content|$out/background/btm_bg_content.png")
pic lock lock_2 64x64 -fill none -stroke "$LIGHT" -strokewidth 6 -draw "arc 18,6 46,38 180,360" -stroke none -fill "$BLUE" -draw "roundrectangle 12,26 52,58 6,6" -fill "$WHITE" -draw "circle 32,40 32,36" -draw "rectangle 30,40 34,50"
pic compare history-pic 120x150 -fill '#dfe6ee' -draw "rectangle 0,0 119,149" -fill '#aab6c4' -draw "circle 60,55 60,30" -draw "ellipse 60,135 45,40 180,360"

# The add card of the plan-config page: a plus in a dashed frame.
for state in "" _hover; do
  c=$LIGHT; [ "$state" = _hover ] && c=$WHITE
  pic planConfig "addview$state" 160x120 -fill none -stroke "$c" -strokewidth 2 -draw "stroke-dasharray 8 5 roundrectangle 2,2 157,117 8,8" \
    -stroke none -fill "$c" -draw "roundrectangle 74,34 85,85 3,3" -draw "roundrectangle 54,54 105,65 3,3"
done

# The pager buttons' base (with the icon drawn over it), and the face-record search's view
# toggles (list and thumbnails, bright when chosen), record-video button and return button.
for state in "" _hover _pressed; do
  c='#2a3850'; [ "$state" = _hover ] && c='#35507a'; [ "$state" = _pressed ] && c="$BLUE"
  pic common "pageto$state" 28x24 -fill "$c" -draw "roundrectangle 0,0 27,23 3,3"
done
listIcon() { A=(-fill "$1" -draw "rectangle 3,4 5,6" -draw "rectangle 8,4 20,6" -draw "rectangle 3,10 5,12" -draw "rectangle 8,10 20,12" -draw "rectangle 3,16 5,18" -draw "rectangle 8,16 20,18"); }
gridIcon() { A=(-fill "$1" -draw "rectangle 3,3 10,10" -draw "rectangle 13,3 20,10" -draw "rectangle 3,13 10,20" -draw "rectangle 13,13 20,20"); }
listIcon "$BLUE"
pic compare face-info 24x24 "${A[@]}"
listIcon "$OFFLINE"
pic compare face-infoUn 24x24 "${A[@]}"
gridIcon "$BLUE"
pic compare pic-info 24x24 "${A[@]}"
gridIcon "$OFFLINE"
pic compare pic-infoUn 24x24 "${A[@]}"
pic compare video 24x20 -fill "$BLUE" -draw "roundrectangle 1,3 16,16 2,2" -draw "polygon 17,7 23,4 23,15 17,12" -fill "$WHITE" -draw "polygon 6,6 6,13 12,9"
for state in "" -hover; do
  c=$OFFLINE; [ -n "$state" ] && c=$BLUE
  pic compare "back$state" 40x23 -fill "$c" -draw "roundrectangle 0,0 39,22 3,3" -fill "$WHITE" -draw "polygon 10,11 18,5 18,9 29,9 29,13 18,13 18,17"
done

# The person and visitor pages: an identity card outline, the empty face of the capture and
# match panes, the search and go-to buttons.
pic vistor idcard 271x198 -fill '#f4f7fb' -stroke "$LIGHT" -strokewidth 2 -draw "roundrectangle 8,8 262,189 12,12" \
  -stroke none -fill '#aab6c4' -draw "circle 70,84 70,58" -draw "ellipse 70,160 42,38 180,360" \
  -fill "$LIGHT" -draw "rectangle 140,60 240,68" -draw "rectangle 140,88 240,96" -draw "rectangle 140,116 210,124"
pic vistor match 300x225 -fill '#edf1f7' -draw "rectangle 0,0 299,224" -fill '#aab6c4' -draw "circle 150,90 150,52" \
  -draw "ellipse 150,215 70,60 180,360"
pic common search 24x24 -fill none -stroke "$BLUE" -strokewidth 2 -draw "circle 10,10 10,4" -draw "line 14,14 20,20"
pic common gotopage 26x26 -fill "$BLUE" -draw "roundrectangle 1,1 24,24 3,3" -fill "$WHITE" -draw "polygon 9,7 18,13 9,19"

# Pictures several modules' pages show, kept here once so that no module's resources shadow
# another's. The table cells' delete button's add picture (16 x 16).
pic pointPatro add 16x16 -fill "$PLAY" -draw "circle 8,8 8,1" -fill "$WHITE" -draw "rectangle 4,7 12,8" -draw "rectangle 7,4 8,12"
pic pointPatro add_hover 16x16 -fill "$BLUE" -draw "circle 8,8 8,1" -fill "$WHITE" -draw "rectangle 4,7 12,8" -draw "rectangle 7,4 8,12"
# Shift In and Shift Out of the group and copy dialogs (16 x 16).
pic iconButton arrow_right 16x16 -fill "$BLUE" -draw "rectangle 1,6 9,9" -draw "polygon 9,2 15,8 9,13"
pic iconButton arrow_left 16x16 -fill "$BLUE" -draw "rectangle 6,6 14,9" -draw "polygon 6,2 0,8 6,13"
# The flash over a video window when a picture is captured (55 x 47).
pic singleScreen captureflash 55x47 -fill '#ffffffc0' -draw "roundrectangle 0,0 54,46 6,6" -fill "$ONLINE" -draw "circle 27,23 27,12"
# The detached pages' title buttons (30 x 30): a hooked arrow back into the main window, and,
# with another skin, maximise and restore.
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
SKIN='#f2f2f2'
pic skin_sysButton max 30x30 -fill none -stroke "$SKIN" -strokewidth 2 -draw "rectangle 8,8 22,22"
pic skin_sysButton restore 30x30 -fill none -stroke "$SKIN" -strokewidth 2 -draw "rectangle 7,11 18,22" -draw "polyline 11,11 11,7 22,7 22,18 18,18"
for state in _hover _pressed; do
  c=$WHITE; [ "$state" = _pressed ] && c=$BLUE
  pic skin_sysButton "restore$state" 30x30 -fill none -stroke "$c" -strokewidth 2 -draw "rectangle 7,11 19,23" -draw "polyline 11,7 23,7 23,19"
  pic skin_sysButton "max$state" 30x30 -fill none -stroke "$c" -strokewidth 2 -draw "rectangle 7,7 23,23"
done

# The resource file, one prefix per picture group.
{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > widgets_core.qrc
echo "wrote ${#entries[@]} pictures"
