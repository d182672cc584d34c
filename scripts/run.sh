#!/usr/bin/env bash
# Command one: installs what is missing, builds, prepares content and runs veltria
# from the project root (which holds content/). Without an X display it runs the
# program under its own Xvfb for a few seconds, saves a screenshot, presses Escape
# and reports the exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
program="${VELTRIA_BUILD_DIR:-build}/src/app/veltria"
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$program" "$@"
fi
source scripts/xvfb.sh
veltria_ensure_display
mkdir -p shots
"$program" "$@" &
pid=$!
sleep "${VELTRIA_RUN_SECONDS:-8}"
import -window root -depth 8 shots/veltria.png || true
wid=$(xdotool search --name '^Veltria$' | head -n 1 || true)
if [ -n "$wid" ]; then
  # The key release fails with BadWindow once the program has gone: not an error.
  xdotool key --window "$wid" Escape 2>/dev/null || true
else
  xdotool key Escape || true
fi
for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && { echo "veltria did not exit on Escape"; kill "$pid"; }
set +e
wait "$pid"
code=$?
set -e
echo "Screenshot: shots/veltria.png"
echo "veltria exit code: $code"
exit "$code"
