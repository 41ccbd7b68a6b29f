#!/bin/sh
# Runs a test in a private home directory against a chosen secret store:
#   run_with_secret_store.sh unlocked|empty|none <test binary> [test arguments...]
#   unlocked  an unlocked keyring on a private session bus, which stores keys
#   empty     a keyring daemon without any keyring, which answers reads but refuses writes
#   none      no session bus at all, so no secret store
# The daemons are stopped by their pids and the home directory removed.
set -eu

mode=$1
shift
case "$mode" in
unlocked | empty | none) ;;
*)
    echo "run_with_secret_store: unknown store \"$mode\"" >&2
    exit 2
    ;;
esac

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
unset XDG_CONFIG_HOME XDG_DATA_HOME ORVELLE_AI_BASE_URL ORVELLE_API_KEY ORVELLE_TEST_SECRET_SERVICE
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

start_keyring() {
    bus=$(dbus-daemon --session --fork --print-address=1 --print-pid=1)
    DBUS_SESSION_BUS_ADDRESS=$(echo "$bus" | sed -n 1p)
    bus_pid=$(echo "$bus" | sed -n 2p)
    export DBUS_SESSION_BUS_ADDRESS

    if [ "$mode" = unlocked ]; then
        printf pass | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
        export ORVELLE_TEST_SECRET_SERVICE=1
    else
        gnome-keyring-daemon --foreground --components=secrets </dev/null >/dev/null 2>&1 &
    fi
    keyring_pid=$!

    # Wait until the keyring owns its bus name, so nothing is activated behind our back.
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null |
            grep -q 'boolean true'; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            echo "run_with_secret_store: the keyring did not start" >&2
            exit 1
        fi
        sleep 0.05
    done
}

if [ "$mode" = none ]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$home/no-bus"
else
    start_keyring
fi

"$@"
