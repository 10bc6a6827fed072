#!/usr/bin/env bash
# Starts the installed program from its desktop entry under a virtual X
# server, as a desktop's application menu would, and takes a screenshot of
# the screen once its main window is up.
# Usage: packaging/desktop_screenshot.sh BUILD_DIR   -> BUILD_DIR/desktop-entry.png
# Needs what virtual_screen.sh names and libglib2.0-bin (gio).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "$1" && pwd)"
# shellcheck source=packaging/virtual_screen.sh
. "$here/virtual_screen.sh"
stage="$(mktemp -d)"
trap '[ -z "${app_pid:-}" ] || kill "$app_pid" 2>/dev/null; screen_stop; rm -rf "$stage"' EXIT

DESTDIR="$stage/root" cmake --install "$build" --prefix /usr >/dev/null
export HOME="$stage/home" XDG_DATA_HOME="$stage/home/.local/share" XDG_RUNTIME_DIR="$stage/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QUORVANTA_DRIVES
# The desktop finds programs on PATH and entries under XDG_DATA_DIRS.
export PATH="$stage/root/usr/bin:$PATH"
export XDG_DATA_DIRS="$stage/root/usr/share:/usr/share"

screen_start
cd "$HOME" # anywhere but the media: the entry must find it alone
gio launch "$stage/root/usr/share/applications/com.quorvanta.setup.desktop"
# gio returns once the program is started; the window leads to it.
window="$(screen_window)" || { echo "no window came up" >&2; exit 1; }
app_pid="$(xdotool getwindowpid "$window")"
screen_save "$build/desktop-entry.png"
echo "$build/desktop-entry.png"
