#!/usr/bin/python3
"""Start-up benchmark: first frame and memory of Orvelle against an empty Material window of
its size, built in the same tree. Each Orvelle start is paired with a start of the empty window
just before it, in the same private desktop and home; figures are medians over the runs."""

import argparse
import os
import statistics
import sys
import time

from gui_session import App, Desktop
from plan_dataset import PLANS

STARTUP_PLANS = ["empty", "10k", "100k"]


def start_once(program, env):
    """Milliseconds from starting the program to its first frame, and its RSS (MB) a second
    after that frame."""
    app = App(program, env)
    try:
        first = app.first_frame_after(app.started, timeout=300)
        time.sleep(max(0.0, first + 1.0 - time.monotonic()))
        return (first - app.started) * 1000, app.rss_mb()
    finally:
        app.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build/release", help="a Release build folder")
    parser.add_argument("--runs", type=int, default=5, help="paired starts per plan")
    parser.add_argument("--plans", nargs="+", default=STARTUP_PLANS, choices=STARTUP_PLANS)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    orvelle = os.path.join(build, "orvelle")
    floor = os.path.join(build, "bench/startup/bench_empty_window")

    desktop = Desktop()
    try:
        cache = os.path.join(build, "bench/startup/plans")
        homes = {name: desktop.home_with_plan(name, build, cache) for name in args.plans}
        for name in args.plans:  # warm the file cache; not counted
            start_once(floor, homes[name])
            start_once(orvelle, homes[name])
        pairs = {name: [] for name in args.plans}
        for run in range(args.runs):
            for name in args.plans:
                pairs[name].append((start_once(floor, homes[name]),
                                    start_once(orvelle, homes[name])))
                print(f"run {run + 1}/{args.runs} {name}: empty window "
                      f"{pairs[name][-1][0][0]:.0f} ms, Orvelle {pairs[name][-1][1][0]:.0f} ms",
                      file=sys.stderr, flush=True)
    finally:
        desktop.close()

    floors = [f for runs in pairs.values() for f, _ in runs]
    med = statistics.median
    print(f"Start-up, median of {args.runs} paired runs (first frame; RSS 1 s after it)\n")
    print("| subject | first frame | vs empty window | RSS | over empty window |")
    print("|---|---|---|---|---|")
    print(f"| empty window | {med(f[0] for f in floors):.0f} ms | 1.00× "
          f"| {med(f[1] for f in floors):.0f} MB | — |")
    for name, runs in pairs.items():
        print(f"| Orvelle, {PLANS[name][2]} | {med(s[0] for _, s in runs):.0f} ms "
              f"| {med(s[0] / f[0] for f, s in runs):.2f}× | {med(s[1] for _, s in runs):.0f} MB "
              f"| {med(s[1] - f[1] for f, s in runs):+.0f} MB |")


if __name__ == "__main__":
    main()
