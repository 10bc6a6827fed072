# shellcheck shell=bash
# The virtual X server the packaging scripts look at the program on. Source
# it, then:
#   screen_start          Xvfb on a free display; exports DISPLAY
#   screen_window [PID]   waits (30 s at most, and only while PID lives
#                         when given) for the program's visible window and
#                         prints its id
#   screen_save FILE      the whole screen as a PNG
#   screen_stop
# Needs xvfb, xdotool, x11-apps (xwd) and netpbm (Debian packages). The
# server also listens on an abstract socket, so a program in a chroot
# reaches it with no bind mount.
screen_pid=""

screen_start() {
  local n
  for _ in $(seq 20); do
    n=$((200 + RANDOM % 300))
    [ -e "/tmp/.X$n-lock" ] || [ -e "/tmp/.X11-unix/X$n" ] || break
  done
  Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  screen_pid=$!
  export DISPLAY=":$n"
  for _ in $(seq 50); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.2
  done
  echo "Xvfb did not start on $DISPLAY" >&2
  return 1
}

screen_window() {
  local window
  for _ in $(seq 100); do
    window="$(xdotool search --onlyvisible --class quorvanta-setup 2>/dev/null | head -n 1)"
    if [ -n "$window" ]; then
      sleep 2 # let it paint
      echo "$window"
      return 0
    fi
    [ -z "${1:-}" ] || kill -0 "$1" 2>/dev/null || return 1
    sleep 0.3
  done
  return 1
}

screen_save() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$1"
}

screen_stop() {
  [ -z "$screen_pid" ] || kill "$screen_pid" 2>/dev/null || true
  [ -z "$screen_pid" ] || wait "$screen_pid" 2>/dev/null || true
  screen_pid=""
}
