#!/usr/bin/env bash
# Draws the pictures of the event plan pages (subscription marks, level grades, the
# schedule's settings button, the link table's spin box) with ImageMagick in the
# palette of the core widgets' pictures and writes eventplan_pictures.qrc. The PNGs are
# committed; run this again only to change them.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=planpictures
rm -rf "$out"
mkdir -p "$out"

ONLINE='#4fc3f7'; OFFLINE='#7a8699'; PLAY='#3ddc84'; RECORD='#ff5252'; ALARM='#ffd54f'
WHITE='#ffffff'; LIGHT='#c8d3e0'; BLUE='#449aea'; DARK='#1e2838'
declare -A LEVEL=([1]='#34B133' [2]='#FAAC0C' [3]='#FF6E00' [4]='#FE0000')

entries=()
pic() { # prefix alias size draw-args...
  local prefix=$1 alias=$2 size=$3; shift 3
  mkdir -p "$out/$prefix"
  convert -size "$size" xc:none "$@" -define png:exclude-chunks=date,time "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}

# Legend and marks (14 x 14 and larger; they are scaled down where shown). The switch
# pictures and the "no data" picture (":/eventplanNew/on", "off", "nodata") are shared with
# other pages and live with the input widgets' pictures (App/widgets/resources/input).
pic eventplanNew yes 28x28 -fill "$PLAY" -draw "circle 14,14 14,1" -stroke "$WHITE" -strokewidth 3 -fill none -draw "polyline 7,14 12,19 21,9"
pic eventplanNew tip 16x16 -fill "$ALARM" -draw "circle 8,8 8,1" -fill "$DARK" -draw "rectangle 7,4 8,9" -draw "rectangle 7,11 8,12"
for g in 1 2 3 4; do
  pic eventplanNew "grade$g" 16x16 -fill "${LEVEL[$g]}" -draw "roundrectangle 1,1 14,14 3,3" -fill "$WHITE" -font DejaVu-Sans-Bold -pointsize 10 -gravity center -annotate +0+0 "$g"
done

# The schedule row's settings button.
gear() { A=(-fill "$1" -draw "circle 8,8 8,2" -draw "rectangle 7,0 8,15" -draw "rectangle 0,7 15,8" -fill "$DARK" -draw "circle 8,8 8,5"); }
gear "$LIGHT"
pic planConfig setting 16x16 "${A[@]}"
gear "$BLUE"
pic planConfig setting_hover 16x16 "${A[@]}"

# Table cells: the spin box arrows. The delete button's add picture and the copy dialogs'
# shift arrows are shared and live in the core pictures (App/widgets/resources).
pic common spinbox_up 12x8 -fill "$LIGHT" -draw "polygon 1,7 6,1 11,7"
pic common spinbox_up_hover 12x8 -fill "$BLUE" -draw "polygon 1,7 6,1 11,7"
pic common spinbox_down_hover 12x8 -fill "$BLUE" -draw "polygon 1,1 6,7 11,1"
pic common down-arrow_hover 12x8 -fill "$DARK" -draw "polygon 1,1 6,7 11,1"

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > eventplan_pictures.qrc
echo "wrote ${#entries[@]} pictures"
