#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The editor on a real X server without a window manager (nobody activates its window):
# "quorvel PROJECT" must open the project on its own and show it in the title.
# QUORVEL_EDITOR names the program, QUORVEL_SOURCE the source tree.
set -euo pipefail

for tool in Xvfb xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing (xvfb, x11-utils): skipped"
    exit 77
  fi
done
work=$(mktemp -d)
server=""
editor=""
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cp "$QUORVEL_SOURCE/examples/example.qvp" "$QUORVEL_SOURCE/examples/anfang.bmp" \
  "$QUORVEL_SOURCE/examples/ende.bmp" "$work/"
# A display number of our own: the first one without a lock file.
display=90
while [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
for _ in $(seq 50); do
  xwininfo -display ":$display" -root >/dev/null 2>&1 && break
  sleep 0.1
done

env -u WAYLAND_DISPLAY DISPLAY=":$display" QT_QPA_PLATFORM=xcb HOME="$work" \
  XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
  "$QUORVEL_EDITOR" "$work/example.qvp" >"$work/editor.log" 2>&1 &
editor=$!
expected='"Quorvel - Morphing: example.qvp"'
for _ in $(seq 100); do
  if xwininfo -display ":$display" -root -tree 2>/dev/null | grep -qF "$expected"; then
    echo "the window shows $expected"
    exit 0
  fi
  kill -0 "$editor" 2>/dev/null || break
  sleep 0.2
done
echo "FAIL: no window titled $expected" >&2
xwininfo -display ":$display" -root -tree 2>/dev/null | grep -F '"' >&2 || true
cat "$work/editor.log" >&2
exit 1
