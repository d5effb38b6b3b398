#!/usr/bin/env bash
# Draws the four built-in skins (":/skin/skin_1" .. ":/skin/skin_4") with ImageMagick: soft
# diagonal gradients in the palette of the other pictures, small enough to ship in the
# program and smooth enough to scale to a full window. Writes shell_skins.qrc. The PNGs are
# committed; run this again only to change them. Usage: make_skin_pictures.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")"
mkdir -p skins
skin() { # n from-colour to-colour
  convert -size 480x270 -define gradient:direction=SouthEast gradient:"$2"-"$3" PNG24:"skins/skin_$1.png"
}
skin 1 '#1e2838' '#2d3a50'
skin 2 '#14324a' '#2a6a8f'
skin 3 '#2b2340' '#4b3f72'
skin 4 '#1f3a2e' '#3f6b55'
{
  echo '<RCC>'
  echo '  <qresource prefix="/skin">'
  for n in 1 2 3 4; do echo "    <file alias=\"skin_$n\">skins/skin_$n.png</file>"; done
  echo '  </qresource>'
  echo '</RCC>'
} > shell_skins.qrc
