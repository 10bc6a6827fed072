#!/usr/bin/env bash
# Starts the installed program from its desktop entry under a virtual X
# server, as a desktop's application menu would, and takes a screenshot of
# the screen once its main window is up.
# Usage: packaging/desktop_screenshot.sh BUILD_DIR   -> BUILD_DIR/desktop-entry.png
# Needs xvfb, x11-apps (xwd), xdotool, libglib2.0-bin (gio) and netpbm
# (Debian packages).
set -euo pipefail
build="$(cd "$1" && pwd)"
stage="$(mktemp -d)"
trap 'kill "${app_pid:-}" "${x_pid:-}" 2>/dev/null || true; rm -rf "$stage"' EXIT

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null
export HOME="$stage/home" XDG_DATA_HOME="$stage/home/.local/share" XDG_RUNTIME_DIR="$stage/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QUORVANTA_DRIVES
# The desktop finds programs on PATH and entries under XDG_DATA_DIRS.
export PATH="$stage/root/usr/bin:$PATH"
export XDG_DATA_DIRS="$stage/root/usr/share:/usr/share"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
x_pid=$!
export DISPLAY="$display"
for _ in $(seq 50); do xdotool getdisplaygeometry >/dev/null 2>&1 && break; sleep 0.2; done

cd "$HOME"  # anywhere but the media: the entry must find it alone
gio launch "$stage/root/usr/share/applications/com.quorvanta.setup.desktop" &
app_pid=$!
for _ in $(seq 150); do
  xdotool search --sync --onlyvisible --class quorvanta-setup >/dev/null 2>&1 && break
  sleep 0.2
done
sleep 2  # let the window paint
xwd -root -display "$display" -silent > "$stage/screen.xwd"
xwdtopnm "$stage/screen.xwd" 2>/dev/null | pnmtopng > "$build/desktop-entry.png"
echo "$build/desktop-entry.png"
