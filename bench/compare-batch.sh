#!/usr/bin/env bash
# Side-by-side batch benchmark: ovelin-batch against its peers, in one run, on
# the same photos.
#
#   bench/compare-batch.sh [--photos N] [--runs R] [--jobs "1 16"] [--work DIR]
#                          [--build DIR] [--tools "floor vips convert ovelin"] [--keep]
#
# Makes N (default 3 × cores, at least 24: more photos than workers) photo-like
# 6000 × 4000 JPEGs at quality 92 and a logo PNG
# with soft alpha edges, builds the peers, then runs every tool at full size
# and resized to 2400 px wide, with jobs = 1 and jobs = cores, each doing the
# same work: a white text with a black outline at the bottom right (4 % of the
# output height, 3 % from the edges), the logo at 60 % opacity at the top left
# (12 % of the height, 3 % from the edges), JPEG quality 85.
#
# The tools:
#   floor          bench/peers/jpeg-floor.c: TurboJPEG decode + encode, nothing
#                  drawn; when resizing, decoded at the DCT scale ovelin-batch
#                  takes for that output and encoded as decoded, without
#                  resampling (--decode-for); a thread pool over photos. The
#                  target ovelin-batch is held to.
#   vips           bench/peers/vips-watermark.c: libvips, a thread pool over
#                  photos with one vips thread each, shrink-on-load, overlays
#                  blended in place.
#   convert        ImageMagick, one process per photo, `jobs` at a time
#                  (xargs -P), each limited to one thread (MAGICK_THREAD_LIMIT=1)
#                  so that the parallelism is across photos as for the others.
#   ovelin-batch   when $OVELIN_BATCH or <build>/cli/ovelin-batch exists.
#
# Measures (GNU time, the `time` package): wall seconds of the whole batch, the
# CPU seconds it took (user + system) and peak resident memory. The single-process tools report their own peak RSS.
# For convert, each process's peak RSS is recorded and the batch's peak is
# estimated as the sum of the `jobs` largest per-process peaks (with jobs = 1,
# the largest): at most `jobs` processes run at once, so this is an upper bound
# of the memory they hold together (xargs itself, about 2 MB, is left out).
#
# With --runs R every case runs R times, interleaved (every tool and case once,
# then again), and the fastest run is reported (its own peak memory alongside),
# with the least CPU time of the runs. At the end: each tool's wall time over
# the floor's in the four cases, and how its CPU time per photo grows from the
# first to the last job count. Photos are kept in the work folder (default
# ${TMPDIR:-/tmp}/ovelin-compare-batch) and made again only when missing;
# outputs are deleted after each case unless --keep is given.
#
# Environment: OVELIN_BATCH (path of ovelin-batch), CONVERT (ImageMagick's
# command, default `magick` when present, else `convert`), BUILD_DIR.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cores=$(nproc)
photo_count=$((3 * cores > 24 ? 3 * cores : 24))
runs=1
tool_choice=""
job_counts="1 $cores"
work=${TMPDIR:-/tmp}/ovelin-compare-batch
build=${BUILD_DIR:-$root/build}
keep=0

readonly photo_width=6000 photo_height=4000 photo_quality=92
readonly resize_width=2400
readonly text='© 2026 Ovelin'

usage() {
  sed -n '2,/^set -euo/p' "${BASH_SOURCE[0]}" | sed '$d; s/^# \{0,1\}//'
}

die() {
  echo "compare-batch: $*" >&2
  exit 1
}

positive() {
  [[ $2 =~ ^[1-9][0-9]*$ ]] || die "$1 needs a positive whole number, got \"$2\""
}

while [ $# -gt 0 ]; do
  case $1 in
    --photos) positive "$1" "${2-}"; photo_count=$2; shift 2 ;;
    --runs) positive "$1" "${2-}"; runs=$2; shift 2 ;;
    --jobs)
      [ -n "${2-}" ] || die "--jobs needs a list such as \"1 $cores\""
      for j in $2; do positive --jobs "$j"; done
      job_counts=$2; shift 2 ;;
    --work) [ -n "${2-}" ] || die "--work needs a folder"; work=$2; shift 2 ;;
    --build) [ -n "${2-}" ] || die "--build needs a folder"; build=$2; shift 2 ;;
    --tools) [ -n "${2-}" ] || die "--tools needs a list such as \"floor vips ovelin\""; tool_choice=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) die "unknown argument \"$1\" (see --help)" ;;
  esac
done

gnu_time=/usr/bin/time
"$gnu_time" -f '%e %M %U %S' true 2>/dev/null || die "GNU time is missing at $gnu_time (Debian package \"time\"; scripts/install-deps installs it)"
if [ -z "${CONVERT-}" ]; then
  if command -v magick >/dev/null 2>&1; then CONVERT=magick; else CONVERT=convert; fi
fi
command -v "$CONVERT" >/dev/null 2>&1 || die "ImageMagick's $CONVERT is missing (scripts/install-deps installs it)"
font_file=$(fc-match -f '%{file}' 'Nimbus Sans:bold' 2>/dev/null || true)
[ -f "$font_file" ] || die "no font file for \"Nimbus Sans:bold\" (fonts-urw-base35)"

# --- build the peers --------------------------------------------------------
if [ ! -f "$build/CMakeCache.txt" ]; then
  make -C "$root" configure BUILD_DIR="$build" >/dev/null
fi
cmake --build "$build" -j 4 --target make-photos jpeg-floor >/dev/null
peers=$build/bench/peers
have_vips=0
if cmake --build "$build" -j 4 --target vips-watermark >/dev/null 2>&1; then
  have_vips=1
else
  echo "compare-batch: vips-watermark is not built (libvips-dev missing?); skipping the vips peer" >&2
fi

ovelin_batch=${OVELIN_BATCH:-$build/cli/ovelin-batch}
have_ovelin=0
if [ -x "$ovelin_batch" ]; then have_ovelin=1; fi

# --- inputs -----------------------------------------------------------------
photos_dir=$work/photos
stamp="$photo_count ${photo_width}x$photo_height q$photo_quality generator-1"
mkdir -p "$photos_dir"
if [ "$(cat "$photos_dir/.made" 2>/dev/null || true)" != "$stamp" ]; then
  echo "compare-batch: making $photo_count photos of ${photo_width}x$photo_height in $photos_dir" >&2
  rm -f "$photos_dir"/photo-*.jpg "$photos_dir/.made"
  "$peers/make-photos" --out "$photos_dir" --count "$photo_count" --width "$photo_width" \
    --height "$photo_height" --quality "$photo_quality" --jobs "$cores"
  echo "$stamp" >"$photos_dir/.made"
fi
photos=()
for ((i = 1; i <= photo_count; ++i)); do photos+=("$(printf '%s/photo-%02d.jpg' "$photos_dir" "$i")"); done

logo=$work/logo.png
if [ ! -f "$logo" ]; then
  # A rounded badge with a disc and letters; the blurred alpha gives it soft edges.
  "$CONVERT" -size 1000x500 xc:none -fill '#f2b632' -draw 'roundrectangle 30,30 970,470 90,90' \
    -fill '#1d4f91' -draw 'circle 250,250 250,100' -fill white -font "$font_file" -pointsize 220 \
    -draw "text 440,330 'OV'" -channel A -blur 0x10 +channel -depth 8 "$logo"
fi

# --- the tools --------------------------------------------------------------
# Each command_TOOL OUT JOBS WIDTH sets `tool_command` to the argument list that
# processes "${photos[@]}" into OUT with JOBS workers at WIDTH ("full" or a
# width in pixels), exiting nonzero on failure.

command_floor() {
  tool_command=("$peers/jpeg-floor" --out "$1" --jobs "$2" --quality 85)
  [ "$3" = full ] || tool_command+=(--decode-for "$3")
  tool_command+=("${photos[@]}")
}

command_vips() {
  tool_command=("$peers/vips-watermark" --out "$1" --jobs "$2" --logo "$logo" --text "$text" --font-file "$font_file")
  [ "$3" = full ] || tool_command+=(--width "$3")
  tool_command+=("${photos[@]}")
}

# One photo through convert, run by xargs in a new bash (hence the exported
# variables, set by command_convert). Its peak RSS goes to $convert_rss.
convert_one() {
  local source=$1 name resize=()
  name=$(basename "$source")
  [ -z "$convert_resize" ] || resize=(-resize "$convert_resize")
  "$gnu_time" -f '%M' -o "$convert_rss/$name.rss" \
    "$CONVERT" "$source" "${resize[@]}" \
    \( "$logo" -resize "x$convert_logo_height" -alpha set -channel A -evaluate multiply 0.6 +channel \) \
    -gravity northwest -geometry "+$convert_dx+$convert_dy" -composite \
    -gravity southeast -font "$font_file" -pointsize "$convert_points" -fill white \
    -stroke black -strokewidth "$convert_stroke" -annotate "+$convert_dx+$convert_dy" "$text" \
    -stroke none -annotate "+$convert_dx+$convert_dy" "$text" \
    -quality 85 "$convert_out/$name"
}

# The sizes follow the peers' rules for the output size of the generated
# photos, which all share one size.
command_convert() {
  local ow oh
  if [ "$3" = full ]; then
    ow=$photo_width oh=$photo_height convert_resize=""
  else
    ow=$3 oh=$(((photo_height * $3 + photo_width / 2) / photo_width)) convert_resize="$3x"
  fi
  convert_out=$1
  convert_points=$(((oh * 4 + 50) / 100))
  # The stroke is centred on the glyph edges and the second, stroke-free
  # annotate covers its inner half: 12 % drawn leaves the peers' 6 % outline.
  convert_stroke=$(((convert_points * 12 + 50) / 100))
  [ "$convert_stroke" -ge 2 ] || convert_stroke=2
  convert_logo_height=$(((oh * 12 + 50) / 100))
  convert_dx=$(((ow * 3 + 50) / 100))
  convert_dy=$(((oh * 3 + 50) / 100))
  export gnu_time CONVERT logo font_file text convert_rss convert_out convert_resize convert_points \
    convert_stroke convert_logo_height convert_dx convert_dy
  export -f convert_one
  printf '%s\0' "${photos[@]}" >"$work/convert-list"
  # shellcheck disable=SC2016 # $1 belongs to the inner bash
  tool_command=(env MAGICK_THREAD_LIMIT=1 xargs -0 -a "$work/convert-list" -n 1 -P "$2"
    bash -c 'convert_one "$1"' _)
}

# ---- ovelin-batch: keep its invocation here, and adjust it as the CLI settles.
# The text: Nimbus Sans Bold as for the peers, 4 % of the photo height at the
# bottom right, 3 % in from the edges, with an outline (stroke setting 48 draws
# 12 % of the point size centred on the glyph edges, so 6 % shows outside, as
# for the peers). The logo: 12 % of the height at the top left, 3 % in, 60 %
# opacity.
command_ovelin() {
  tool_command=("$ovelin_batch" --out "$1" --quality 85 --jobs "$2")
  [ "$3" = full ] || tool_command+=(--resize "width:$3")
  tool_command+=(--text "$text" --font "Nimbus Sans:Bold" --anchor bottom-right --offset "3,3" --height 4
    --opacity 100 --stroke 48
    --image "$logo" --anchor top-left --offset "3,3" --height 12 --opacity 60
    "${photos[@]}")
}
# ---- end of the ovelin-batch invocation

# --- measuring --------------------------------------------------------------
# measure TOOL WIDTH JOBS: one run; prints "seconds peak_kb cpu_seconds", or
# "failed".
measure() {
  local tool=$1 width=$2 jobs=$3 out log s kb user system made
  out=$work/out-$tool-$width-$jobs
  log=$work/$tool-$width-$jobs.log
  rm -rf "$out"
  mkdir -p "$out"
  if [ "$tool" = convert ]; then
    convert_rss=$work/rss-$width-$jobs
    rm -rf "$convert_rss"
    mkdir -p "$convert_rss"
  fi
  "command_$tool" "$out" "$jobs" "$width"
  if ! "$gnu_time" -f '%e %M %U %S' -o "$work/time" "${tool_command[@]}" >"$log" 2>&1; then
    echo "compare-batch: $tool ($width, jobs $jobs) failed; see $log" >&2
    echo failed
    return
  fi
  made=$(find "$out" -maxdepth 1 -name '*.jpg' | wc -l)
  if [ "$made" -ne "${#photos[@]}" ]; then
    echo "compare-batch: $tool ($width, jobs $jobs) wrote $made of ${#photos[@]} photos; see $log" >&2
    echo failed
    return
  fi
  read -r s kb user system <"$work/time"
  if [ "$tool" = convert ]; then
    kb=$(cat "$convert_rss"/*.rss | sort -rn | head -n "$jobs" | awk '{ sum += $1 } END { print sum }')
  fi
  [ "$keep" -eq 1 ] || rm -rf "$out"
  echo "$s $kb $(awk -v u="$user" -v y="$system" 'BEGIN { print u + y }')"
}

tools=(floor)
[ "$have_vips" -eq 1 ] && tools+=(vips)
tools+=(convert)
[ "$have_ovelin" -eq 1 ] && tools+=(ovelin)
if [ -n "$tool_choice" ]; then
  chosen=()
  for tool in "${tools[@]}"; do
    [[ " $tool_choice " == *" $tool "* ]] && chosen+=("$tool")
  done
  [[ " ${chosen[*]} " == *" floor "* ]] || die "--tools must name the floor, which the others are divided by"
  tools=("${chosen[@]}")
fi

echo "compare-batch: ${#photos[@]} photos ${photo_width}x$photo_height q$photo_quality, $cores cores," \
  "best of $runs interleaved run(s); tools: ${tools[*]}" >&2

declare -A seconds memory cpu walls
for ((run = 1; run <= runs; ++run)); do
  for width in full "$resize_width"; do
    for jobs in $job_counts; do
      for tool in "${tools[@]}"; do
        echo "compare-batch: run $run, $tool, $width, jobs $jobs" >&2
        read -r s kb c < <(measure "$tool" "$width" "$jobs")
        key=$tool,$width,$jobs
        if [ "$s" = failed ]; then
          seconds[$key]=failed
          continue
        fi
        [ "${seconds[$key]-}" = failed ] && continue
        walls[$key]="${walls[$key]-}${walls[$key]:+ }$s"
        if [ -z "${seconds[$key]-}" ] || awk -v a="$s" -v b="${seconds[$key]}" 'BEGIN { exit !(a < b) }'; then
          seconds[$key]=$s memory[$key]=$kb
        fi
        if [ -z "${cpu[$key]-}" ] || awk -v a="$c" -v b="${cpu[$key]}" 'BEGIN { exit !(a < b) }'; then
          cpu[$key]=$c
        fi
      done
    done
  done
done

# --- the table --------------------------------------------------------------
name_of() {
  case $1 in
    floor) echo "floor (turbojpeg)" ;;
    vips) echo "vips-watermark" ;;
    convert) echo "convert (xargs)" ;;
    ovelin) echo "ovelin-batch" ;;
  esac
}

average_mb=$(du -cb "${photos[@]}" | awk 'END { printf "%.1f", $1 / n / 1048576 }' n="${#photos[@]}")
printf '\n%d photos, %dx%d, JPEG quality %d, %s MB on average; %d cores; best of %d run(s)\n' \
  "${#photos[@]}" "$photo_width" "$photo_height" "$photo_quality" "$average_mb" "$cores" "$runs"
printf '%-18s %-6s %4s %9s %9s %9s %9s %8s %8s  %s\n' tool mode jobs seconds photos/s "cpu s/ph" "peak MB" \
  "time/fl" "mem/fl" target
for width in full "$resize_width"; do
  for jobs in $job_counts; do
    floor_s=${seconds[floor,$width,$jobs]}
    floor_kb=${memory[floor,$width,$jobs]-0}
    vips_s=${seconds[vips,$width,$jobs]-}
    for tool in "${tools[@]}"; do
      s=${seconds[$tool,$width,$jobs]}
      mode=$width
      [ "$width" = full ] || mode="${width}w"
      if [ "$s" = failed ]; then
        printf '%-18s %-6s %4s %9s\n' "$(name_of "$tool")" "$mode" "$jobs" failed
        continue
      fi
      awk -v name="$(name_of "$tool")" -v mode="$mode" -v jobs="$jobs" -v s="$s" -v kb="${memory[$tool,$width,$jobs]}" \
        -v c="${cpu[$tool,$width,$jobs]}" -v n="${#photos[@]}" -v fs="$floor_s" -v fkb="$floor_kb" -v vs="$vips_s" \
        -v tool="$tool" -v full="$([ "$width" = full ] && echo 1 || echo 0)" '
        BEGIN {
          ok = (fs != "failed" && fs > 0 && fkb > 0)
          tr = ok ? s / fs : 0; mr = ok ? kb / fkb : 0
          verdict = ""
          if (tool == "ovelin" && ok) {
            limit = full ? 1.15 : 1.3
            met = tr <= limit
            if (vs != "" && vs != "failed")
              met = met && s < vs
            verdict = (met ? "met" : "MISSED") sprintf(" (time <= %.2f%s)", limit, vs != "" ? ", ahead of vips" : "")
          }
          printf "%-18s %-6s %4d %9.2f %9.2f %9.3f %9.0f %8s %8s  %s\n", name, mode, jobs, s,
            (s > 0 ? n / s : 0), c / n, kb / 1024, ok ? sprintf("%.2f", tr) : "-", ok ? sprintf("%.2f", mr) : "-", verdict
        }'
    done
  done
done
first_jobs=${job_counts%% *}
last_jobs=${job_counts##* }
printf '\ntime/fl (wall time over the floor'"'"'s) and CPU time per photo, jobs %s -> %s:\n' "$first_jobs" "$last_jobs"
for tool in "${tools[@]}"; do
  line=$(printf '%-18s' "$(name_of "$tool")")
  for width in full "$resize_width"; do
    for jobs in $job_counts; do
      s=${seconds[$tool,$width,$jobs]} fs=${seconds[floor,$width,$jobs]}
      line+=$(awk -v s="$s" -v fs="$fs" -v label="$width/$jobs" 'BEGIN {
        printf "  %s %s", label, (s != "failed" && fs != "failed" && fs > 0) ? sprintf("%.2f", s / fs) : "-" }')
    done
    c1=${cpu[$tool,$width,$first_jobs]-} c2=${cpu[$tool,$width,$last_jobs]-}
    line+=$(awk -v a="$c1" -v b="$c2" -v label="$width" 'BEGIN {
      printf "  cpu growth %s %s", label, (a > 0 && b > 0) ? sprintf("%.2fx", b / a) : "-" }')
  done
  echo "$line"
done
for width in full "$resize_width"; do
  for jobs in $job_counts; do
    if [ -z "${walls[floor,$width,$jobs]-}" ] || [ "$runs" -le 1 ]; then continue; fi
    echo "wall seconds of each run, $width, jobs $jobs:$(for tool in "${tools[@]}"; do printf ' %s [%s]' "$tool" "${walls[$tool,$width,$jobs]-}"; done)"
  done
done
echo "time/fl, mem/fl: ratios to the floor in the same mode and jobs."
echo "convert's peak MB: the sum of the <jobs> largest per-process peaks (an upper bound)."
for jobs in $job_counts; do
  if [ "$jobs" -gt "${#photos[@]}" ]; then
    echo "jobs $jobs > ${#photos[@]} photos: every tool runs at most ${#photos[@]} photos at once."
    break
  fi
done
