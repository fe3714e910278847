#!/bin/sh
# Makes the fixtures that the program's own writers cannot make (progressive
# and CMYK JPEG, multi-page TIFF, animated GIF) with ImageMagick. Run once by
# hand; the outputs are committed. The HEIF fixture has make-heic-fixture.cpp.
set -eu
cd "$(dirname "$0")"

# 64 × 48, quadrants red, green, blue, white clockwise from the top left.
convert \( -size 32x24 xc:red xc:lime +append \) \( -size 32x24 xc:white xc:blue +append \) -append \
    -quality 95 -sampling-factor 1x1 -interlace JPEG progressive-quadrants.jpg

# CMYK as Adobe software writes it: an Adobe APP14 marker and inverted samples.
# Quadrants red, green, blue and a 50 % black (grey) clockwise from the top left.
convert \( -size 32x24 'xc:cmyk(0,255,255,0)' 'xc:cmyk(255,0,255,0)' +append \) \
        \( -size 32x24 'xc:cmyk(0,0,0,128)' 'xc:cmyk(255,255,0,0)' +append \) -append \
    -quality 95 -sampling-factor 1x1 cmyk-adobe-quadrants.jpg

# Two pages of different sizes: 40 × 30 red, 20 × 50 blue.
convert -size 40x30 xc:red -size 20x50 xc:blue -compress lzw two-pages-red-blue.tif

# Three frames of 24 × 16: red; a green left half drawn over it (the right
# half stays red); blue.
convert -dispose none -delay 10 -size 24x16 xc:red \
    \( -size 12x16 xc:lime -repage 24x16+0+0 \) \
    \( -size 24x16 xc:blue -repage 24x16+0+0 \) \
    three-frames-red-green-blue.gif
