#!/usr/bin/python3
"""Start-up benchmark: first frame and memory of Orvelle against an empty Material window of
its size, built in the same tree. Each Orvelle start is paired with a start of the empty window
just before it, in the same private desktop and home; figures are medians over the runs."""

import argparse
import os
import re
import statistics
import sys
import time

from gui_session import App, Desktop
from plan_dataset import PLANS

STARTUP_PLANS = ["empty", "10k", "100k"]
# A line of the app's start-up trace (the "orvelle.startup" logging category).
TRACE_LINE = re.compile(r"^(?:orvelle\.startup: )?\s*([0-9.]+) ms  (.+)$")
MEMORY_FIELDS = ["RssAnon", "RssFile", "RssShmem", "Threads"]


def status_fields(pid):
    with open(f"/proc/{pid}/status") as f:
        pairs = (line.split(":", 1) for line in f)
        return {k: int(v.split()[0]) for k, v in pairs if k in MEMORY_FIELDS}


def start_once(program, env):
    """Milliseconds from starting the program to its first frame with content, its RSS (MB) a
    second after that frame, its start-up trace (step: ms since main) and memory fields."""
    app = App(program, env)
    try:
        first = app.first_content_frame(timeout=300)
        time.sleep(max(0.0, first + 1.0 - time.monotonic()))
        rss, memory = app.rss_mb(), status_fields(app.proc.pid)
    finally:
        app.close()
    steps = {}
    for line in app.log:
        if m := TRACE_LINE.match(line):
            steps[m.group(2)] = float(m.group(1))
    return (first - app.started) * 1000, rss, steps, memory


def print_trace(pairs):
    """Medians of each step of the app's start-up trace and of its memory fields."""
    med = statistics.median
    names = list(pairs)
    steps = []
    for runs in pairs.values():
        for _, s in runs:
            steps += [k for k in s[2] if k not in steps]
    print("\nStart-up trace, ms since main() (median)\n")
    print("| step | " + " | ".join(PLANS[n][2] for n in names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for step in steps:
        cells = []
        for n in names:
            times = [s[2][step] for _, s in pairs[n] if step in s[2]]
            cells.append(f"{med(times):.1f}" if times else "—")
        print(f"| {step} | " + " | ".join(cells) + " |")
    print("\nMemory a second after the first frame, Orvelle over the empty window (median)\n")
    print("| field | " + " | ".join(PLANS[n][2] for n in names) + " |")
    print("|---" * (len(names) + 1) + "|")
    for field in MEMORY_FIELDS:
        unit = "" if field == "Threads" else " MB"
        scale = 1 if field == "Threads" else 1024
        cells = [f"{med((s[3][field] - f[3][field]) / scale for f, s in pairs[n]):+.1f}{unit}"
                 for n in names]
        print(f"| {field} | " + " | ".join(cells) + " |")


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build/release", help="a Release build folder")
    parser.add_argument("--runs", type=int, default=5, help="paired starts per plan")
    parser.add_argument("--plans", nargs="+", default=STARTUP_PLANS, choices=STARTUP_PLANS)
    parser.add_argument("--trace", action="store_true",
                        help="also print the app's start-up steps and its memory by kind")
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
    print(f"Start-up, median of {args.runs} paired runs (first frame with content; RSS 1 s "
          "after it)\n")
    print("| subject | first frame | vs empty window | RSS | over empty window |")
    print("|---|---|---|---|---|")
    print(f"| empty window | {med(f[0] for f in floors):.0f} ms | 1.00× "
          f"| {med(f[1] for f in floors):.0f} MB | — |")
    for name, runs in pairs.items():
        print(f"| Orvelle, {PLANS[name][2]} | {med(s[0] for _, s in runs):.0f} ms "
              f"| {med(s[0] / f[0] for f, s in runs):.2f}× | {med(s[1] for _, s in runs):.0f} MB "
              f"| {med(s[1] - f[1] for f, s in runs):+.0f} MB |")
    if args.trace:
        print_trace(pairs)


if __name__ == "__main__":
    main()
