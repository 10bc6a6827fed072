#!/usr/bin/env bash
# The run command: builds the program (release) and its installation media,
# then starts quorvanta-setup from the media's start folder. Build folder:
# build/release (or $BUILD_DIR). Nothing outside the build folder is
# touched: drive C is a folder inside it (with the older generation's
# sample data in C:\ZENTHOR), drive D the media's start folder, and print
# jobs become PDF files in build/release/run/pdf.
# With a display ($DISPLAY or $WAYLAND_DISPLAY) the windows open; without
# one a short headless tour runs, one run per step, printing transcripts.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build/release}"

"$root/scripts/deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DQV_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target quorvanta-setup
cmake --build "$build" --target media

media="$build/media"
drive_c="$build/run/c"
export QUORVANTA_DRIVES="C=$drive_c;D=$media/cd"
export QUORVANTA_PRINT_PDF="$build/run/pdf"
mkdir -p "$QUORVANTA_PRINT_PDF"
# Qt's runtime folder, private to this run when the session has none.
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$build/run/xdg}"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
setup="$build/src/app/quorvanta-setup"
cd "$media/cd"
# Drive C is the administrator's: it holds the older generation's data in
# C:\ZENTHOR. The program adds the Windows folders it lacks at its start,
# never touching what is there (docs/command-line.md, "Drive C").
refresh_zenthor() {
  mkdir -p "$drive_c"
  rm -rf "$drive_c/ZENTHOR" && cp -r "$media/old/ZENTHOR" "$drive_c/ZENTHOR"
}

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  refresh_zenthor
  exec "$setup"
fi

# The tour shows a first run: drive C holding nothing but C:\ZENTHOR.
rm -rf "$drive_c"
refresh_zenthor

# One headless run per step: a step may end the program (an install closes
# the window, Exit leaves it).
step() {
  local title="$1"; shift
  echo "== $title"
  local code=0
  printf '%s\n' "$@" | "$setup" --headless || code=$?
  echo "(exit code $code)"
}
echo "No display: a headless tour (quorvanta-setup --help lists the script lines)."
echo "Drive C ($drive_c) holds only: $(ls "$drive_c")"
step "Start: drive C gets the Windows folders it lacks; the main window and its menu"
echo "Drive C now holds: $(ls "$drive_c")"
step "Help > About" "choose Help>About"
step "Company > Re-index on the media: refused, nothing written" \
  "choose Company>Re-index>All data files"
step "Help > Exit, answered Yes" "answer yes" "choose Help>Exit"
# An install with demo data into drive C's Quorvanta_Scheduler; the program
# ends when it is done.
step "Install > Install with demo data, presets confirmed" \
  "answer ok" "choose Install>Install with demo data"
echo "Installed in $drive_c/Quorvanta_Scheduler:" && ls "$drive_c/Quorvanta_Scheduler"
# Started again in the installation: the company commands work there.
cd "$drive_c/Quorvanta_Scheduler"
step "In the installation: Re-index before a company is chosen" \
  "choose Company>Re-index>All data files"
step "In the installation: Choose the company 1, then Re-index > Main files only" \
  "answer value 1" "answer ok" "choose Company>Choose the company" \
  "choose Company>Re-index>Main files only"
