#!/usr/bin/env bash
# Proves the Debian package on a clean Debian 12 machine: a minimal bookworm
# root (debootstrap --variant=minbase) gets the package with
# `apt-get install --no-install-recommends ./file.deb`, so Depends alone must
# bring everything the programs need at run time. In that root, as a user
# with a fresh HOME and no drive map:
#   - quorvanta-setup --version and xbtool --version;
#   - quorvanta-setup --headless opens About and exits, drive C is made under
#     the XDG data home and nothing is written under /usr;
#   - the desktop entry's Exec line starts the program under a virtual X
#     server (Xvfb on the host; the root's own Qt, xcb libraries and fonts
#     draw the window) and the screen is saved as CHECK_DIR/main-window.png;
#   - dpkg -r removes every file the package installed, purge and autoremove
#     leave no file of it anywhere.
# Usage: scripts/package_check.sh [DEB]   (default: newest build/package/*.deb)
#   CHECK_DIR   work folder (default build/package/check)
#   BASE_ROOT   a pristine bookworm root to copy (default CHECK_DIR/bookworm,
#               made by debootstrap on first use: downloads about 40 MB)
#   MIRROR      Debian mirror (default http://deb.debian.org/debian)
# Needs root (debootstrap, chroot, mount). Not part of the test command: it
# downloads from Debian.
set -euo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
deb="${1:-$(ls -t "$src"/build/package/quorvanta-setup_*.deb 2>/dev/null | head -n 1)}"
[ -f "$deb" ] || { echo "no package; make one with scripts/package.sh" >&2; exit 2; }
deb="$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")"
[ "$(id -u)" -eq 0 ] || { echo "package_check.sh must run as root (chroot)" >&2; exit 2; }
check="${CHECK_DIR:-$src/build/package/check}"
base="${BASE_ROOT:-$check/bookworm}"
root="$check/root"
version="$(dpkg-deb -f "$deb" Version)"
mkdir -p "$check"

missing=()
for p in debootstrap xvfb xdotool x11-apps netpbm; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# shellcheck source=packaging/virtual_screen.sh
. "$src/packaging/virtual_screen.sh"
step() { echo "== $*"; }
fail() {
  echo "FAILED: $*" >&2
  exit 1
}
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin LANG=C.UTF-8 "$@"; }
# The user's view: a fresh HOME, no drive map, started from that HOME.
as_user() {
  local home="$1"
  shift
  in_root HOME="$home" XDG_RUNTIME_DIR="$home/run" sh -c \
    'mkdir -p "$HOME/run" && chmod 700 "$HOME/run" && cd "$HOME" && exec "$@"' sh "$@"
}
# Every path of the root but the package manager's own records and caches,
# logs and scratch folders.
files_of_root() {
  in_root find / -xdev \( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
    -o -path /root -o -path /var/cache -o -path /var/log -o -path /var/lib/apt \
    -o -path /var/lib/dpkg \) -prune -o -print | LC_ALL=C sort
}
unmount_root() {
  local m
  for m in $(awk -v r="$root/" 'index($2, r) == 1 { print $2 }' /proc/mounts | sort -r); do
    umount "$m"
  done
}
cleanup() {
  [ -z "${app_pid:-}" ] || kill "$app_pid" 2>/dev/null || true
  screen_stop
  unmount_root
}
trap cleanup EXIT

if [ ! -f "$base/etc/debian_version" ] || [ ! -x "$base/usr/bin/apt-get" ]; then
  step "debootstrap bookworm into $base"
  debootstrap --variant=minbase bookworm "$base" "${MIRROR:-http://deb.debian.org/debian}" \
    >"$check/debootstrap.log"
fi
unmount_root
rm -rf "$root"
cp -a "$base" "$root"
mount -t proc proc "$root/proc"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"

step "apt-get install ./$(basename "$deb") on a bare Debian $(cat "$root/etc/debian_version")"
in_root apt-get update -qq
files_of_root >"$check/files-before"
in_root DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o Dpkg::Use-Pty=0 --no-install-recommends \
  "/tmp/$(basename "$deb")" >"$check/apt-install.log"
in_root dpkg -L quorvanta-setup >"$check/package-files"
in_root find /usr -printf '%p %s %T@\n' | LC_ALL=C sort >"$check/usr-installed"

step "--version"
out="$(as_user /tmp/home quorvanta-setup --version)"
echo "$out"
[[ "$out" == "quorvanta-setup $version ("* ]] || fail "quorvanta-setup --version: $out"
out="$(as_user /tmp/home xbtool --version)"
echo "$out"
[[ "$out" == "xbtool $version ("* ]] || fail "xbtool --version: $out"

step "--headless: About, Exit"
out="$(printf 'choose Help>About\nanswer yes\nchoose Help>Exit\n' |
  as_user /tmp/home quorvanta-setup --headless)" || fail "headless run: $out"
grep -E "Quorvanta setup $version|Data folder|Drives:|EXIT" <<<"$out" || true
grep -q "Quorvanta setup $version" <<<"$out" || fail "About names no version"
grep -q "EXIT	0" <<<"$out" || fail "no EXIT 0 in the transcript"
[ -d "$root/tmp/home/.local/share/quorvanta/c/WINDOWS/system" ] ||
  fail "drive C was not made under the XDG data home"

step "desktop entry under Xvfb"
exec_line="$(sed -n 's/^Exec=//p' "$root/usr/share/applications/com.quorvanta.setup.desktop")"
exec_line="${exec_line//%[fFuUick]/}"
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"
in_root fc-match -f '%{family}\n' "Liberation Mono" | grep -qx "Liberation Mono" ||
  fail "the fonts the program maps to are not installed"
[ "$(in_root fc-match -f '%{spacing}' sans-serif)" != 100 ] ||
  fail "the default sans-serif font is a monospace one"
screen_start
# shellcheck disable=SC2086 # the Exec line is split into words as a desktop does
chroot "$root" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME=/tmp/desktop DISPLAY="$DISPLAY" \
  sh -c 'mkdir -p "$HOME" && cd "$HOME" && exec "$@"' sh $exec_line >"$check/app.log" 2>&1 &
app_pid=$!
window="$(screen_window "$app_pid")" ||
  fail "no window from '$exec_line': $(cat "$check/app.log")"
echo "window: $(xdotool getwindowname "$window")"
screen_save "$check/main-window.png"
echo "screenshot: $check/main-window.png"
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
app_pid=""
screen_stop

step "nothing written under /usr"
in_root find /usr -printf '%p %s %T@\n' | LC_ALL=C sort | diff "$check/usr-installed" - ||
  fail "the program changed files under /usr"

step "dpkg -r, dpkg --purge, apt-get autoremove --purge"
in_root dpkg -r quorvanta-setup >/dev/null
left=()
while read -r path; do
  [ -d "$root$path" ] || [ ! -e "$root$path" ] || left+=("$path")
done <"$check/package-files"
[ ${#left[@]} -eq 0 ] || fail "dpkg -r left: ${left[*]}"
# Only conffiles would be left to purge; the package has none.
if in_root dpkg-query -W -f='${db:Status-Abbrev}' quorvanta-setup 2>/dev/null | grep -q '^.c'; then
  in_root dpkg --purge quorvanta-setup >/dev/null
fi
in_root DEBIAN_FRONTEND=noninteractive apt-get autoremove --purge -y -qq -o Dpkg::Use-Pty=0 >/dev/null
files_of_root >"$check/files-after"
diff "$check/files-before" "$check/files-after" >"$check/files-diff" || true
if grep -iE "quorvanta|xbtool" "$check/files-diff"; then fail "files of the package remain"; fi
if [ -s "$check/files-diff" ]; then
  echo "left by the dependencies' own scripts (not the package's):"
  sed 's/^/  /' "$check/files-diff"
fi
echo "package check passed: $deb"
