"""A private desktop for timing the app from outside: Xvfb, a D-Bus session bus with dunst as
the notification server, and a home folder of its own; and the app's rendered frames as this
process receives them."""

import datetime
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading
import time

import plan_dataset

SCREEN = "1280x1024x24"
FRAME_LINE = re.compile(rb"frame rendered", re.IGNORECASE)
# The start-up trace's mark of the first frame with content, which the app and the empty window
# both log (the render loop's first "frame rendered" line is an empty pass that draws nothing).
CONTENT_FRAME_LINE = re.compile(rb"ms  first frame$")


def busy_time(pid):
    """Seconds that the process's threads have run so far (the kernel's schedstat, summed over
    them). It stands still while the process idles, waiting for events, however long no frame
    comes, and while other processes on a busy machine keep it waiting for a processor."""
    tasks = f"/proc/{pid}/task"
    total = 0
    try:
        threads = os.listdir(tasks)
    except FileNotFoundError:
        return 0.0
    for tid in threads:
        try:
            with open(f"{tasks}/{tid}/schedstat") as f:
                run = int(f.read().split()[0])
        except (FileNotFoundError, ProcessLookupError):  # the thread has ended
            continue
        total += run
    return total / 1e9


def wait_for(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise RuntimeError(f"timed out waiting for {what}")
        time.sleep(0.02)


def stop(pid):
    """Ends a daemon started here: SIGTERM, then SIGKILL after five seconds."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    for _ in range(250):
        try:
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                return
        except ChildProcessError:  # not our child (a daemon that forked): poll its /proc entry
            if not os.path.exists(f"/proc/{pid}"):
                return
        time.sleep(0.02)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Desktop:
    """Xvfb on a free display in 100–199, a private session bus and dunst on it. Each home made
    by make_home() holds a Documents folder; every daemon started here is stopped by its pid."""

    def __init__(self):
        self.root = tempfile.mkdtemp(prefix="orvelle-bench-")
        self.pids = []
        self.env = {k: v for k, v in os.environ.items() if not k.startswith(("XDG_", "DBUS_"))}
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["LC_ALL"] = "C.UTF-8"
        try:
            self._start_x()
            self._start_bus()
        except BaseException:
            self.close()
            raise

    def _start_x(self):
        for n in list(range(100 + os.getpid() % 100, 200)) + list(range(100, 200)):
            if os.path.exists(f"/tmp/.X{n}-lock") or os.path.exists(f"/tmp/.X11-unix/X{n}"):
                continue
            x = subprocess.Popen(["Xvfb", f":{n}", "-screen", "0", SCREEN, "-nolisten", "tcp"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                wait_for(lambda: os.path.exists(f"/tmp/.X11-unix/X{n}") or x.poll() is not None,
                         10, "Xvfb")
            except RuntimeError:
                stop(x.pid)
                continue
            if x.poll() is None:
                self.pids.append(x.pid)
                self.env["DISPLAY"] = f":{n}"
                return
        raise RuntimeError("no free X display in 100–199")

    def _start_bus(self):
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(runtime, mode=0o700)
        self.env["XDG_RUNTIME_DIR"] = runtime
        out = subprocess.run(["dbus-daemon", "--session", "--fork", "--print-address=1",
                              "--print-pid=1"], env=self.env, check=True, capture_output=True,
                             text=True).stdout.split()
        self.pids.append(int(out[1]))
        self.env["DBUS_SESSION_BUS_ADDRESS"] = out[0]
        dunst = subprocess.Popen(["dunst"], env=self.env, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.pids.append(dunst.pid)

        def served():
            return subprocess.run(["dbus-send", "--session", "--print-reply",
                                   "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus.GetNameOwner",
                                   "string:org.freedesktop.Notifications"], env=self.env,
                                  capture_output=True).returncode == 0

        wait_for(served, 20, "dunst on the session bus")

    def make_home(self, name):
        """A home of its own for one plan; returns its environment and Documents folder."""
        home = os.path.join(self.root, "homes", name)
        documents = os.path.join(home, "Documents")
        os.makedirs(documents)
        env = dict(self.env, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local/share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"))
        return env, documents

    def home_with_plan(self, name, build, cache):
        """A home whose Documents hold the named plan, imported with orvelle-cli from an import
        file kept in `cache` for the day."""
        env, documents = self.make_home(name)
        if plan_dataset.PLANS[name][0]:
            today = datetime.date.today()
            source = os.path.join(cache, f"{name}-{today.isoformat()}.json")
            if not os.path.exists(source):
                os.makedirs(cache, exist_ok=True)
                plan_dataset.write_import_file(name, today, source + ".part")
                os.replace(source + ".part", source)
            subprocess.run([os.path.join(build, "src/cli/orvelle-cli"), "import", source,
                            "--documents", documents], env=env, check=True,
                           stdout=subprocess.DEVNULL)
        return env

    def close(self):
        for pid in reversed(self.pids):
            stop(pid)
        self.pids = []
        shutil.rmtree(self.root, ignore_errors=True)


class App:
    """A GUI program started with the render loop's timing log and its start-up trace on; frames
    holds the moment each "frame rendered" line reached this process (time.monotonic()) and
    busy the program's busy_time() at that moment, content_frame the moment of its first frame
    with content, log every other line of its console."""

    def __init__(self, program, env):
        rules = ["qt.scenegraph.time.renderloop=true", "orvelle.startup.debug=true"]
        env = dict(env, QT_LOGGING_RULES=";".join(rules))
        self.frames = []
        self.busy = []
        self.content_frame = None
        self.log = []
        self._lock = threading.Lock()
        self.started = time.monotonic()
        self.proc = subprocess.Popen([program], env=env, stdin=subprocess.DEVNULL,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in iter(self.proc.stderr.readline, b""):
            now = time.monotonic()
            with self._lock:
                if FRAME_LINE.search(line):
                    self.frames.append(now)
                    self.busy.append(self.busy_time())
                    continue
                if self.content_frame is None and CONTENT_FRAME_LINE.search(line.rstrip()):
                    self.content_frame = now
                self.log.append(line.decode(errors="replace").rstrip())

    def frames_after(self, t):
        with self._lock:
            return [f for f in self.frames if f > t]

    def busy_frames_after(self, t):
        """The frames after t, each with the program's busy_time() when it came."""
        with self._lock:
            return [(f, b) for f, b in zip(self.frames, self.busy) if f > t]

    def busy_time(self):
        return busy_time(self.proc.pid)

    def _running(self):
        if self.proc.poll() is not None:
            raise RuntimeError("the program ended: " + "\n".join(self.log[-20:]))
        return True

    def first_frame_after(self, t, timeout):
        wait_for(lambda: self._running() and self.frames_after(t), timeout, "a rendered frame")
        return self.frames_after(t)[0]

    def first_content_frame(self, timeout):
        """The moment the first frame with content reached this process."""
        wait_for(lambda: self._running() and self.content_frame is not None, timeout,
                 "the first frame with content")
        return self.content_frame

    def settle(self, since, quiet):
        """Waits until no frame came for `quiet` seconds; returns the frames after `since`."""
        while True:
            frames = self.frames_after(since)
            last = frames[-1] if frames else since
            if time.monotonic() - last >= quiet:
                return frames
            time.sleep(0.02)

    def rss_mb(self):
        with open(f"/proc/{self.proc.pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1]) / 1024
        raise RuntimeError("no VmRSS")

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
        self._reader.join(timeout=5)
