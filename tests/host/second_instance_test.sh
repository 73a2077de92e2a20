#!/bin/sh
# Without a session bus every launch is a primary instance, and two processes on one data
# folder silently lose stored values. A launch that finds the data folder locked must say so in
# one line and end with status 0 before opening anything. Exits 77 (skipped) without xvfb-run
# or flock.
#   second_instance_test.sh <path of orvanel>
set -u
orvanel=$1
for tool in xvfb-run flock; do
    command -v "$tool" >/dev/null || { echo "$tool not installed: skipped"; exit 77; }
done

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/data/org.orvanel.Orvanel"

# flock(1) holds the lock on the file while the second launch runs, as a first instance would.
stderr=$(env -u DBUS_SESSION_BUS_ADDRESS XDG_DATA_HOME="$home/data" XDG_CACHE_HOME="$home/cache" \
    xvfb-run -a -s "-screen 0 1280x1024x24" \
    flock "$home/data/org.orvanel.Orvanel/orvanel.lock" "$orvanel" 2>&1 >/dev/null)
status=$?

if [ "$status" -ne 0 ]; then
    echo "exit status $status, expected 0; stderr:"
    printf '%s\n' "$stderr"
    exit 1
fi
if [ "$stderr" != "Orvanel is already running" ]; then
    echo "stderr was not the one line \"Orvanel is already running\":"
    printf '%s\n' "$stderr"
    exit 1
fi
if [ -e "$home/data/org.orvanel.Orvanel/storage" ] || [ -e "$home/cache/org.orvanel.Orvanel" ]; then
    echo "the second instance created a web context before giving up"
    exit 1
fi
echo ok
