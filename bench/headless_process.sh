#!/usr/bin/env bash
# The whole headless process around a level's ride: start-up, loading, the ride, shutdown.
# Replays a level's proof RUNS times, each in a fresh data directory (no kept best ride to read),
# and prints the fastest and the median wall time, CPU time, peak memory, the number of shared
# libraries the process loads (and any window library among them), and every content file it
# opens more than once.
#   bench/headless_process.sh [build dir] [replay] [runs]
# CONTENT=DIR runs the game on another content folder (an older build with the content it was
# built with, to compare).
set -euo pipefail
build=${1:-build/release}
replay=${2:-content/replays/levels/level10.replay}
runs=${3:-15}
game="$build/vantrel"
content=()
[ -n "${CONTENT:-}" ] && content=(--content "$CONTENT")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
[ -x "$game" ] || { echo "headless_process: no game at $game (make build)" >&2; exit 1; }

# Wall, CPU and peak memory of RUNS runs of the game with the given options (each in a fresh
# data directory), fastest and median.
measure() {
    python3 - "$scratch" "$runs" "$game" "${content[@]}" "$@" <<'PY'
import os, statistics, subprocess, sys, time
scratch, runs, game = sys.argv[1], int(sys.argv[2]), sys.argv[3]
rest = sys.argv[4:]
pre = rest[:2] if rest[:1] == ["--content"] else []
what, args = rest[len(pre)], pre + rest[len(pre) + 1:]
wall, cpu, peak = [], [], 0
for i in range(runs):
    data = os.path.join(scratch, f"data-{what}-{i}")
    os.mkdir(data)
    cmd = [game, "--headless", *args, "--data-dir", data, "--report", os.path.join(scratch, "report.json")]
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall.append((time.perf_counter() - t0) * 1000)
    if status != 0:
        sys.exit(f"headless_process: {' '.join(cmd)} failed ({status})")
    cpu.append((ru.ru_utime + ru.ru_stime) * 1000)
    peak = max(peak, ru.ru_maxrss / 1024)
wall.sort(); cpu.sort()
print(f"  {what:<6} wall fastest {wall[0]:.1f} ms, median {statistics.median(wall):.1f} ms;"
      f"  cpu fastest {cpu[0]:.1f} ms, median {statistics.median(cpu):.1f} ms;  peak {peak:.0f} MB")
PY
}

# What the replay opens: a level (--level N) or a scene (--scene NAME).
read -r -a opens < <(python3 -c "import json; h = json.loads(open('$replay').readline())
print(f\"--level {h['level']}\" if h.get('level', 0) >= 1 else f\"--scene {h.get('scene', '0')}\")")
echo "$replay (${opens[*]}), $runs runs each"
measure ride --replay "$replay"
seconds=$(python3 -c "import json; print(round(json.load(open('$scratch/report.json'))['simulated_seconds'], 1))")
echo "           ($seconds s ridden)"
# The same level or scene for one frame: start-up, loading and shutdown without the ride.
measure start "${opens[@]}" --frames 1

data="$scratch/libs"
mkdir "$data"
LD_DEBUG=libs LD_DEBUG_OUTPUT="$scratch/ld" "$game" "${content[@]}" --headless --replay "$replay" --data-dir "$data" >/dev/null 2>&1
libs=$(cat "$scratch"/ld.* | sed -n 's/.*calling init: //p' | sort -u)
window=$(echo "$libs" | grep -E '/lib(SDL2|GL|EGL|openal|X[a-zA-Z]|xcb|wayland|pulse|asound|drm|gbm|vantrel_window)' |
    xargs -r -n1 basename | tr '\n' ' ' || true)
echo "  shared libraries loaded: $(echo "$libs" | grep -c .)  window libraries: ${window:-none}"

if command -v strace >/dev/null; then
    data="$scratch/strace"
    mkdir "$data"
    strace -f -e trace=openat -o "$scratch/opens" "$game" "${content[@]}" --headless --replay "$replay" --data-dir "$data" \
        >/dev/null 2>&1
    twice=$(grep -v ENOENT "$scratch/opens" | grep -oE '"[^"]*(content|replays)[^"]*"' | sort | uniq -d || true)
    echo "  content files opened more than once: ${twice:-none}"
fi
