#!/usr/bin/env python3
"""Launch to first presented frame, and to the menu's first frame, over several warm starts.

    bench/startup.py [--build build/release] [--runs 9] [--mode offscreen|xvfb|both]
    bench/startup.py --build old/build --build build/release   # two builds, starts interleaved

Each run starts the game in its window (1280x720, no vsync) on the splash and lets it go on to
the menu, then reads the run's report (`startup` section). One start before the counted ones
warms the driver's and the game's caches. With several builds their starts take turns, so a
machine whose load changes treats them alike. Printed per mode, as median and min..max:
  first frame  process start to the first presented frame, timed from outside (spawn to the
               moment of the present on CLOCK_MONOTONIC)
  menu frame   the menu built, started and drawn after the splash asked for it (the frame that
               carries out the load and the menu's first own frame)
  to menu      process start to the menu's first own frame (includes the splash's own bar)
Then, for a build whose report lists them, the median moment of each start-up stage (`stages`:
the window module loaded, the GL driver's libraries loaded, the window and the GL context made,
the first frame drawn and presented, ...) in ms since the process started, which shows where the
time before the first frame goes (the process start is known to 10 ms, so compare the stages
with each other, not with the first-frame figure above).
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

FRAMES = 110  # the splash's bar fills in about 101 frames, then the menu loads


def one_run(binary, env, data):
    report = os.path.join(data, "report.json")
    if os.path.exists(report):
        os.unlink(report)
    spawn = time.clock_gettime(time.CLOCK_MONOTONIC) * 1e3
    proc = subprocess.run(
        [binary, "--frames", str(FRAMES), "--no-vsync", "--width", "1280", "--height", "720",
         "--data-dir", data, "--report", report],
        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, timeout=120)
    if proc.returncode != 0:
        sys.exit(f"startup: the game failed (status {proc.returncode}): {proc.stderr.strip()[-400:]}")
    s = json.load(open(report))["startup"]
    menu = next((x for x in s["scenes"] if x["name"] == "MainMenu" and x["second_frame_ms"] is not None), None)
    if menu is None:
        sys.exit("startup: the run never reached the menu's second frame")
    first_external = s["launch_monotonic_ms"] + s["first_frame_ms"] - spawn
    return {
        "first frame": first_external,
        "menu frame": menu["second_frame_ms"] - menu["requested_ms"],
        "to menu": menu["second_frame_ms"],
        "stages": [(x["stage"], x["ms"]) for x in s.get("stages", []) if x["ms"] is not None],
    }


def start_xvfb():
    r, w = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x720x24", "-nolisten", "tcp"],
                            pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(r, 16)
        if not chunk:
            xvfb.kill()
            sys.exit("startup: Xvfb did not start")
        number += chunk
    os.close(r)
    return xvfb, ":" + number.decode().strip()


def measure(mode, binaries, runs):
    env = dict(os.environ)
    xvfb = None
    if mode == "offscreen":
        env["SDL_VIDEODRIVER"] = "offscreen"
        env.pop("DISPLAY", None)
    else:
        xvfb, display = start_xvfb()
        env["DISPLAY"] = display
        env.pop("SDL_VIDEODRIVER", None)
    results = {b: [] for b in binaries}
    try:
        with tempfile.TemporaryDirectory(prefix="vantrel-startup-") as data:
            for b in binaries:
                one_run(b, env, data)  # warms the caches
            for _ in range(runs):
                for b in binaries:
                    results[b].append(one_run(b, env, data))
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    for b in binaries:
        print(f"{mode}, {b} ({runs} warm starts):")
        for key in ("first frame", "menu frame", "to menu"):
            values = [r[key] for r in results[b]]
            print(f"  {key:<12} median {statistics.median(values):7.1f} ms   "
                  f"{min(values):7.1f} .. {max(values):7.1f} ms")
        stages = {}
        for r in results[b]:
            for name, ms in r["stages"]:
                stages.setdefault(name, []).append(ms)
        if stages:
            print("  stages (median ms since the process start):")
            for name, values in sorted(stages.items(), key=lambda kv: statistics.median(kv[1])):
                print(f"    {statistics.median(values):7.1f}  {name}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--build", action="append", help="build directory (repeat to compare builds)")
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--mode", choices=["offscreen", "xvfb", "both"], default="both")
    a = ap.parse_args()
    binaries = []
    for build in a.build or ["build/release"]:
        binary = os.path.join(build, "vantrel")
        if not os.access(binary, os.X_OK):
            sys.exit(f"startup: no game binary at {binary} (make build first)")
        binaries.append(binary)
    for mode in (["offscreen", "xvfb"] if a.mode == "both" else [a.mode]):
        measure(mode, binaries, max(1, a.runs))


if __name__ == "__main__":
    main()
