#!/usr/bin/env bash
# A window ride's frame times: the sample test-track ride replayed in the game window at
# 1280x720 without vsync, once with all of llvmpipe's threads and once with two, printing the
# average and 95th-percentile frame time from the run's report (and its peak memory).
#   bench/window_ride.sh [build dir] [replay] [frames]
# Runs offscreen (SDL_VIDEODRIVER=offscreen) unless DISPLAY is set and WINDOW=1.
set -euo pipefail
build=${1:-build/release}
replay=${2:-content/replays/testtrack-full.replay}
frames=${3:-1200}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
[ "${WINDOW:-0}" = 1 ] || export SDL_VIDEODRIVER=offscreen
ride() {
    "$build/vantrel" --replay "$replay" --frames "$frames" --no-vsync --width 1280 --height 720 \
        --data-dir "$data" --report "$data/report.json" >/dev/null 2>&1
    python3 - "$data/report.json" "$1" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["render"]
print(f"{sys.argv[2]:<18} average {r['frame_ms_average']:.2f} ms  p95 {r['frame_ms_p95']:.2f} ms  "
      f"frames {r['frames']}  peak {r['peak_memory_mb']:.0f} MB  ({r['driver']})")
PY
}
ride "all cores"
LP_NUM_THREADS=2 ride "LP_NUM_THREADS=2"
