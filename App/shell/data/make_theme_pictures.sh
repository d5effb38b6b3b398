#!/usr/bin/env bash
# Draws the pictures the theme file names (Theme/tc.ini, group img): the logo, the skin logo,
# the two start-up pictures and the three progress-bar pieces, with ImageMagick in the palette
# of the core widgets' pictures. The PNGs are committed; run this again only to change them.
# Usage: make_theme_pictures.sh
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/Theme/img"
DARK='#1e2838'; PANEL='#253143'; BLUE='#449aea'; LIGHT='#c8d3e0'; WHITE='#ffffff'
FONT=DejaVu-Sans-Bold

lens() { # the lens mark: colour ring around a dark pupil, at centre x,y radius r
  A=(-fill "$1" -draw "circle $2,$3 $(( $2 + $4 )),$3" -fill "$DARK" -draw "circle $2,$3 $(( $2 + $4 * 6 / 10 )),$3"
     -fill "$WHITE" -draw "circle $(( $2 - $4 / 4 )),$(( $3 - $4 / 4 )) $(( $2 - $4 / 4 + $4 / 6 )),$(( $3 - $4 / 4 ))")
}
# The logos sit in title bars of 30 to 50 pixels.
lens "$BLUE" 14 14 12
convert -size 28x28 xc:none "${A[@]}" PNG32:logo.png
lens "$LIGHT" 14 14 12
convert -size 28x28 xc:none "${A[@]}" PNG32:skinlogo.png

# The start-up picture: the splash draws its progress bar over it at x 65 to 383, y 150 to
# 158, so the picture leaves that band free and marks the track.
splash() { # file subtitle
  lens "$BLUE" 224 58 30
  convert -size 448x240 xc:"$PANEL" -fill "$DARK" -draw "rectangle 0,200 447,239" "${A[@]}" \
    -draw "roundrectangle 63,148 385,160 5,5" \
    -font "$FONT" -fill "$WHITE" -pointsize 30 -gravity north -annotate +0+96 'Orvane' \
    -font DejaVu-Sans -fill "$LIGHT" -pointsize 14 -annotate +0+172 "$2" PNG32:"$1"
}
splash progress_main_en.png 'Video management'
splash progress_main_zh_CN.png 'Video management'

# The bar's pieces as the splash cuts them: ends 10 x 8, the middle 6 x 9.
convert -size 10x9 xc:none -fill "$BLUE" -draw "roundrectangle 0,0 19,8 4,4" PNG32:progress_bar_left.png
convert -size 10x9 xc:none -fill "$BLUE" -draw "roundrectangle -10,0 9,8 4,4" PNG32:progress_bar_right.png
convert -size 6x9 xc:"$BLUE" PNG32:progress_bar_center.png
