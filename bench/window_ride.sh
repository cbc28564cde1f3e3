#!/usr/bin/env bash
# Window rides' frame times and memory: the sample test-track ride and the recorded proofs of a few
# shipped levels (one per look: meadow, harbour, city, desert, night) replayed in the game window
# at 1280x720 without vsync, each once with all of llvmpipe's threads and once with two. Prints
# the average and 95th-percentile frame time from each run's report, its peak memory and the
# part of it above the process right after the GL context was made (the game's own, beyond the
# driver), then the headless peak of the same rides.
#   bench/window_ride.sh [build dir] [frames]
#   LEVELS="03 25" bench/window_ride.sh        # other levels (two digits each; "" for none)
#   TESTTRACK=0 bench/window_ride.sh           # without the test track
# Runs offscreen (SDL_VIDEODRIVER=offscreen) unless DISPLAY is set and WINDOW=1. On a shared
# machine run it twice and report the range.
set -euo pipefail
build=${1:-build/release}
frames=${2:-1200}
levels=${LEVELS-03 14 25 34 45}
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
[ "${WINDOW:-0}" = 1 ] || export SDL_VIDEODRIVER=offscreen

rides=()
[ "${TESTTRACK:-1}" = 0 ] || rides+=("testtrack:content/replays/testtrack-full.replay")
for n in $levels; do rides+=("level$n:content/replays/levels/level$n.replay"); done

# A fresh data directory per run: a kept best ride would add its ghost to the next run.
run() {
    rm -rf "$data/run" && mkdir -p "$data/run"
    "$build/vantrel" --replay "$1" --data-dir "$data/run" --report "$data/report.json" "${@:2}" >/dev/null 2>&1
}

window() {
    run "$2" --frames "$frames" --no-vsync --width 1280 --height 720
    python3 - "$data/report.json" "$1" "$3" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["render"]
print(f"{sys.argv[2]:<10} {sys.argv[3]:<18} average {r['frame_ms_average']:5.2f} ms  p95 {r['frame_ms_p95']:5.2f} ms  "
      f"frames {r['frames']:4d}  peak {r['peak_memory_mb']:4.0f} MB, {r['peak_memory_over_context_mb']:4.1f} MB "
      f"above the GL context  ({r['driver']})")
PY
}

headless() {
    run "$2" --headless
    python3 - "$data/report.json" "$1" <<'PY'
import json, sys
r = json.load(open(sys.argv[1]))["render"]
print(f"{sys.argv[2]:<10} {'headless':<18} peak {r['peak_memory_mb']:4.1f} MB")
PY
}

for ride in "${rides[@]}"; do
    name=${ride%%:*} replay=${ride#*:}
    window "$name" "$replay" "all cores"
    LP_NUM_THREADS=2 window "$name" "$replay" "LP_NUM_THREADS=2"
done
for ride in "${rides[@]}"; do headless "${ride%%:*}" "${ride#*:}"; done
