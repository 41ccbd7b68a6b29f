#!/bin/sh
# Runs a test against a real secret store: a private session bus with an unlocked keyring, in a
# private home directory. Both daemons are stopped by their pids, the home directory removed.
#   run_with_keyring.sh <test binary> [test arguments...]
set -eu

home=$(mktemp -d)
bus_pid=""
keyring_pid=""
cleanup() {
    [ -n "$keyring_pid" ] && kill "$keyring_pid" 2>/dev/null || true
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT INT TERM

export HOME="$home/home"
export XDG_RUNTIME_DIR="$home/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME ORVELLE_AI_BASE_URL ORVELLE_API_KEY
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
bus_pid=$(echo "$bus" | sed -n 2p)
export DBUS_SESSION_BUS_ADDRESS

printf pass | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring_pid=$!

# Wait until the keyring owns its bus name, so nothing is activated behind our back.
tries=0
until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
        grep -q 'boolean true'; do
    tries=$((tries + 1))
    if [ "$tries" -gt 100 ]; then
        echo "run_with_keyring: the keyring did not start" >&2
        exit 1
    fi
    sleep 0.05
done

ORVELLE_TEST_SECRET_SERVICE=1 "$@"
