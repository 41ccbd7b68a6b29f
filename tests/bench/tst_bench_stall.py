#!/usr/bin/python3
"""The tab-switch benchmark's stall figure: of each gap between frames, only the time the app's
threads ran counts, so a window that idles until a lone late frame shows no stall."""

import os
import subprocess
import sys
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "../../bench/startup"))

from bench_tabs import longest_stall  # noqa: E402
from gui_session import busy_time  # noqa: E402


class RecordedApp:
    """Frames that came already, each as (moment, the app's busy time then)."""

    def __init__(self, frames):
        self.frames = frames

    def settle(self, since, quiet):
        return [t for t, _ in self.frames if t > since]

    def busy_frames_after(self, since):
        return [(t, busy) for t, busy in self.frames if t > since]


def scrolling(frames, start=0.0, interval=0.02, busy=0.0):
    """`frames` frames `interval` apart from `start`, the app busy all the time."""
    return [(start + i * interval, busy + i * interval) for i in range(1, frames + 1)]


class LongestStall(unittest.TestCase):
    def test_cases(self):
        scroll = scrolling(20)  # ends at 0.4 s, busy 0.4 s
        end, busy = scroll[-1]
        cases = [
            # name, frames, busy at `since` (None: the gaps start at the first frame), stall, gap
            ("nothing moved", [], 0.0, 0.0, 0.0),
            ("a smooth scroll", scroll, 0.0, 0.02, 0.02),
            # The current-time line moves on at the minute, 0.9 s after the scroll; the app
            # spent 15 ms drawing it and idled before.
            ("a lone late frame after idling", scroll + [(end + 0.9, busy + 0.015)], 0.0,
             0.02, 0.9),
            ("the interface thread busy 0.5 s", scroll + [(end + 0.5, busy + 0.5)], 0.0,
             0.5, 0.5),
            # Several threads at once: busy for longer than the gap, which caps it.
            ("threads in parallel", scroll + [(end + 0.3, busy + 0.9)], 0.0, 0.3, 0.3),
            ("a slow first frame, from the first turn",
             [(0.35, 0.33)] + scrolling(5, 0.35, busy=0.33), 0.0, 0.33, 0.35),
            ("a slow first frame, gaps from the first frame",
             [(0.35, 0.33)] + scrolling(5, 0.35, busy=0.33),
             None, 0.02, 0.02),
            # A thread that ended takes its time with it: never a negative stall.
            ("a thread ended", scroll + [(end + 0.2, busy - 0.1)], 0.0, 0.02, 0.2),
        ]
        for name, frames, busy_since, stall, gap in cases:
            with self.subTest(name):
                got = longest_stall(RecordedApp(frames), 0.0, 1.5, busy_since)
                self.assertAlmostEqual(got[0], stall, places=6)
                self.assertAlmostEqual(got[1], gap, places=6)


class BusyTime(unittest.TestCase):
    def test_stands_still_while_idle_and_grows_while_running(self):
        sleeper = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(600)"])
        spinner = subprocess.Popen([sys.executable, "-c", "while True: pass"])
        try:
            time.sleep(0.5)  # both past their start
            slept, spun = busy_time(sleeper.pid), busy_time(spinner.pid)
            # However loaded the machine, the spinner runs a tenth of a second in the end.
            deadline = time.monotonic() + 120
            while busy_time(spinner.pid) - spun < 0.1 and time.monotonic() < deadline:
                time.sleep(0.05)
            self.assertGreaterEqual(busy_time(spinner.pid) - spun, 0.1)
            self.assertLess(busy_time(sleeper.pid) - slept, 0.01)
        finally:
            for child in (sleeper, spinner):
                child.kill()
                child.wait()

    def test_a_gone_process_is_zero(self):
        child = subprocess.Popen([sys.executable, "-c", "pass"])
        child.wait()
        self.assertEqual(busy_time(child.pid), 0.0)


if __name__ == "__main__":
    unittest.main()
