#!/usr/bin/env bash
# Draws the pictures of the title bar (page tabs, overflow menu, system buttons) and of the
# cloud account dialog with ImageMagick and writes shell_title.qrc. The PNGs are committed;
# run this again only to change them. Usage: make_title_pictures.sh (from any directory).
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
out=title
rm -rf "$out"
mkdir -p "$out"

# One palette for all pictures: light glyphs on the dark bar, a blue accent.
LIGHT='#c8d3e0'; WHITE='#ffffff'; BLUE='#449aea'; DARK='#1e2838'; GREY='#7a8699'; SKIN='#f2f2f2'

entries=()
pic() { # prefix alias size draw-args...
  local prefix=$1 alias=$2 size=$3; shift 3
  mkdir -p "$out/$prefix"
  convert -size "$size" xc:none "$@" "PNG32:$out/$prefix/$alias.png"
  entries+=("$prefix|$alias|$out/$prefix/$alias.png")
}

# Glyphs on a 16 x 16 grid; glyph NAME COLOUR fills the array G with drawing arguments.
glyph() {
  local c=$2
  case $1 in
    home)     G=(-fill "$c" -draw "polygon 8,1 15,8 13,8 13,15 3,15 3,8 1,8" -fill "$DARK" -draw "rectangle 7,10 9,15") ;;
    emap)     G=(-fill "$c" -draw "circle 8,6 8,1" -draw "polygon 4,8 12,8 8,15" -fill "$DARK" -draw "circle 8,6 8,4") ;;
    monitor)  G=(-fill "$c" -draw "roundrectangle 1,2 14,11 1,1" -fill "$DARK" -draw "rectangle 3,4 12,9" -fill "$c" -draw "rectangle 6,12 9,13" -draw "rectangle 4,14 11,14") ;;
    center)   G=(-fill "$c" -draw "polygon 8,1 14,13 2,13" -fill "$DARK" -draw "rectangle 7,5 8,9" -draw "rectangle 7,11 8,12") ;;
    playback) G=(-fill "$c" -draw "circle 8,8 8,1" -fill "$DARK" -draw "polygon 6,5 6,11 11,8") ;;
    eventpro) G=(-fill "$c" -draw "rectangle 2,1 13,15" -fill "$DARK" -draw "rectangle 4,4 11,5" -draw "rectangle 4,8 11,9" -draw "rectangle 4,12 9,12") ;;
    doc)      G=(-fill "$c" -draw "polygon 3,1 10,1 13,4 13,15 3,15" -fill "$DARK" -draw "rectangle 5,7 11,7" -draw "rectangle 5,10 11,10") ;;
    source)   G=(-fill "$c" -draw "ellipse 8,3 6,2 0,360" -draw "rectangle 2,3 14,13" -draw "ellipse 8,13 6,2 0,360" -fill "$DARK" -draw "rectangle 2,7 14,7") ;;
    eventplan) G=(-fill "$c" -draw "rectangle 1,3 14,15" -fill "$DARK" -draw "rectangle 3,6 12,13" -fill "$c" -draw "rectangle 4,1 5,4" -draw "rectangle 10,1 11,4" -draw "rectangle 5,8 7,10") ;;
    visitor)  G=(-fill "$c" -draw "circle 8,5 8,1" -draw "ellipse 8,15 6,5 180,360") ;;
    profile)  G=(-fill "$c" -draw "roundrectangle 1,2 14,14 2,2" -fill "$DARK" -draw "circle 5,7 5,5" -draw "rectangle 9,5 12,6" -draw "rectangle 9,9 12,10" -draw "ellipse 5,13 3,2 180,360") ;;
    verify)   G=(-fill none -stroke "$c" -strokewidth 2 -draw "circle 7,7 7,2" -draw "line 11,11 14,14") ;;
    gateguard) G=(-fill "$c" -draw "polygon 8,1 14,3 14,8 8,15 2,8 2,3" -fill "$DARK" -draw "polygon 5,8 7,10 11,5 12,6 7,12 4,9") ;;
    user)     G=(-fill "$c" -draw "circle 6,5 6,2" -draw "ellipse 6,14 5,4 180,360" -draw "circle 12,6 12,4" -draw "ellipse 12,14 4,3 180,360") ;;
    setup)    G=(-fill "$c" -draw "circle 8,8 8,1" -fill "$DARK" -draw "circle 8,8 8,5" -fill "$c" -draw "circle 8,8 8,7") ;;
    version)  G=(-fill "$c" -draw "circle 8,8 8,1" -fill "$DARK" -draw "rectangle 7,7 8,12" -draw "rectangle 7,4 8,5") ;;
    oplog)    G=(-fill "$c" -draw "rectangle 2,1 13,15" -fill "$DARK" -draw "rectangle 4,4 6,5" -draw "rectangle 8,4 11,5" -draw "rectangle 4,8 6,9" -draw "rectangle 8,8 11,9" -draw "rectangle 4,12 6,13") ;;
    slave)    G=(-fill "$c" -draw "rectangle 6,1 10,5" -draw "rectangle 1,11 5,15" -draw "rectangle 11,11 15,15" -draw "rectangle 7,5 8,8" -draw "rectangle 3,8 13,8" -draw "rectangle 3,8 3,11" -draw "rectangle 13,8 13,11") ;;
  esac
}

# Moves every primitive of G by 6,6 (a 16 x 16 glyph centred on a 28 x 28 badge).
centre() {
  local i
  for i in "${!G[@]}"; do
    [ "${G[$i]}" = -draw ] && G[$((i + 1))]="translate 6,6 ${G[$((i + 1))]}"
  done
  return 0
}
# Page tabs: a glyph on a round badge, 28 x 28.
tab() { # alias glyph
  glyph "$2" "$WHITE"
  centre
  pic toolWidget "$1" 28x28 -fill "$BLUE" -draw "circle 14,14 14,1" "${G[@]}"
}
tab home home
tab emap emap
tab yuan-monitor monitor
tab yuan-center center
tab yuan-playback playback
tab yuan-eventpro eventpro
tab yuan-doc doc
tab yuan-source source
tab yuan_eventplan eventplan
tab yuan_visitor visitor
tab yuan_profile profile
tab yuan_verify verify
tab yuan_gateguard gateguard
tab yuan-user user
tab yuan-setup setup
tab version version
tab opLog_big oplog
glyph slave "$WHITE"
centre
pic slave slave_icon_big 28x28 -fill "$BLUE" -draw "circle 14,14 14,1" "${G[@]}"

# Overflow-menu icons: the plain glyph, 16 x 16. The pages the home page has tiles or tools
# for take the menu icon from that picture (make_home_pictures.sh).
menu() { glyph "$2" "$LIGHT"; pic toolWidget "$1" 16x16 "${G[@]}"; }
menu eventpro eventpro
menu vistor visitor
menu visitor visitor
menu profile profile
menu verify verify
menu gateguard gateguard
menu setup setup

# The more button: a plus, 30 x 30, with hover and pressed plates.
plus=(-fill none -stroke "$WHITE" -strokewidth 3 -draw "line 15,8 15,22" -draw "line 8,15 22,15")
pic toolWidget add 30x30 "${plus[@]}"
pic toolWidget add_hover 30x30 -fill 'rgba(255,255,255,0.15)' -draw "roundrectangle 1,1 28,28 4,4" "${plus[@]}"
pic toolWidget add_pressed 30x30 -fill "$BLUE" -draw "roundrectangle 1,1 28,28 4,4" "${plus[@]}"

# System buttons, 30 x 30 like the existing close and minimise pictures; the default set in
# light grey, the skin set in near-white for pictures behind it.
sysglyph() { # name colour -> S
  local c=$2
  case $1 in
    skin)    S=(-fill none -stroke "$c" -strokewidth 2 -draw "polygon 9,9 13,7 17,7 21,9 23,13 20,14 20,23 10,23 10,14 7,13") ;;
    user)    S=(-fill "$c" -draw "circle 15,11 15,7" -draw "ellipse 15,24 8,6 180,360") ;;
    lock)    S=(-fill none -stroke "$c" -strokewidth 2 -draw "arc 10,6 20,18 180,360" -stroke none -fill "$c" -draw "roundrectangle 8,13 22,24 2,2") ;;
    help)    S=(-fill none -stroke "$c" -strokewidth 2 -draw "arc 10,6 20,16 180,90" -draw "line 15,16 15,18" -stroke none -fill "$c" -draw "rectangle 14,21 16,23") ;;
    min)     S=(-fill "$c" -draw "rectangle 8,19 22,20") ;;
    max)     S=(-fill none -stroke "$c" -strokewidth 2 -draw "rectangle 8,8 22,22") ;;
    restore) S=(-fill none -stroke "$c" -strokewidth 2 -draw "rectangle 7,11 18,22" -draw "polyline 11,11 11,7 22,7 22,18 18,18") ;;
  esac
}
for name in skin user lock help max restore; do
  sysglyph "$name" "$LIGHT"
  pic sysButton "$name" 30x30 "${S[@]}"
done
# The skin set's maximise and restore (every detached page's too) are core pictures
# (App/widgets/resources/make_core_pictures.sh).
for name in skin user lock help min; do
  sysglyph "$name" "$SKIN"
  pic skin_sysButton "$name" 30x30 "${S[@]}"
done

# The cloud account status button: a small cloud.
pic sysButton P2P 16x16 -fill "$LIGHT" -draw "circle 5,10 5,6" -draw "circle 10,8 10,3" -draw "circle 12,11 12,8" -draw "rectangle 5,10 12,14"
# The cloud login dialog's close cross, dark for its light background.
pic sysButton close_p2p 20x20 -fill none -stroke "$GREY" -strokewidth 2 -draw "line 5,5 15,15" -draw "line 15,5 5,15"
# Its check boxes.
pic common checkbox_p2p 14x14 -fill "$WHITE" -stroke "$GREY" -draw "rectangle 1,1 12,12"
pic common checkbox_p2p_checked 14x14 -fill "$BLUE" -stroke "$BLUE" -draw "rectangle 1,1 12,12" -fill none -stroke "$WHITE" -strokewidth 2 -draw "polyline 3,7 6,10 11,4"

# The version page's background: a soft vertical gradient that the page scales to its size.
mkdir -p "$out/common"
convert -size 352x288 gradient:'#2f4260'-'#1e2838' "PNG32:$out/common/ver_bg.png"
entries+=("common|ver_bg|$out/common/ver_bg.png")

# The bar's background strip (its height sets the bar's height before the main window fixes it).
mkdir -p "$out/background"
convert -size 6x98 gradient:'#2a3850'-'#1e2838' "PNG32:$out/background/top_bg_content.png"
entries+=("background|top_bg_content|$out/background/top_bg_content.png")

# The resource file, one prefix per picture group.
{
  echo '<!DOCTYPE RCC><RCC version="1.0">'
  for prefix in $(printf '%s\n' "${entries[@]}" | cut -d'|' -f1 | sort -u); do
    echo "  <qresource prefix=\"/$prefix\">"
    printf '%s\n' "${entries[@]}" | awk -F'|' -v p="$prefix" '$1 == p { printf "    <file alias=\"%s\">%s</file>\n", $2, $3 }'
    echo "  </qresource>"
  done
  echo '</RCC>'
} > shell_title.qrc
echo "wrote ${#entries[@]} pictures"
