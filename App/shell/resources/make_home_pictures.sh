#!/usr/bin/env bash
# Draws the home page's pictures with ImageMagick and writes shell_home.qrc: the nine tile
# pictures (normal, _hover and _pressed) for the default skin and the custom skin, and the
# four Toolkit pictures. The PNGs are committed; run this again only to change them.
# Usage: make_home_pictures.sh (from any directory).
#
# A tile picture is a glyph on a rounded plate, square, as tall as its tile's frame allows
# above the title: 84 pixels on the large tiles (a 240 x 135 frame), 60 on the compact ones
# (192 x 108). The Toolkit pictures are 40 pixels. Glyphs are drawn on a 100 x 100 grid at four
# times the size and scaled down, so their edges are smooth.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=home
rm -rf "$out"
mkdir -p "$out"

# The palette of the other pictures: light glyphs on the dark theme, a blue accent.
LIGHT='#c8d3e0'; WHITE='#ffffff'; BLUE='#449aea'; SKIN='#f2f2f2'
PLATE='#2a3850'; PLATE_HOVER='#33445f'; ACCENT_HOVER='#6cb4f2'

entries=()

# Glyph NAME INK ACCENT: drawing arguments on the 100 x 100 grid in the array G.
glyph() {
  local ink=$2 acc=$3
  local line=(-fill none -stroke "$ink" -strokewidth 6)
  case $1 in
    monitor)  # a video camera
      G=("${line[@]}" -draw "roundrectangle 18,34 64,70 6,6" -draw "polygon 64,46 82,36 82,68 64,58"
         -stroke none -fill "$acc" -draw "circle 30,45 30,40") ;;
    center)   # an alarm bell
      G=("${line[@]}" -draw "path 'M 30,66 L 30,46 C 30,34 39,26 50,26 C 61,26 70,34 70,46 L 70,66 Z'"
         -draw "line 22,66 78,66" -stroke none -fill "$acc" -draw "circle 50,76 50,70" -draw "circle 50,22 50,18") ;;
    playback) # a play mark inside a circular arrow
      G=("${line[@]}" -draw "arc 20,20 80,80 -60,240" -stroke none -fill "$ink" -draw "polygon 70,18 82,30 66,34"
         -fill "$acc" -draw "polygon 42,36 42,64 66,50") ;;
    emapshow) # a folded map with a pin
      G=("${line[@]}" -draw "polygon 16,30 38,22 62,30 84,22 84,72 62,80 38,72 16,80"
         -draw "line 38,22 38,72" -draw "line 62,30 62,80"
         -stroke none -fill "$acc" -draw "circle 50,40 50,30" -draw "polygon 42,44 58,44 50,60")
      ;;
    emapconfig) # the folded map with a pencil
      G=("${line[@]}" -draw "polygon 16,30 38,22 62,30 84,22 84,72 62,80 38,72 16,80"
         -draw "line 38,22 38,72" -draw "line 62,30 62,80"
         -stroke "$acc" -strokewidth 9 -draw "line 40,62 66,36" -stroke none -fill "$acc" -draw "polygon 34,68 36,58 44,66") ;;
    usermanage) # two persons
      G=(-fill "$ink" -draw "circle 40,38 40,26" -draw "path 'M 18,76 C 18,58 28,52 40,52 C 52,52 62,58 62,76 Z'"
         -fill "$acc" -draw "circle 66,42 66,33" -draw "path 'M 58,76 C 60,62 64,56 70,56 C 78,56 84,62 84,76 Z'") ;;
    ressetup) # a plan of four windows, one chosen
      G=("${line[@]}" -draw "rectangle 20,24 80,76" -draw "line 50,24 50,76" -draw "line 20,50 80,50"
         -stroke none -fill "$acc" -draw "rectangle 25,29 45,45") ;;
    evtcenter) # the alarm bell of the custom skin (same drawing)
      glyph center "$ink" "$acc"; return ;;
    resource) # a stack of devices
      G=("${line[@]}" -draw "roundrectangle 22,20 78,38 4,4" -draw "roundrectangle 22,42 78,60 4,4" -draw "roundrectangle 22,64 78,82 4,4"
         -stroke none -fill "$acc" -draw "circle 68,29 68,25" -draw "circle 68,51 68,47" -draw "circle 68,73 68,69") ;;
    eventplan) # a calendar with an alarm mark
      G=("${line[@]}" -draw "roundrectangle 18,26 82,80 5,5" -draw "line 18,42 82,42" -draw "line 34,18 34,32" -draw "line 66,18 66,32"
         -stroke none -fill "$acc" -draw "rectangle 46,50 54,64" -draw "rectangle 46,68 54,74") ;;
    download) # an arrow down into a tray
      G=("${line[@]}" -draw "polyline 20,62 20,80 80,80 80,62" -stroke "$acc" -draw "line 50,18 50,62"
         -stroke none -fill "$acc" -draw "polygon 34,52 66,52 50,70") ;;
    set)      # a cog wheel
      G=(-fill none -stroke "$ink" -strokewidth 14 -draw "stroke-dasharray 10 7.7 circle 50,50 50,26"
         -strokewidth 6 -draw "circle 50,50 50,28" -stroke none -fill "$acc" -draw "circle 50,50 50,42") ;;
    copyright) # an information mark
      G=("${line[@]}" -draw "circle 50,50 50,16" -stroke none -fill "$acc" -draw "circle 50,32 50,27" -draw "roundrectangle 45,42 55,72 2,2") ;;
    opLog)    # a written page
      G=("${line[@]}" -draw "polygon 24,16 64,16 78,30 78,84 24,84" -stroke "$acc" -draw "line 34,40 68,40" -draw "line 34,54 68,54" -draw "line 34,68 56,68") ;;
  esac
}

# pic PREFIX ALIAS SIZE PLATE BORDER INK ACCENT: the glyph on a rounded plate, drawn at 4x.
pic() {
  local prefix=$1 alias=$2 size=$3 plate=$4 border=$5 ink=$6 acc=$7
  local big=$((size * 4)) k
  k=$(awk -v b="$big" 'BEGIN { printf "%.4f", b / 100 }')
  glyph "$alias" "$ink" "$acc"
  # Stroke widths scale with the drawing, so the 100-grid widths hold at every size.
  local args=() i
  for i in "${!G[@]}"; do
    if [ "$i" -gt 0 ] && [ "${G[$((i - 1))]}" = -draw ]; then args+=("scale $k,$k ${G[$i]}"); else args+=("${G[$i]}"); fi
  done
  # The plate's rim is two whole pixels wide at every size (eight at 4x, on whole pixels).
  local r
  r=$(awk -v k="$k" 'BEGIN { printf "%.1f", 18 * k }')
  mkdir -p "$out/$prefix"
  convert -size "${big}x${big}" xc:none \
    -fill "$plate" -stroke "$border" -strokewidth 8 -draw "roundrectangle 4,4 $((big - 4)),$((big - 4)) $r,$r" \
    -stroke none "${args[@]}" -resize 25% "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}

# pic_states PREFIX NAME SIZE SKIN: the normal, _hover and _pressed pictures of one tile.
pic_states() {
  local prefix=$1 name=$2 size=$3 skin=$4
  if [ "$skin" = default ]; then
    pic "$prefix" "$name" "$size" "$PLATE" "$BLUE" "$LIGHT" "$BLUE"
    pic "$prefix" "$name" "$size" "$PLATE_HOVER" "$ACCENT_HOVER" "$WHITE" "$ACCENT_HOVER"
    mv "$out/$prefix/$name.png" "$out/$prefix/${name}_hover.png"
    entries[-1]="$prefix|${name}_hover|$out/$prefix/${name}_hover.png"
    pic "$prefix" "$name" "$size" "$BLUE" "$BLUE" "$WHITE" "$WHITE"
    mv "$out/$prefix/$name.png" "$out/$prefix/${name}_pressed.png"
    entries[-1]="$prefix|${name}_pressed|$out/$prefix/${name}_pressed.png"
    pic "$prefix" "$name" "$size" "$PLATE" "$BLUE" "$LIGHT" "$BLUE"
  else
    # Over a skin picture: a see-through plate with a near-white rim and glyph.
    pic "$prefix" "$name" "$size" 'rgba(30,40,56,0.75)' "$SKIN" "$WHITE" "$ACCENT_HOVER"
    mv "$out/$prefix/$name.png" "$out/$prefix/${name}_hover.png"
    entries[-1]="$prefix|${name}_hover|$out/$prefix/${name}_hover.png"
    pic "$prefix" "$name" "$size" "$BLUE" "$SKIN" "$WHITE" "$WHITE"
    mv "$out/$prefix/$name.png" "$out/$prefix/${name}_pressed.png"
    entries[-1]="$prefix|${name}_pressed|$out/$prefix/${name}_pressed.png"
    pic "$prefix" "$name" "$size" 'rgba(30,40,56,0.45)' "$SKIN" "$SKIN" "$BLUE"
  fi
}

# Large tiles (Business) and compact tiles (App Config), default skin.
for name in monitor center playback emapshow; do pic_states toolWidget "$name" 84 default; done
for name in usermanage ressetup resource eventplan emapconfig; do pic_states toolWidget "$name" 60 default; done
# Custom skin: the e-map tiles keep their pictures; "Event Plan" shares "Plan Config"'s.
for name in monitor evtcenter playback; do pic_states skin_toolWidget "$name" 84 skin; done
for name in usermanage ressetup resource; do pic_states skin_toolWidget "$name" 60 skin; done
# Toolkit buttons, the same under both skins.
for name in download set copyright opLog; do pic_states toolWidget "$name" 40 default; done

{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > shell_home.qrc
echo "wrote ${#entries[@]} pictures"
