#!/bin/sh
# Equivalent of one default-style button at 9x supersampling: vertical gradient face,
# shadowed caption (draw shadow text, box-ish blur of the whole work image), caption,
# 4px raised bevel, reduce by 9 with a box filter, PNG level 9.
# usage: imagemagick-button.sh CAPTION OUT
convert -size 2844x774 gradient:'#FEF9C5'-'#CCB040' \
  -font Liberation-Sans-Bold -pointsize 431 -gravity center \
  -fill '#808080' -annotate +27+27 "$1" -blur 45x15 \
  -fill '#F24F00' -annotate +0+0 "$1" \
  -raise 36x36 \
  -filter box -resize 316x86\! -define png:compression-level=9 "$2"
