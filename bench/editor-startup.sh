#!/usr/bin/env bash
# Start-up of the editor process to a shown window, measured from outside:
# launch, then poll the X server until the window is mapped. Run under Xvfb:
#   xvfb-run -a -s '-screen 0 1920x1200x24' bench/editor-startup.sh [build/app/ovelin] [RUNS]
set -euo pipefail
program=${1:-build/app/ovelin}
runs=${2:-5}
settings=$(mktemp -d)
trap 'rm -rf "$settings"' EXIT
for ((n = 1; n <= runs; n++)); do
  start=$(date +%s%N)
  XDG_CONFIG_HOME=$settings "$program" &
  pid=$!
  while ! xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; do sleep 0.005; done
  end=$(date +%s%N)
  echo "run $n: window shown after $(((end - start) / 1000000)) ms"
  kill "$pid"
  wait "$pid" 2>/dev/null || true
done
