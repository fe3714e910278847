#!/usr/bin/env bash
# One editor per session, on a private session bus with a private service
# folder: an Open call on the bus starts the editor (D-Bus activation), a
# second `ovelin PHOTO` hands its photo to it and exits, and without a
# session bus the editor starts on its own.
# Usage: single-instance.sh BUILD_DIR SAMPLES_DIR
set -euo pipefail
build=$1
samples=$2
editor="$build/app/ovelin"
work=$(mktemp -d)
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export QT_QPA_PLATFORM=offscreen
mkdir -p "$HOME" "$work/services"

fail() {
    echo "single-instance: $*" >&2
    exit 1
}

cleanup() {
    if [ -n "${editors:-}" ]; then
        kill "$editors" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

photos=("$samples"/*.jpg)
[ ${#photos[@]} -ge 2 ] || fail "need two sample photos in $samples"

# Without a session bus the editor runs on its own: it is still up after 3 s.
DBUS_SESSION_BUS_ADDRESS="disabled:" "$editor" "${photos[0]}" >"$work/alone.log" 2>&1 &
alone=$!
editors=$alone
sleep 3
kill -0 "$alone" 2>/dev/null || { cat "$work/alone.log" >&2; fail "the editor did not start without a session bus"; }
kill "$alone"
wait "$alone" 2>/dev/null || true
editors=

printf '[D-BUS Service]\nName=org.ovelin.Ovelin\nExec=%s\n' "$editor" >"$work/services/org.ovelin.Ovelin.service"
cat >"$work/session.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF

# Inside the private session: prints the editor's process id last.
cat >"$work/session.sh" <<'SESSION'
set -euo pipefail
editor=$1 first=$2 second=$3
gdbus call --session --dest org.ovelin.Ovelin --object-path /org/ovelin/Ovelin \
    --method org.freedesktop.Application.Open "['file://$first']" "{}" >/dev/null
pid=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.ovelin.Ovelin | tr -dc '0-9')
echo "activated $pid"
# The second start hands its photo over and ends at once.
timeout 20 "$editor" "$second"
echo "forwarded $?"
# The name has one owner still: the first editor.
again=$(gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.GetConnectionUnixProcessID org.ovelin.Ovelin | tr -dc '0-9')
echo "owner $again"
echo "pid $pid"
SESSION

dbus-run-session --config-file="$work/session.conf" -- bash "$work/session.sh" "$editor" "${photos[0]}" "${photos[1]}" \
    >"$work/session.log" 2>&1 || { cat "$work/session.log" >&2; fail "the session run failed"; }
editors=$(sed -n 's/^pid //p' "$work/session.log")
grep -q '^activated [0-9]' "$work/session.log" || { cat "$work/session.log" >&2; fail "Open did not start the editor"; }
grep -q '^forwarded 0$' "$work/session.log" || { cat "$work/session.log" >&2; fail "the second ovelin did not hand its photo over and exit"; }
[ "$(sed -n 's/^owner //p' "$work/session.log")" = "$editors" ] || { cat "$work/session.log" >&2; fail "the first editor lost its name"; }
echo "single-instance: Open starts the editor; a second start hands its photo over"
