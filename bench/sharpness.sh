#!/usr/bin/env bash
# Sharpness of downscaled outputs: ovelin-batch against libvips's thumbnail
# (shrink-on-load, then a Lanczos-3 reduce), on the same photos and widths.
#
#   bench/sharpness.sh [--build DIR] [--widths "2400 1200 600"] [PHOTO...]
#
# Without photos: the sample photos in resources/samples and one 6000 × 4000
# photo of bench/peers/make-photos (detailed fractal texture with noise).
# Both tools write PNG, so that no JPEG encoding blurs or rings; the measure
# is libvips's Sobel magnitude on the grey picture, averaged over all pixels
# (the mean gradient magnitude). The target: ovelin within 5 % of libvips.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
widths="2400 1200 600"
photos=()
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$2; shift 2 ;;
    --widths) widths=$2; shift 2 ;;
    -h|--help) sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) photos+=("$1"); shift ;;
  esac
done
command -v vips >/dev/null || { echo "sharpness: vips is missing (libvips-tools)" >&2; exit 1; }
batch=$build/cli/ovelin-batch
[ -x "$batch" ] || { echo "sharpness: build ovelin-batch first ($batch)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/ovelin-sharpness.XXXXXX")
trap 'rm -rf "$work"' EXIT

if [ ${#photos[@]} -eq 0 ]; then
  photos=("$root"/resources/samples/*.jpg)
  cmake --build "$build" --target make-photos >/dev/null
  mkdir -p "$work/made"
  "$build/bench/peers/make-photos" --out "$work/made" --count 1 --width 6000 --height 4000 --quality 92 >/dev/null
  photos+=("$work/made/photo-01.jpg")
fi

# mean_gradient PICTURE: the mean Sobel magnitude of its grey version.
mean_gradient() {
  vips colourspace "$1" "$work/grey.v" b-w
  vips sobel "$work/grey.v" "$work/sobel.v"
  vips avg "$work/sobel.v"
}

printf '%-22s %6s %10s %10s %8s\n' photo width ovelin vips ratio
for photo in "${photos[@]}"; do
  for width in $widths; do
    rm -rf "$work/out"
    "$batch" --out "$work/out" --format png --resize "width:$width" --name sharp "$photo" >/dev/null
    vips thumbnail "$photo" "$work/vips.png" "$width" --height 100000 --size down
    ours=$(mean_gradient "$work/out/sharp.png")
    theirs=$(mean_gradient "$work/vips.png")
    awk -v p="$(basename "$photo")" -v w="$width" -v a="$ours" -v b="$theirs" \
      'BEGIN { printf "%-22s %6d %10.3f %10.3f %8.3f\n", p, w, a, b, a / b }'
  done
done
echo "ratio: ovelin's mean gradient magnitude / libvips's (target 0.95 … 1.05)"
