#!/usr/bin/env bash
# Measures how ovelin-batch bounds hostile inputs: each case runs a hostile
# file among good photos under GNU time (the `time` package) and `timeout`,
# and prints its wall time, its peak memory, how far that is over the peak of
# the good photos alone, and whether the good photos were written.
#
#   bench/hostile-bounds.sh [--build DIR] [--work DIR] [--limit SECONDS]
#
# Targets: every case ends in at most 10 s and at most 500 MB over the good
# photos' peak (every run has three workers, so peaks compare), with the good
# photos written; `timeout 2` on looping EPS
# files ends the run in at most 3 s. The hostile files are made here:
#   dashed-circle    an SVG circle stroked 100 wide with a 0.1 dash
#   polyline         a filled self-crossing SVG polyline of 100,000 points
#   attributes       an SVG element with 100,000 attributes
#   tall-profile     a profile whose picture's height ratio is 20,000,000
#   long-model       a 6000 × 4000 JPEG whose EXIF Model has 4,000 characters,
#                    drawn with {MODEL}
#   sticker-link     a profile whose sticker is a symbolic link out of it
#   wide-pattern     a profile whose pattern is one line of 512 letters at the
#                    largest tile height and spacing, with glow and shadow
#                    blur at their bounds: a tile a thousand times wider than
#                    the photo
#   gif-frames       a 6 KB GIF of 400 frames on a 2000 × 2000 screen
#   tiff-pages       a TIFF of 200 pages of 2000 × 2000
#   sparse-pngs      three PNGs with a 3 GB sparse trailer each, --jobs 3
#   motion-jpeg      a JPEG followed by a 2 GB sparse "video"
#   looping-eps      four EPS files that loop for ever, under `timeout 2`
#   dash-overflow    an SVG circle stroked with stroke-dasharray="3 1e308"
#   nested-clips     an SVG of 20 nested clip paths, each a 2000-point zigzag
#   zigzag-clip      an SVG of one 2000-point zigzag clip path
#   dashes-10000     a dash array just under the dash cap, at --resize long:10000
#   svgz-elements    a .svgz of 600,000 elements
#   tiff-ifds        a TIFF of 5,000 one-pixel directories
#   tiff-1000        a TIFF of 1,000 one-pixel pages
#   tall-tiff        a deflated TIFF of 1 × 399,000,000 pixels
#   gif-screen       a GIF of 50 frames on a 16000 × 16000 screen
#   tiff-huge-pages  a TIFF of 60 deflated bilevel pages of 16000 × 16000
#   huge-sticker     a profile whose picture is a 19000 × 19000 PNG, six photos
#   long-plist       a profile whose archive holds 100,000 extra strings (a long plist array)
#   photo-list       an endless photo list (yes | ovelin-batch -); refused with its reason
# Needs ImageMagick's `convert`, `tiffcp`, `exiftool` and python3.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$here/build}
work=${TMPDIR:-/tmp}/ovelin-hostile-bounds
limit=20
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    --limit) limit=$2; shift 2 ;;
    *) echo "usage: $0 [--build DIR] [--work DIR] [--limit SECONDS]" >&2; exit 2 ;;
    esac
done
batch=${OVELIN_BATCH:-$build/cli/ovelin-batch}
[ -x "$batch" ] || { echo "no ovelin-batch at $batch" >&2; exit 2; }

rm -rf "$work"
mkdir -p "$work/in" "$work/data" "$work/tmp"
export XDG_DATA_HOME=$work/data TMPDIR=$work/tmp
in=$work/in

# ---- the good photos and the hostile files ---------------------------------
for i in 1 2 3; do
    convert -size 2400x1600 "plasma:fractal" -seed "$i" -quality 90 "$in/good$i.jpg"
done

python3 - "$in" <<'PY'
import struct, sys
folder = sys.argv[1]
svg = '<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1000 1000">%s</svg>'
open(f'{folder}/dashed-circle.svg', 'w').write(svg % (
    '<circle cx="500" cy="500" r="400" fill="none" stroke="black" stroke-width="100" stroke-dasharray="0.1 0.1"/>'))
points = ' '.join(f'{(i * 7919) % 1000},{(i * 104729) % 1000}' for i in range(100000))
open(f'{folder}/polyline.svg', 'w').write(svg % f'<polyline fill="red" points="{points}"/>')
attributes = ' '.join(f'a{i}="{i}"' for i in range(100000))
open(f'{folder}/attributes.svg', 'w').write(svg % f'<rect width="10" height="10" {attributes}/>')

# 400 frames of one pixel each on a 2000 x 2000 screen.
gif = bytearray(b'GIF89a' + struct.pack('<HH', 2000, 2000) + bytes([0xF0, 0, 0]) + b'\x00\x00\x00\xff\xff\xff')
for i in range(400):
    gif += b'\x2c' + struct.pack('<HHHH', i, i, 1, 1) + b'\x00'
    gif += b'\x02\x02\x4c\x01\x00'  # LZW: clear, index 1, end
gif += b'\x3b'
open(f'{folder}/frames.gif', 'wb').write(gif)

open(f'{folder}/dash-overflow.svg', 'w').write(svg % (
    '<circle cx="500" cy="500" r="400" fill="none" stroke="black" stroke-width="100" stroke-dasharray="3 1e308"/>'))
def zigzag(n, seed):
    return ' '.join(f'{(i * 7919 + seed) % 1000},{(i % 2) * 1000}' for i in range(n))
clips = ''.join(f'<clipPath id="c{k}"><polygon points="{zigzag(2000, k)}"/></clipPath>' for k in range(20))
groups = ''.join(f'<g clip-path="url(#c{k})">' for k in range(20))
open(f'{folder}/nested-clips.svg', 'w').write(svg % (
    f'<defs>{clips}</defs>{groups}<rect width="1000" height="1000" fill="red"/>' + '</g>' * 20))
open(f'{folder}/zigzag-clip.svg', 'w').write(svg % (
    f'<defs><clipPath id="c"><polygon points="{zigzag(2000, 0)}"/></clipPath></defs>'
    '<rect clip-path="url(#c)" width="1000" height="1000" fill="red"/>'))
# 4,900 dashes along the circle: just under the cap of 10,000 pieces.
open(f'{folder}/dashes-10000.svg', 'w').write(svg % (
    '<circle cx="500" cy="500" r="400" fill="none" stroke="black" stroke-width="100" stroke-dasharray="0.51 0.51"/>'))
import gzip, zlib
gzip.open(f'{folder}/svgz-elements.svgz', 'wb').write((svg % ('<g/>' * 600000)).encode())

def tiff(path, pages, width, height, bits=8, pixels=None):
    # Little-endian pages sharing one deflated strip.
    strip = zlib.compress(pixels if pixels is not None else b'\x80' * (width * height * bits // 8), 9)
    out = bytearray(b'II*\0' + struct.pack('<I', 8 + len(strip)))
    out[8:8] = strip
    strip_at = 8
    entries = [(256, 4, width), (257, 4, height), (258, 3, bits), (259, 3, 8), (262, 3, 1),
               (273, 4, strip_at), (277, 3, 1), (278, 4, height), (279, 4, len(strip))]
    for page in range(pages):
        at = len(out)
        out += struct.pack('<H', len(entries))
        for tag, kind, value in entries:
            out += struct.pack('<HHI', tag, kind, 1) + (struct.pack('<HH', value, 0) if kind == 3 else struct.pack('<I', value))
        out += struct.pack('<I', at + 2 + 12 * len(entries) + 4 if page + 1 < pages else 0)
    open(path, 'wb').write(out)
tiff(f'{folder}/tiff-ifds.tif', 5000, 1, 1)
tiff(f'{folder}/tiff-1000.tif', 1000, 1, 1)
tiff(f'{folder}/tall-tiff.tif', 1, 1, 399_000_000)
tiff(f'{folder}/tiff-huge-pages.tif', 60, 16000, 16000, bits=1, pixels=bytes(16000 * 16000 // 8))

# 50 frames of one pixel each on a 16000 x 16000 screen.
gif = bytearray(b'GIF89a' + struct.pack('<HH', 16000, 16000) + bytes([0xF0, 0, 0]) + b'\x00\x00\x00\xff\xff\xff')
for i in range(50):
    gif += b'\x2c' + struct.pack('<HHHH', i, i, 1, 1) + b'\x00'
    gif += b'\x02\x02\x4c\x01\x00'
gif += b'\x3b'
open(f'{folder}/gif-screen.gif', 'wb').write(gif)

# A 19000 x 19000 grey PNG, deflated row by row.
def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))
side = 19000
deflate = zlib.compressobj(9)
row = b'\x00' + b'\x80' * side
body = b''.join(deflate.compress(row) for _ in range(side)) + deflate.flush()
open(f'{folder}/../huge-sticker.png', 'wb').write(b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', side, side, 8, 0, 0, 0, 0))
    + chunk(b'IDAT', body) + chunk(b'IEND', b''))

eps = b'%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 100 100\n{ 1 pop } loop\n'
for i in range(4):
    open(f'{folder}/loop{i}.eps', 'wb').write(eps)
PY

convert -size 2000x2000 xc:white -monochrome "$work/page.tif"
convert "$work/page.tif" -compress Group4 "$work/page4.tif"
pages=()
for _ in $(seq 200); do pages+=("$work/page4.tif"); done
tiffcp "${pages[@]}" "$in/pages.tif"

convert -size 6000x4000 xc:gray50 -quality 80 "$in/long-model.jpg"
exiftool -q -overwrite_original -Model="$(python3 -c 'print("M" * 4000)')" "$in/long-model.jpg"

for i in 1 2 3; do
    convert -size 2400x1600 "plasma:fractal" -seed "$((i + 10))" "$in/sparse$i.png"
    truncate -s 3G "$in/sparse$i.png"
done
cp "$in/good1.jpg" "$in/motion.jpg"
truncate -s 2G "$in/motion.jpg"

# Profiles made by the program itself, then changed.
logo=$here/resources/StickerList/mark-arrow-white.png
"$batch" --image "$logo" --save-profile Tall >/dev/null 2>&1
"$batch" --image "$logo" --save-profile Linked >/dev/null 2>&1
profiles="$XDG_DATA_HOME/Ovelin/My Profiles"
# Changes a saved profile: the Python statement runs on every archived
# object `o`, with the archive's `objects`.
edit_profile() { # info.xml statement
    python3 - "$1" "$2" <<'PY'
import plistlib, sys
path, change = sys.argv[1], sys.argv[2]
archive = plistlib.load(open(path, 'rb'))
objects = archive['$objects']
for o in objects:
    if isinstance(o, dict):
        exec(change)
plistlib.dump(archive, open(path, 'wb'), fmt=plistlib.FMT_BINARY)
PY
}
edit_profile "$profiles/Tall.ovlt/info.xml" "if 'ratioOfFrameByAlignment' in o:
    objects[o['ratioOfFrameByAlignment'].data] = '{{-0.03, -0.03}, {0.075, 20000000}}'"
"$batch" --text "$(python3 -c 'print("W" * 512)')" --pattern 100,100 --shadow 100,50 --save-profile Wide >/dev/null 2>&1
edit_profile "$profiles/Wide.ovlt/info.xml" "if 'tileHeight' in o:
    o.update(tileHeight=1000.0, tileSpace=1000.0, isGlowEnable=True, glowBlur=1000.0)
    objects[o['shadow'].data]['blur'] = 1000"
"$batch" --image "$work/huge-sticker.png" --save-profile Huge >/dev/null 2>&1
"$batch" --image "$logo" --save-profile LongList >/dev/null 2>&1
edit_profile "$profiles/LongList.ovlt/info.xml" "pass
objects.extend('padding %d' % i for i in range(100000)) if len(objects) < 1000 else None"
cp "$work/page.tif" "$work/outside.png"
rm "$profiles/Linked.ovlt/Stickers/Stickers_0.png"
ln -s "$work/outside.png" "$profiles/Linked.ovlt/Stickers/Stickers_0.png"

# ---- the runs ----------------------------------------------------------------
good=("$in/good1.jpg" "$in/good2.jpg" "$in/good3.jpg")
measure() { # name time-limit extra-arguments... -- inputs...
    local name=$1 seconds=$2; shift 2
    local out=$work/out-$name log=$work/time-$name.txt
    rm -rf "$out"; mkdir -p "$out"
    local status=0
    /usr/bin/time -v -o "$log" timeout "$seconds" "$batch" --jobs 3 --on-exists replace --out "$out" "$@" \
        >"$work/stdout-$name.txt" 2>"$work/stderr-$name.txt" || status=$?
    local wall rss
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, p, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + p[i]; print s }' "$log")
    rss=$(awk -F': ' '/Maximum resident set size/ { print int($2 / 1024) }' "$log")
    local written=yes
    for g in good1 good2 good3; do [ -e "$out/$g.jpg" ] || written=no; done
    echo "$name $wall $rss $written $status"
}

baseline=$(measure baseline "$limit" --text '© {MODEL}' "${good[@]}")
base_rss=$(echo "$baseline" | awk '{ print $3 }')

printf '%-14s %8s %9s %9s %8s %6s  %s\n' case "wall s" "peak MB" "over MB" "goods" status verdict
report() { # line from measure, wall target, and "refused" when the run must refuse its profile
    read -r name wall rss written status <<<"$1"
    local over=$((rss - base_rss)) verdict=ok
    awk -v w="$wall" -v t="$2" 'BEGIN { exit !(w <= t) }' || verdict=FAIL
    [ "$over" -le 500 ] || verdict=FAIL
    if [ "${3:-}" = refused ]; then
        # A hostile profile is refused, with its reason, before any photo is drawn.
        [ "$status" = 2 ] && grep -q "cannot read the profile" "$work/stderr-$name.txt" || verdict=FAIL
    else
        [ "$written" = yes ] || [ "$name" = looping-eps ] || verdict=FAIL
    fi
    printf '%-14s %8.2f %9d %9d %8s %6s  %s\n' "$name" "$wall" "$rss" "$over" "$written" "$status" "$verdict"
}
report "$baseline" 10
text=(--text '© {MODEL}')
report "$(measure dashed-circle "$limit" "${text[@]}" "${good[@]}" "$in/dashed-circle.svg")" 10
report "$(measure polyline "$limit" "${text[@]}" "${good[@]}" "$in/polyline.svg")" 10
report "$(measure attributes "$limit" "${text[@]}" "${good[@]}" "$in/attributes.svg")" 10
report "$(measure tall-profile "$limit" --profile "My Profiles/Tall" "${good[@]}")" 10 refused
report "$(measure long-model "$limit" "${text[@]}" "${good[@]}" "$in/long-model.jpg")" 10
report "$(measure sticker-link "$limit" --profile "My Profiles/Linked" "${good[@]}")" 10 refused
report "$(measure wide-pattern "$limit" --profile "My Profiles/Wide" "${good[@]}")" 10
report "$(measure gif-frames "$limit" "${text[@]}" "${good[@]}" "$in/frames.gif")" 10
report "$(measure tiff-pages "$limit" "${text[@]}" "${good[@]}" "$in/pages.tif")" 10
report "$(measure sparse-pngs "$limit" "${text[@]}" "${good[@]}" "$in/sparse1.png" "$in/sparse2.png" "$in/sparse3.png")" 10
report "$(measure motion-jpeg "$limit" "${text[@]}" "${good[@]}" "$in/motion.jpg")" 10
report "$(measure looping-eps 2 "$in/loop0.eps" "$in/loop1.eps" "$in/loop2.eps" "$in/loop3.eps")" 3
for name in dash-overflow nested-clips zigzag-clip; do
    report "$(measure "$name" "$limit" "${text[@]}" "${good[@]}" "$in/$name.svg")" 10
done
# Outputs of 10000 px take far more than the others: this one is weighed
# against the same run with the circle stroked solid.
sed 's/ stroke-dasharray="[^"]*"//' "$in/dashes-10000.svg" >"$work/solid-10000.svg"
large=$(measure solid-10000 "$limit" "${text[@]}" --resize long:10000 "${good[@]}" "$work/solid-10000.svg")
saved_rss=$base_rss
base_rss=$(echo "$large" | awk '{ print $3 }')
report "$(measure dashes-10000 "$limit" "${text[@]}" --resize long:10000 "${good[@]}" "$in/dashes-10000.svg")" 10
base_rss=$saved_rss
report "$(measure svgz-elements "$limit" "${text[@]}" "${good[@]}" "$in/svgz-elements.svgz")" 10
for name in tiff-ifds tiff-1000 tall-tiff tiff-huge-pages; do
    report "$(measure "$name" "$limit" "${text[@]}" "${good[@]}" "$in/$name.tif")" 10
done
report "$(measure gif-screen "$limit" "${text[@]}" "${good[@]}" "$in/gif-screen.gif")" 10
for i in 4 5 6; do cp "$in/good$((i - 3)).jpg" "$in/good$i.jpg"; done
six=("${good[@]}" "$in/good4.jpg" "$in/good5.jpg" "$in/good6.jpg")
report "$(measure huge-sticker "$limit" --profile "My Profiles/Huge" "${six[@]}")" 10
report "$(measure long-plist "$limit" --profile "My Profiles/LongList" "${good[@]}")" 10
list_status=0
yes | timeout "$limit" "$batch" --out "$work/out-list" - 2>"$work/stderr-photo-list.txt" || list_status=$?
printf '%-14s %8s %9s %9s %8s %6s  %s\n' photo-list - - - - "$list_status" "$(head -1 "$work/stderr-photo-list.txt")"
echo "messages of the new cases:"
for name in dash-overflow nested-clips zigzag-clip dashes-10000 svgz-elements tiff-ifds tiff-1000 tall-tiff tiff-huge-pages gif-screen huge-sticker long-plist; do
    printf '  %-14s %s\n' "$name" "$(grep -v '^ovelin-batch: wrote' "$work/stderr-$name.txt" | head -1 | cut -c1-150)"
done
echo "(the verdict weighs time, memory and the good photos, or for a profile its refusal; what each run said is in $work/stderr-*.txt)"
