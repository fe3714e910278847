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

# Layouts other programs write that TurboJPEG, Qt's BMP or Qt's TIFF reader
# do not take as they stand. Quadrants as above, 64 × 48 (JPEG) or 16 × 12.
python3 - <<'PY'
import struct
def colour(x, y, w, h):
    if y < h // 2:
        return (1.0, 0.0, 0.0) if x < w // 2 else (0.0, 1.0, 0.0)
    return (1.0, 1.0, 1.0) if x < w // 2 else (0.0, 0.0, 1.0)

w, h = 64, 48
rows = b''.join(bytes(int(c * 255) for c in colour(x, y, w, h)) for y in range(h) for x in range(w))
open('quadrants.ppm', 'wb').write(b'P6\n%d %d\n255\n' % (w, h) + rows)

# Top-down BMPs (a negative height), 24 and 32 bits a pixel.
w, h = 16, 12
for bits in (24, 32):
    data = b''
    for y in range(h):
        row = b''.join(bytes(int(c * 255) for c in reversed(colour(x, y, w, h))) + (b'\xff' if bits == 32 else b'')
                       for x in range(w))
        data += row + b'\0' * (-len(row) % 4)
    info = struct.pack('<IiiHHIIiiII', 40, w, -h, 1, bits, 0, len(data), 2835, 2835, 0, 0)
    offset = 14 + len(info)
    open('top-down-%d.bmp' % bits, 'wb').write(
        b'BM' + struct.pack('<IHHI', offset + len(data), 0, 0, offset) + info + data)

# Uncompressed one-strip-per-plane TIFFs: bits per sample, sample format
# (1 integer, 3 floating point), planar configuration (1 contiguous,
# 2 separate), samples per pixel (1 grey, 3 RGB, 4 RGB + unassociated
# alpha), photometric (1 grey, 2 RGB, 8 CIE Lab).
def tiff(name, bits, fmt, planar, spp, photometric):
    def sample(v):
        if fmt == 3:
            return struct.pack({16: '<e', 32: '<f', 64: '<d'}[bits], v)
        return struct.pack({8: '<B', 16: '<H', 32: '<I'}[bits], int(round(v * ((1 << bits) - 1))))
    def pixel(x, y):
        c = colour(x, y, w, h)
        if spp == 1:
            return [0.299 * c[0] + 0.587 * c[1] + 0.114 * c[2]]
        return list(c) + ([0.5 if x < w // 2 else 1.0] if spp == 4 else [])
    if planar == 1:
        strips = [b''.join(sample(v) for y in range(h) for x in range(w) for v in pixel(x, y))]
    else:
        strips = [b''.join(sample(pixel(x, y)[s]) for y in range(h) for x in range(w)) for s in range(spp)]
    entries = [(256, 3, [w]), (257, 3, [h]), (258, 3, [bits] * spp), (259, 3, [1]), (262, 3, [photometric]),
               (273, 4, None), (277, 3, [spp]), (278, 3, [h]), (279, 4, [len(s) for s in strips]),
               (284, 3, [planar]), (339, 3, [fmt] * spp)]
    if spp == 4:
        entries.append((338, 3, [2]))
    entries.sort(key=lambda e: e[0])
    values_at = 8 + 2 + 12 * len(entries) + 4
    values = b''
    def out_of_line(data):
        nonlocal values
        at = values_at + len(values)
        values += data + b'\0' * (len(data) % 2)
        return at
    offsets_at = out_of_line(b'\0' * 4 * len(strips)) if len(strips) > 1 else None
    fields = []
    for tag, kind, vals in entries:
        if tag == 273:
            fields.append((tag, 4, len(strips), None))
            continue
        data = b''.join(struct.pack('<H' if kind == 3 else '<I', v) for v in vals)
        fields.append((tag, kind, len(vals), data.ljust(4, b'\0') if len(data) <= 4 else out_of_line(data)))
    at = values_at + len(values)
    starts = []
    for s in strips:
        starts.append(at)
        at += len(s)
    if offsets_at is not None:
        i = offsets_at - values_at
        values = values[:i] + b''.join(struct.pack('<I', s) for s in starts) + values[i + 4 * len(strips):]
    out = b'II*\0' + struct.pack('<IH', 8, len(fields))
    for tag, kind, count, value in fields:
        if tag == 273:
            value = struct.pack('<I', offsets_at if offsets_at is not None else starts[0])
        elif isinstance(value, int):
            value = struct.pack('<I', value)
        out += struct.pack('<HHI', tag, kind, count) + value
    open(name, 'wb').write(out + struct.pack('<I', 0) + values + b''.join(strips))

tiff('separate-rgb-16.tif', 16, 1, 2, 3, 2)
tiff('float-grey-32.tif', 32, 3, 1, 1, 1)
tiff('float-rgb-64.tif', 64, 3, 1, 3, 2)
tiff('float-rgba-16.tif', 16, 3, 1, 4, 2)
tiff('float-separate-rgb-32.tif', 32, 3, 2, 3, 2)
tiff('float-lab-32.tif', 32, 3, 1, 3, 8)
PY
for sampling in 4x2,1x1,1x1:410 1x2,1x1,1x1:440 4x1,1x1,1x1:411 2x1,1x2,1x1:mixed; do
    cjpeg -quality 95 -sample "${sampling%%:*}" quadrants.ppm > "subsampled-${sampling##*:}.jpg"
done
convert quadrants.ppm -resize 16x12 -compress none contiguous.tif
tiffcp -p separate -c lzw contiguous.tif separate-rgb-8.tif
tiffcp -p separate -t -w 16 -l 16 -c lzw contiguous.tif separate-rgb-8-tiled.tif
tiffcp -t -w 16 -l 16 -c zip float-rgb-64.tif float-rgb-64-tiled.tif
rm quadrants.ppm contiguous.tif
