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

# 4 × 3 red, uncompressed, with a private tag (65000) libtiff warns about
# ("Unknown field with tag 65000"): written byte by byte, as no tool writes
# unknown tags.
python3 - <<'PY'
import struct
w, h = 4, 3
pixels = bytes([200, 30, 30] * (w * h))
entries = [(256, 3, w), (257, 3, h), (258, 3, None), (259, 3, 1), (262, 3, 2), (273, 4, None),
           (277, 3, 3), (278, 3, h), (279, 4, len(pixels)), (65000, 3, 7)]
bits_at = 8 + 2 + 12 * len(entries) + 4
pixels_at = bits_at + 6
out = b'II*\0' + struct.pack('<IH', 8, len(entries))
for tag, kind, value in entries:
    if tag == 258:
        out += struct.pack('<HHII', tag, kind, 3, bits_at)
    elif tag == 273:
        out += struct.pack('<HHII', tag, kind, 1, pixels_at)
    elif kind == 3:
        out += struct.pack('<HHIHH', tag, kind, 1, value, 0)
    else:
        out += struct.pack('<HHII', tag, kind, 1, value)
out += struct.pack('<I', 0) + struct.pack('<HHH', 8, 8, 8) + pixels
open('unknown-tag-warns.tif', 'wb').write(out)
PY
