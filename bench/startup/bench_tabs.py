#!/usr/bin/python3
"""Tab-switch benchmark: in the start-up benchmark's private desktop, clicks each tab and then a
neighbouring day in the board's date strip, and times each click to the next rendered frame and
the longest gap between frames until the window is still again. Then scrolls the timeline and
each records list by mouse wheel and takes the longest gap between frames."""

import argparse
import os
import statistics
import subprocess
import sys
import time

from gui_session import App, Desktop
from plan_dataset import PLANS

TAB_COUNT = 5
TAB_BAR_HEIGHT = 72
SEARCH_HEADER_HEIGHT = 52  # the band with the search button above every tab
DAY_WIDTH = 68  # a date strip cell
# Below the strip's slider, in the middle of its row of days.
DAY_ROW_Y = SEARCH_HEADER_HEIGHT + 32 + 88 // 2
INNER_TAB_COUNT = 3  # the records tab's lists
INNER_TAB_Y = SEARCH_HEADER_HEIGHT + 16 + 28 + 8 + 48 // 2  # below the records tab's title
WHEEL_DELAY_MS = 40

# What is clicked, in order: a tab by index, or a day by its distance from the selected one.
STEPS = [
    ("calendar", ("tab", 1)),
    ("timeline", ("tab", 2)),
    ("records", ("tab", 4)),
    ("back to board", ("tab", 0)),
    ("next day", ("day", 1)),
    ("back a day", ("day", -1)),
]

# What is scrolled, after which clicks, by how many turns of the wheel each way: the wheel turns
# over the middle of the window. The timeline's 24 hours end after about a dozen turns, and turns
# past an end draw nothing and measure nothing; so it gets fewer.
SCROLLS = [
    ("timeline", [("tab", 2)], 8),
    ("completed tasks", [("tab", 4), ("inner", 0)], 40),
    ("habits", [("inner", 1)], 40),
    ("countdowns", [("inner", 2)], 40),
]


def xdotool(env, *args):
    return subprocess.run(["xdotool", *args], env=env, check=True, capture_output=True,
                          text=True, timeout=60).stdout


def window_of(app, env):
    found = xdotool(env, "search", "--sync", "--onlyvisible", "--pid", str(app.proc.pid))
    wid = found.split()[-1]
    geometry = dict(line.split("=") for line in
                    xdotool(env, "getwindowgeometry", "--shell", wid).split())
    return wid, int(geometry["WIDTH"]), int(geometry["HEIGHT"])


def point(step, width, height):
    kind, n = step
    if kind == "tab":
        return width * (2 * n + 1) // (2 * TAB_COUNT), height - TAB_BAR_HEIGHT // 2
    if kind == "inner":
        return width * (2 * n + 1) // (2 * INNER_TAB_COUNT), INNER_TAB_Y
    return width // 2 + n * DAY_WIDTH, DAY_ROW_Y


def longest_stall(app, since, quiet, busy_since=None):
    """Over the frames after `since` until none came for `quiet` seconds (and from `since`
    itself, when its App.busy_time() is given): the longest gap between frames and the longest
    stall, which counts of each gap only the time the app's threads ran. A window with nothing
    to change draws nothing, so a lone frame that comes late (the timeline's line of the
    current time moving on at the minute) ends a gap in which the app idled: a long gap, but no
    stall. Nor is the time other processes kept it from a processor. In seconds; both 0 when
    nothing moved."""
    app.settle(since, quiet)
    frames = app.busy_frames_after(since)
    if busy_since is not None and frames:
        frames.insert(0, (since, busy_since))
    gaps = [(b - a, min(b - a, max(0.0, busy_b - busy_a)))
            for (a, busy_a), (b, busy_b) in zip(frames, frames[1:])]
    if not gaps:
        return 0.0, 0.0
    return max(stall for _, stall in gaps), max(gap for gap, _ in gaps)


def click(app, env, wid, x, y):
    """Clicks at (x, y) once the window is still, with the pointer there first so that a hover's
    frames are not taken for the click's; returns the moment of the click."""
    xdotool(env, "mousemove", "--window", wid, str(x), str(y))
    app.settle(time.monotonic(), 0.5)
    clicked = time.monotonic()
    xdotool(env, "click", "1")
    return clicked


def scroll(app, env, wid, width, height, quiet, scrolls):
    """Per list: the longest stall and the longest gap between frames (longest_stall), in
    milliseconds, from the first turn of the wheel down and back up until the window is
    still."""
    results = []
    for _, clicks, turns in scrolls:
        for step in clicks:
            # A click on what is shown already draws nothing, so no frame is awaited.
            app.settle(click(app, env, wid, *point(step, width, height)), quiet)
        xdotool(env, "mousemove", "--window", wid, str(width // 2), str(height // 2))
        app.settle(time.monotonic(), 0.5)
        started, busy = time.monotonic(), app.busy_time()
        for button in ("5", "4"):  # down, then up again
            xdotool(env, "click", "--repeat", str(turns), "--delay",
                    str(WHEEL_DELAY_MS), button)
        results.append(tuple(t * 1000 for t in longest_stall(app, started, quiet, busy)))
    return results


def run_once(program, env, quiet, steps, scrolls):
    """Per step: milliseconds from the click to the next frame, and the longest stall and gap
    between the frames that follow until none came for `quiet` seconds; then per list, the
    longest stall and gap while it scrolls."""
    app = App(program, env)
    try:
        app.settle(app.first_content_frame(timeout=300), quiet)
        wid, width, height = window_of(app, env)
        results = []
        for _, step in steps:
            clicked = click(app, env, wid, *point(step, width, height))
            first = app.first_frame_after(clicked, timeout=300)
            stall, gap = longest_stall(app, clicked, quiet)
            results.append(((first - clicked) * 1000, stall * 1000, gap * 1000))
        return results, scroll(app, env, wid, width, height, quiet, scrolls)
    finally:
        app.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--build", default="build/release", help="a Release build folder")
    parser.add_argument("--runs", type=int, default=5, help="runs per plan")
    parser.add_argument("--plans", nargs="+", default=list(PLANS), choices=list(PLANS))
    parser.add_argument("--quiet", type=float, default=1.5,
                        help="seconds without a frame after which a click's frames are over")
    parser.add_argument("--only", choices=[label for label, _ in STEPS] +
                        [f"scroll {label}" for label, _, _ in SCROLLS],
                        help="time this one click or scroll alone (a scroll takes the clicks "
                             "that lead to its list)")
    args = parser.parse_args()
    steps = [s for s in STEPS if not args.only or args.only == s[0]]
    scrolls = [s for s in SCROLLS if not args.only or args.only == f"scroll {s[0]}"]
    build = os.path.abspath(args.build)
    orvelle = os.path.join(build, "orvelle")

    desktop = Desktop()
    try:
        cache = os.path.join(build, "bench/startup/plans")
        homes = {name: desktop.home_with_plan(name, build, cache) for name in args.plans}
        runs = {name: [] for name in args.plans}
        scrolled = {name: [] for name in args.plans}
        for run in range(args.runs):
            for name in args.plans:
                clicked, stalls = run_once(orvelle, homes[name], args.quiet, steps, scrolls)
                runs[name].append(clicked)
                scrolled[name].append(stalls)
                print(f"run {run + 1}/{args.runs} {name}: " +
                      ", ".join(f"{s[0]} {r[0]:.0f} ms (stall {r[1]:.0f}, gap {r[2]:.0f} ms)"
                                for s, r in zip(steps, clicked)) + "; " +
                      ", ".join(f"{s[0]} stall {g[0]:.0f} ms, gap {g[1]:.0f} ms"
                                for s, g in zip(scrolls, stalls)),
                      file=sys.stderr, flush=True)
    finally:
        desktop.close()

    med = statistics.median
    header = ("| " + " | ".join(PLANS[name][2] for name in args.plans) + " |\n|---|" +
              "---|" * len(args.plans))
    if steps:
        print(f"Click to next frame (longest stall between frames after it), median of "
              f"{args.runs}\n")
        print("| step " + header)
    for i, (label, _) in enumerate(steps):
        cells = [f"{med(r[i][0] for r in runs[name]):.0f} ms "
                 f"({med(r[i][1] for r in runs[name]):.0f} ms)" for name in args.plans]
        print(f"| {label} | " + " | ".join(cells) + " |")

    if scrolls:
        print(f"\nWheel scrolling down and up (turns each way in brackets, {WHEEL_DELAY_MS} ms "
              f"apart): longest stall between frames, median of {args.runs} (the longest stall "
              f"and the longest gap of any run)\n")
        print("| list " + header)
    for i, (label, _, turns) in enumerate(scrolls):
        cells = [f"{med(r[i][0] for r in scrolled[name]):.0f} ms "
                 f"({max(r[i][0] for r in scrolled[name]):.0f} ms, "
                 f"{max(r[i][1] for r in scrolled[name]):.0f} ms)" for name in args.plans]
        print(f"| {label} ({turns}) | " + " | ".join(cells) + " |")


if __name__ == "__main__":
    main()
