# Sourced by the scripts: when no X display is reachable, start a private Xvfb
# (24-bit, 1280 x 1024) and export DISPLAY; it is stopped when the shell exits
# (veltria_stop_display).
# The server's own messages go to VELTRIA_XVFB_LOG (veltria_show_xvfb_log
# prints them), so a refused connection can be traced to the server.
#
# Xvfb chooses a free display number itself (-displayfd) and writes it once it
# accepts connections. Picking a number here from the lock files would race
# with other servers starting at the same time, and a number whose server has
# just been stopped may still be unusable for a moment.
veltria_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    return 0
  fi
  local number_file number=""
  number_file="$(mktemp)"
  VELTRIA_XVFB_LOG="$(mktemp "${TMPDIR:-/tmp}/veltria-xvfb-XXXXXX.log")"
  export VELTRIA_XVFB_LOG
  # -noreset: the server stays up between test programs instead of resetting
  # whenever its last client disconnects, when a new client may be refused.
  Xvfb -displayfd 3 -noreset -screen 0 1280x1024x24 -nolisten tcp 3>"$number_file" >"$VELTRIA_XVFB_LOG" 2>&1 &
  VELTRIA_XVFB_PID=$!
  for _ in $(seq 1 100); do
    number="$(head -n 1 "$number_file" 2>/dev/null | tr -dc '0-9')"
    [ -n "$number" ] && break
    kill -0 "$VELTRIA_XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$number_file"
  if [ -n "$number" ] && DISPLAY=":$number" xdpyinfo >/dev/null 2>&1; then
    export DISPLAY=":$number"
    trap veltria_stop_display EXIT
    return 0
  fi
  echo "Could not start Xvfb" >&2
  veltria_show_xvfb_log
  veltria_stop_display
  return 1
}

# Stops the private Xvfb and removes its log. The EXIT trap runs it; a script
# that sets an EXIT trap of its own calls it from there.
veltria_stop_display() {
  if [ -n "${VELTRIA_XVFB_PID:-}" ]; then
    kill "$VELTRIA_XVFB_PID" 2>/dev/null || true
  fi
  if [ -n "${VELTRIA_XVFB_LOG:-}" ]; then
    rm -f "$VELTRIA_XVFB_LOG"
  fi
}

# The last lines the private Xvfb wrote, if this shell started one.
veltria_show_xvfb_log() {
  if [ -n "${VELTRIA_XVFB_LOG:-}" ] && [ -s "$VELTRIA_XVFB_LOG" ]; then
    echo "--- last lines of the Xvfb log ($VELTRIA_XVFB_LOG)" >&2
    tail -n 40 "$VELTRIA_XVFB_LOG" >&2
  fi
}
