#!/usr/bin/env bash
# desktop-test.sh TEST [ARGS...]
# Runs a test program on a private desktop: an Xvfb screen, the openbox
# window manager and an XEmbed tray (trayer), with its own session bus.
# The screen is 1600x1200 unless QOR_DESKTOP_SCREEN gives another size
# (WIDTHxHEIGHT); QOR_DESKTOP_PANEL=HEIGHT adds a panel of that height along
# the bottom edge, which the windows' available area leaves out (as a task
# bar does). Exits 77 (skipped) when one of those programs is missing.
set -u
[ $# -gt 0 ] || { echo "usage: desktop-test.sh TEST [ARGS...]" >&2; exit 2; }
for tool in Xvfb openbox trayer dbus-launch xdotool xwininfo xprop; do
  command -v "$tool" >/dev/null || { echo "desktop-test: $tool is missing (scripts/setup-deps installs it)" >&2; exit 77; }
done
disp=$(( 200 + RANDOM % 600 ))
while [ -e "/tmp/.X11-unix/X$disp" ] || [ -e "/tmp/.X$disp-lock" ]; do disp=$(( disp + 1 )); done
export DISPLAY=:$disp
screen=${QOR_DESKTOP_SCREEN:-1600x1200}
Xvfb "$DISPLAY" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 & xvfb=$!
for _ in $(seq 100); do [ -e "/tmp/.X11-unix/X$disp" ] && break; sleep 0.1; done
eval "$(dbus-launch --sh-syntax)"
openbox >/dev/null 2>&1 & wm=$!
sleep 0.5
trayer --edge top --align right --widthtype pixel --width 120 --height 24 >/dev/null 2>&1 & tray=$!
panel=
if [ -n "${QOR_DESKTOP_PANEL:-}" ]; then
  sleep 0.5 # the tray first: the panel is a second trayer, which only reserves its edge
  trayer --edge bottom --align left --widthtype percent --width 100 --height "$QOR_DESKTOP_PANEL" \
    --SetPartialStrut true >/dev/null 2>&1 & panel=$!
fi
sleep 1
stop() { kill $tray ${panel:-} $wm $xvfb "$DBUS_SESSION_BUS_PID" 2>/dev/null; wait 2>/dev/null; }
trap stop EXIT
QT_QPA_PLATFORM=xcb "$@"
