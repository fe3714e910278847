#!/usr/bin/env bash
# Agreement of the SVG reader with rsvg-convert on real files.
#
# Installs (with apt-get) the Debian packages below, takes their SVG and SVGZ
# files, and draws a fixed-seed sample of at most 1,000 of them through
# ovelin-batch and through rsvg-convert, fitted into 512 × 512 pixels over
# white. Prints the share of files that open, and the share of files whose
# renders agree: at least 95 % of pixels with every channel within 24 levels.
# Files that use text, filters, masks, markers or embedded images, which the
# reader leaves out, are counted apart, outside that share. Small icons leave
# most of 512 × 512 white, so a stricter column follows: the same 95 % among
# the pixels that either render draws on.
#
#   bench/svg-agreement.sh [BUILD_DIR] [--keep DIR] [--list]
#
# --keep DIR keeps the inputs and both renders there; --list prints every
# file that did not agree with its share.
set -euo pipefail

build=build
keep=
list=0
while [ $# -gt 0 ]; do
    case "$1" in
        --keep) keep=$2; shift 2 ;;
        --list) list=1; shift ;;
        *) build=$1; shift ;;
    esac
done
batch="$build/cli/ovelin-batch"
compare="$build/bench/svg-agreement-compare"
for tool in "$batch" "$compare"; do
    [ -x "$tool" ] || { echo "build $tool first (cmake --build $build)" >&2; exit 1; }
done

packages=(desktop-base adwaita-icon-theme breeze-icon-theme tango-icon-theme inkscape-tutorials librsvg2-bin)
if ! dpkg -s "${packages[@]}" >/dev/null 2>&1; then
    sudo=
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends \
        -o DPkg::Lock::Timeout=600 "${packages[@]}"
fi

work=${keep:-$(mktemp -d)}
[ -n "$keep" ] || trap 'rm -rf "$work"' EXIT
rm -rf "$work/in" "$work/ours" "$work/reference"
mkdir -p "$work/in" "$work/ours" "$work/reference"

# The sample: every SVG of the packages once (by real path), shuffled with a
# fixed seed, the first 1,000; copied under numbered names so that outputs
# cannot collide.
for p in "${packages[@]:0:5}"; do dpkg -L "$p"; done | grep -E '\.svgz?$' | python3 -c '
import os, random, shutil, sys
folder = sys.argv[1]
paths = sorted({os.path.realpath(p.strip()) for p in sys.stdin if os.path.isfile(p.strip())})
random.Random(18).shuffle(paths)
with open(os.path.join(folder, "sample.txt"), "w") as sample:
    for i, path in enumerate(paths[:1000]):
        name = "%04d%s" % (i, os.path.splitext(path)[1])
        shutil.copyfile(path, os.path.join(folder, "in", name))
        sample.write(name + "\t" + path + "\n")
print(len(paths), "SVG files in the packages", file=sys.stderr)
' "$work"

"$batch" --out "$work/ours" --format png --resize fit:512x512 "$work/in" >"$work/batch.log" 2>&1 || true
# shellcheck disable=SC2016 # the inner sh expands them
cut -f1 "$work/sample.txt" | xargs -P "$(nproc)" -I{} sh -c \
    'rsvg-convert -w 512 -h 512 -a -b white -o "$1/reference/${2%.*}.png" "$1/in/$2" 2>/dev/null || true' _ "$work" {}

python3 - "$work" "$compare" "$list" <<'PY'
import gzip, os, re, subprocess, sys
work, compare, listing = sys.argv[1], sys.argv[2], sys.argv[3] == "1"
skipped = re.compile(rb"<(?:\w+:)?(?:text|filter|mask|marker|image)\b|\b(?:filter|mask|marker(?:-start|-mid|-end)?)\s*[:=]\s*[\"']?\s*url\(")
rows = [line.rstrip("\n").split("\t") for line in open(os.path.join(work, "sample.txt"))]
total = opened = apart = apart_opened = compared = agreed = 0
apart_agreed = no_reference = ink_agreed = 0
failures, disagreements = [], []
for name, source in rows:
    data = open(os.path.join(work, "in", name), "rb").read()
    if data[:2] == b"\x1f\x8b":
        data = gzip.decompress(data)
    stem = os.path.splitext(name)[0]
    ours = os.path.join(work, "ours", stem + ".png")
    reference = os.path.join(work, "reference", stem + ".png")
    total += 1
    uses_skipped = bool(skipped.search(data))
    apart += uses_skipped
    if not os.path.exists(ours):
        failures.append(source)
        continue
    opened += 1
    apart_opened += uses_skipped
    if not os.path.exists(reference):
        no_reference += 1
        continue
    result = subprocess.run([compare, ours, reference], capture_output=True, text=True).stdout.strip()
    try:
        share, ink = (float(v) for v in result.split())
    except ValueError:
        share = ink = 0.0
    good = share >= 0.95
    if uses_skipped:
        apart_agreed += good
        continue
    compared += 1
    agreed += good
    ink_agreed += ink >= 0.95
    if not good or ink < 0.95:
        disagreements.append((ink, result, source))

def pct(a, b):
    return "%5.1f %%" % (100.0 * a / b) if b else "   -   "

print()
print("| files | count | open | agree (>= 95 % of pixels within 24 levels) | agree on drawn pixels |")
print("|---|---|---|---|---|")
print("| sampled | %d | %s | | |" % (total, pct(opened, total)))
print("| without text, filters, masks, markers, images | %d | %s | %s of %d compared | %s |" % (
    total - apart, pct(opened - apart_opened, total - apart), pct(agreed, compared), compared,
    pct(ink_agreed, compared)))
print("| with them (apart) | %d | %s | %s | |" % (apart, pct(apart_opened, apart), pct(apart_agreed, apart_opened)))
if no_reference:
    print("(%d files rsvg-convert did not draw)" % no_reference)
for source in failures:
    print("did not open:", source)
if listing:
    for share, result, source in sorted(disagreements):
        print("disagrees: %s  %s" % (result, source))
PY
