#!/usr/bin/env bash
# End-to-end: a reminder scheduled 2.5 s ahead reaches a real notification server (dunst on a
# private session bus under Xvfb) with its exact text; without a server it goes to the fallback.
#   run_reminder_e2e.sh DRIVER
set -euo pipefail

driver=$1
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
pids=()

cleanup() {
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in "${pids[@]}"; do
        while kill -0 "$pid" 2>/dev/null; do sleep 0.05; done
    done
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Within ~5 s, or fail.
wait_for() {
    for _ in $(seq 100); do
        if "$@"; then return 0; fi
        sleep 0.05
    done
    return 1
}

# Private home and runtime directories so nothing of the user's session is touched.
export HOME=$work/home XDG_RUNTIME_DIR=$work/run XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" "$XDG_CONFIG_HOME"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS

display=
for n in $(seq 91 160); do
    if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        display=$n
        break
    fi
done
[ -n "$display" ] || fail "no free X display"
Xvfb ":$display" -screen 0 640x480x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
wait_for test -e "/tmp/.X11-unix/X$display" || fail "Xvfb did not start"
export DISPLAY=:$display

dbus-daemon --config-file="$here/session-bus.conf" --fork --print-address=1 --print-pid=1 \
    >"$work/bus"
pids+=("$(sed -n 2p "$work/bus")")
export DBUS_SESSION_BUS_ADDRESS=$(sed -n 1p "$work/bus")

notifications_owned() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null \
        | grep -q 'boolean true'
}

# No server on the bus: the reminder goes to the fallback (the tray in the app).
status=0
"$driver" >"$work/fallback.out" || status=$?
[ "$status" -eq 3 ] || fail "without a server the driver exited with $status, expected the fallback (3)"

dunst >"$work/dunst.log" 2>&1 &
pids+=($!)
wait_for notifications_owned || fail "dunst did not take org.freedesktop.Notifications"

status=0
"$driver" >"$work/driver.out" || status=$?
[ "$status" -eq 0 ] || fail "driver exited with $status"
text=$(head -n 1 "$work/driver.out")
[ "$text" = "【重要且紧急】端到端 提醒 将在 30 分钟后开始" ] || fail "unexpected text: $text"

# Shown notifications reach the history once closed.
dunstctl close-all
wait_for sh -c 'dunstctl history >"$0" 2>/dev/null && grep -qF "$1" "$0"' \
    "$work/history.json" "\"data\" : \"$text\"" \
    || { cat "$work/history.json" >&2; fail "dunst did not receive: $text"; }
grep -qF '"data" : "Orvelle"' "$work/history.json" || fail "the app name is not Orvelle"
echo "PASS: dunst received $text"
