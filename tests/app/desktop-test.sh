#!/usr/bin/env bash
# desktop-test.sh TEST [ARGS...]
# Runs a test program on a private desktop: an Xvfb screen, the openbox
# window manager and an XEmbed tray (trayer), with its own session bus.
# Exits 77 (skipped) when one of those programs is missing.
set -u
[ $# -gt 0 ] || { echo "usage: desktop-test.sh TEST [ARGS...]" >&2; exit 2; }
for tool in Xvfb openbox trayer dbus-launch xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "desktop-test: $tool is missing (scripts/setup-deps installs it)" >&2; exit 77; }
done
disp=$(( 200 + RANDOM % 600 ))
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$(( disp + 1 )); done
export DISPLAY=:$disp
Xvfb "$DISPLAY" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
eval "$(dbus-launch --sh-syntax)"
openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & tray=$!
sleep 1
stop() { kill $tray $wm $xvfb "$DBUS_SESSION_BUS_PID" 2>/dev/null; wait 2>/dev/null; }
trap stop EXIT
QT_QPA_PLATFORM=xcb "$@"
